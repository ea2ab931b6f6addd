/*
 * Tests the animation service against the built pack, packs made on the spot and files that are no
 * valid pack. The fixture runs a real FILE thread beside a UI message loop, points DIR_APP at a
 * folder of the test's choice and collects each load result in log_. The service is a singleton
 * shared by the tests, so each one has to leave it uninitialized.
 */
#include "orvelle/orvelle/kessamo/animation/orvelle_animation_service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/files/file_path.h"
#include "base/files/scoped_temp_dir.h"
#include "base/message_loop/message_loop.h"
#include "base/path_service.h"
#include "base/synchronization/waitable_event.h"
#include "orvelle/common/orvelle_paths.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "orvelle/orvelle/sequenced_image_table.h"
#include "tests/support/message_loop_waiting.h"
#include "ui/gfx/codec/png_codec.h"
#include "ui/gfx/skia/SkBitmap.h"

namespace {

// Upper limit for one load; WaitForLoad returns as soon as a result arrives.
constexpr int kWaitMs = 10000;

class LoadLog : public OrvelleAnimationServiceObserver {
 public:
  void OnAnimationsLoaded(bool loaded) override { results.push_back(loaded); }
  std::vector<bool> results;
};

// Encodes a 4 by 4 picture in one colour, enough for a valid frame in a made-up pack.
std::string Png(SkColor colour) {
  SkBitmap bitmap;
  bitmap.allocN32Pixels(4, 4);
  bitmap.eraseColor(colour);
  std::vector<unsigned char> png;
  EXPECT_TRUE(gfx::PNGCodec::Encode(bitmap, &png));
  return std::string(png.begin(), png.end());
}

class AnimationServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    // The service posts its load to the FILE thread, so the thread must run before a test calls
    // Initialize.
    ASSERT_TRUE(file_thread_.Start());
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    service_ = OrvelleAnimationService::GetInstance();
    service_->AddObserver(&log_);
  }

  void TearDown() override {
    // The log belongs to the fixture while the service lives on, so it has to leave the observer
    // list before the fixture goes.
    service_->RemoveObserver(&log_);
    service_->Uninitialize();
    base::PathService::RemoveOverride(orvelle::DIR_APP);
  }

  // The program folder holding |package| as the animation pack.
  void UsePack(const std::string& package) {
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the service can look for it.
    std::ofstream(temp_dir_.path().Append(OrvelleAnimationService::kPackFileName).value(),
                  std::ios::binary)
        << package;
    UseAppDir(temp_dir_.path());
  }

  void UseAppDir(const base::FilePath& dir) {
    ASSERT_TRUE(base::PathService::Override(orvelle::DIR_APP, dir));
  }

  bool WaitForLoad() {
    // Running the loop is what lets the UI-thread reply arrive. Only a non-empty log is waited
    // for, so a result left from an earlier load would end the wait at once.
    return orvelle_test::RunMessageLoopUntil([this] { return !log_.results.empty(); }, kWaitMs);
  }

  // Declared before the threads because ui_thread_ takes its address; members are destroyed in
  // reverse, so the loop also outlasts both threads.
  base::MessageLoopForUI loop_;
  OrvelleThreadImpl ui_thread_{OrvelleThread::UI, &loop_};
  OrvelleProcessSubThread file_thread_{OrvelleThread::FILE};
  base::ScopedTempDir temp_dir_;
  OrvelleAnimationService* service_ = nullptr;
  LoadLog log_;
};

TEST_F(AnimationServiceTest, LoadsTheBuiltPackWithAllNineAnimations) {
  const char* build_dir = std::getenv("ORVELLE_BUILD_DIR");
  ASSERT_TRUE(build_dir);
  UseAppDir(base::FilePath(build_dir).Append("out"));
  service_->Initialize();
  EXPECT_FALSE(service_->IsLoaded());
  EXPECT_EQ(nullptr, service_->GetAnimation(1));
  ASSERT_TRUE(WaitForLoad());
  EXPECT_EQ(std::vector<bool>{true}, log_.results);
  ASSERT_TRUE(service_->IsLoaded());
  for (int id = 0; id < OrvelleAnimationService::kAnimationCount; ++id) {
    scoped_refptr<OrvelleSequenceImageWrapper> animation = service_->GetAnimation(id);
    ASSERT_TRUE(animation) << id;
    EXPECT_GT(animation->frame_count(), 1) << id;
    EXPECT_EQ(40, animation->frame_interval_ms()) << id;
    bool once = id == 0 || id == 4 || id == 7 || id == 8;
    EXPECT_EQ(!once, animation->loop()) << id;
    EXPECT_EQ(gfx::Size(48, 48), animation->GetMaxFrameSize()) << id;
  }
  // Valid ids end at kAnimationCount - 1, which is 8, so 9 and -1 are the nearest ids outside the
  // range.
  EXPECT_EQ(nullptr, service_->GetAnimation(9));
  EXPECT_EQ(nullptr, service_->GetAnimation(-1));
}

TEST_F(AnimationServiceTest, APackWithoutOneEntryLoadsNothing) {
  std::vector<std::pair<uint32_t, std::vector<std::string>>> sequences;
  for (uint32_t id = 0; id < 9; ++id) {
    // Eight of the nine entries are written; the missing one must hold back the other eight as
    // well.
    if (id != 6)
      sequences.emplace_back(id, std::vector<std::string>{Png(SK_ColorRED), Png(SK_ColorBLUE)});
  }
  UsePack(orvelle::BuildSequencedImagePackage(sequences));
  service_->Initialize();
  ASSERT_TRUE(WaitForLoad());
  EXPECT_EQ(std::vector<bool>{false}, log_.results);
  EXPECT_FALSE(service_->IsLoaded());
  for (int id = 0; id < OrvelleAnimationService::kAnimationCount; ++id)
    EXPECT_EQ(nullptr, service_->GetAnimation(id)) << id;
}

TEST_F(AnimationServiceTest, MissingOrDamagedPacksLeaveTheAnimationsUnloaded) {
  std::string good = orvelle::BuildSequencedImagePackage({{0, {Png(SK_ColorRED)}}});
  struct Case {
    const char* name;
    bool write;
    std::string bytes;
  } cases[] = {
      {"missing", false, ""},
      {"empty", true, ""},
      {"cut short", true, good.substr(0, good.size() - 5)},
  };
  for (const Case& c : cases) {
    base::ScopedTempDir dir;
    ASSERT_TRUE(dir.CreateUniqueTempDir());
    if (c.write)
      std::ofstream(dir.path().Append(OrvelleAnimationService::kPackFileName).value(),
                    std::ios::binary)
          << c.bytes;
    UseAppDir(dir.path());
    // Each case waits for its own result, so the one from the case before has to go first.
    log_.results.clear();
    service_->Initialize();
    ASSERT_TRUE(WaitForLoad()) << c.name;
    EXPECT_EQ(std::vector<bool>{false}, log_.results) << c.name;
    EXPECT_EQ(nullptr, service_->GetAnimation(0)) << c.name;
    // A failed load leaves the empty wrappers in the map, and Initialize returns early while the
    // map is filled, so the next case would never load.
    service_->Uninitialize();
  }
}

TEST_F(AnimationServiceTest, ASecondInitializeChangesNothing) {
  const char* build_dir = std::getenv("ORVELLE_BUILD_DIR");
  ASSERT_TRUE(build_dir);
  UseAppDir(base::FilePath(build_dir).Append("out"));
  service_->Initialize();
  service_->Initialize();
  ASSERT_TRUE(WaitForLoad());
  // The condition is never true, so this just runs the loop for 100 ms, giving a second reply time
  // to show up in the log.
  orvelle_test::RunMessageLoopUntil([] { return false; }, 100);
  EXPECT_EQ(std::vector<bool>{true}, log_.results);
  scoped_refptr<OrvelleSequenceImageWrapper> first = service_->GetAnimation(3);
  service_->Initialize();
  EXPECT_EQ(first, service_->GetAnimation(3));
}

TEST_F(AnimationServiceTest, UninitializeBeforeTheLoadRunsLeavesItUnloaded) {
  const char* build_dir = std::getenv("ORVELLE_BUILD_DIR");
  ASSERT_TRUE(build_dir);
  UseAppDir(base::FilePath(build_dir).Append("out"));
  // Hold the FILE thread until the service is uninitialized.
  base::WaitableEvent release(true, false);
  // The FILE thread runs its tasks in order, so the load posted by Initialize queues behind this
  // wait and finds the map already emptied.
  OrvelleThread::PostTask(OrvelleThread::FILE, FROM_HERE,
                          base::Bind(&base::WaitableEvent::Wait, base::Unretained(&release)));
  service_->Initialize();
  service_->Uninitialize();
  release.Signal();
  // The reply still comes after Uninitialize, and it reports false.
  ASSERT_TRUE(WaitForLoad());
  EXPECT_EQ(std::vector<bool>{false}, log_.results);
  EXPECT_FALSE(service_->IsLoaded());
  EXPECT_EQ(nullptr, service_->GetAnimation(1));
}

}  // namespace
