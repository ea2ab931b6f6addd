#include "orvelle/orvelle/orvelle_single_instance_guarantor.h"

#include <gtest/gtest.h>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "orvelle/orvelle/scratch_dir_for_testing.h"

namespace {

class GuarantorTest : public orvelle::ScratchDirTest {
 protected:
  std::unique_ptr<OrvelleSingleInstanceGuarantor> MakeGuarantor(int mode, int* activations) {
    return std::make_unique<OrvelleSingleInstanceGuarantor>(
        dir_.string(), OrvelleSingleInstanceGuarantor::NamesForMode(mode),
        base::Bind([](int* count) { ++*count; }, activations));
  }

  // Lets the loop read what arrived on the socket.
  void Pump() {
    for (int i = 0; i < 20; ++i) {
      base::RunLoop().RunUntilIdle();
      g_main_context_iteration(loop_.context(), FALSE);
    }
  }

  base::MessageLoopForUI loop_;
};

TEST_F(GuarantorTest, ASecondInstanceIsRefusedAndActivatesTheFirstOnce) {
  int first_activations = 0;
  int second_activations = 0;
  auto first = MakeGuarantor(0, &first_activations);
  ASSERT_TRUE(first->CreateInstanceMutex());

  // Before the first one monitors, a second start is refused and its
  // request is not acted on.
  auto early = MakeGuarantor(0, &second_activations);
  EXPECT_FALSE(early->CreateInstanceMutex());
  first->StartMonitoring();
  Pump();
  EXPECT_EQ(first_activations, 0);

  // Two second starts in quick succession raise the window once.
  EXPECT_FALSE(MakeGuarantor(0, &second_activations)->CreateInstanceMutex());
  Pump();
  EXPECT_FALSE(MakeGuarantor(0, &second_activations)->CreateInstanceMutex());
  Pump();
  EXPECT_EQ(first_activations, 1);
  EXPECT_EQ(second_activations, 0);

  // Once the first one stopped, the lock is free again.
  first->StopMonitoring();
  EXPECT_TRUE(MakeGuarantor(0, &second_activations)->CreateInstanceMutex());
}

TEST_F(GuarantorTest, TheTwoModesDoNotBlockEachOther) {
  int activations = 0;
  auto live = MakeGuarantor(0, &activations);
  auto upload = MakeGuarantor(1, &activations);
  EXPECT_TRUE(live->CreateInstanceMutex());
  EXPECT_TRUE(upload->CreateInstanceMutex());
}

TEST_F(GuarantorTest, AnUnusableLockFolderRefusesTheStart) {
  int activations = 0;
  OrvelleSingleInstanceGuarantor guarantor((dir_ / "missing").string(),
                                           OrvelleSingleInstanceGuarantor::NamesForMode(0),
                                           base::Bind([](int* count) { ++*count; }, &activations));
  EXPECT_FALSE(guarantor.CreateInstanceMutex());
}

}  // namespace
