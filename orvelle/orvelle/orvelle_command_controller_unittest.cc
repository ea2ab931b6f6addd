/*
 * Checks the path of a command from the free functions to the handler, with a recording function
 * as the handler. That function is a plain pointer and cannot capture the fixture, so it writes
 * through g_executed, which SetUp points at the fixture's vector and TearDown clears. The context
 * is initialised before the first fixture, because the application object's controller reads the
 * mode as it is built.
 */
#include "orvelle/orvelle/orvelle_command_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvelle/common/orvelle_context.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/orvelle_command_owner.h"

namespace {

struct Executed {
  OrvelleCommandOwner* obs;
  int id;
  void* data;
};

std::vector<Executed>* g_executed = nullptr;

void RecordCommand(OrvelleCommandOwner* obs, int id, CommandParams* params) {
  // params is used without a null test: a command run without data still arrives with a params
  // object, whose data is null.
  g_executed->push_back({obs, id, params->data});
}

class TestApplication : public OrvelleCommandOwner {
 private:
  ~TestApplication() override = default;
};

class OrvelleCommandControllerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The context is shared by the whole process, so an earlier suite may have initialised it
    // already.
    if (!OrvelleContext::Current()->inited())
      OrvelleContext::Current()->Init();
  }
  void SetUp() override {
    g_executed = &executed_;
    OrvelleCommandController::SetKessamoCommandHandler(&RecordCommand);
  }
  void TearDown() override {
    OrvelleCommandController::SetKessamoCommandHandler(nullptr);
    g_executed = nullptr;
  }

  // Built with the fixture, before SetUp runs, so the controller exists before the handler is set.
  scoped_refptr<TestApplication> obs_ = new TestApplication;
  std::vector<Executed> executed_;
};

TEST_F(OrvelleCommandControllerTest, LiveCommandsReachTheHandlerWithTheirApplication) {
  EXPECT_TRUE(orvelle::ExecuteCommand(obs_.get(), IDC_SHOW_MAIN_WINDOW));
  bool from_hotkey = true;
  CommandParams params{&from_hotkey};
  EXPECT_TRUE(orvelle::ExecuteCommandWithParams(obs_.get(), IDC_START_STREAMING, &params));
  ASSERT_EQ(executed_.size(), 2u);
  EXPECT_EQ(executed_[0].obs, obs_.get());
  EXPECT_EQ(executed_[0].id, IDC_SHOW_MAIN_WINDOW);
  EXPECT_EQ(executed_[0].data, nullptr);
  // Compares addresses, which shows that the caller's pointer is handed on and not a copy of the
  // flag.
  EXPECT_EQ(executed_[1].data, &from_hotkey);
}

TEST_F(OrvelleCommandControllerTest, IdsNotEnabledInTheLiveModeReturnFalse) {
  // The two FIRST ids lie inside routed ranges and are still refused: an id must be in the enabled
  // list, not just in a range.
  const int kIds[] = {IDC_KESSAMO_FIRST, IDC_DANMAKU_OPEN_USER_SPACE, IDC_DANMAKU_USER_NOTIFY, IDC_UGC_FIRST,
                      30001, 30007, 42};
  for (int id : kIds)
    EXPECT_FALSE(orvelle::ExecuteCommand(obs_.get(), id)) << id;
  EXPECT_TRUE(executed_.empty());
}

// True says that the id was enabled and dispatched, not that a handler ran.
TEST_F(OrvelleCommandControllerTest, WithoutAHandlerACommandStillCountsAsExecuted) {
  OrvelleCommandController::SetKessamoCommandHandler(nullptr);
  EXPECT_TRUE(orvelle::ExecuteCommand(obs_.get(), IDC_EXIT));
  EXPECT_TRUE(executed_.empty());
}

}  // namespace
