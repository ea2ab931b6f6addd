// Dragging scene items in the main preview with the engine reading its
// snapping preferences from a user profile, as the program has them: each
// with the type and default the profile registered.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/files/file_path.h"
#include "base/prefs/pref_service.h"
#include "base/thread_task_runner_handle.h"
#include "obs/obs_proxy/ui_proxy/preview/test/preview_mouse_test.h"
#include "orvelle/orvelle/kessamo/obs/obs_proxy_hooks.h"
#include "orvelle/orvelle/kessamo/obs/profile_engine_preferences.h"
#include "orvelle/orvelle/orvelle_main_hooks.h"
#include "orvelle/orvelle/profile.h"

namespace {

using obs_proxy::SceneItem;
using obs_proxy_ui::test::SetPos;

class PreviewSnappingTest : public obs_proxy_ui::test::PreviewMouseTest {
 protected:
  static void SetUpTestSuite() {
    // The profile registers the engine's preferences through these hooks.
    orvelle::InstallOBSProxyHooks(orvelle::GetMainHooks());
    PreviewMouseTest::SetUpTestSuite();
  }

  void SetUp() override {
    PreviewMouseTest::SetUp();
    if (HasFatalFailure())
      return;
    profile_ = Profile::CreateUserProfile(base::FilePath(delegate()->profile_dir()), nullptr,
                                          base::ThreadTaskRunnerHandle::Get());
    ASSERT_TRUE(profile_);
    preferences_ = std::make_unique<ProfileEnginePreferences>(profile_->GetPrefs());
    delegate()->UsePreferences(preferences_.get());
  }

  void TearDown() override {
    delegate()->UsePreferences(nullptr);
    PreviewMouseTest::TearDown();
  }

  PrefService *prefs() { return profile_->GetPrefs(); }

  std::unique_ptr<Profile> profile_;
  std::unique_ptr<ProfileEnginePreferences> preferences_;
};

// The registered defaults: snapping on, to the canvas edges and to other
// items, within 10 host pixels (20 canvas units at this scale).
TEST_F(PreviewSnappingTest, ADragNearAnEdgeTheCentreOrAnotherItemSnapsToIt) {
  SceneItem *item = AddBox("item", 50, 100, 100, 100);
  item->SetFitToScreen(true);
  item->ClearBounds();
  SetPos(item, 50, 100);
  // 44 units left puts the left edge at 6.
  Drag(50, 75, 28, 75);
  ExpectPos(item, 0, 100);
  EXPECT_FALSE(item->IsFitToScreen());  // the user's place wins over the automatic fit

  SetPos(item, 50, 100);
  Drag(50, 75, 28, 75, "ctrl");
  ExpectPos(item, 6, 100);

  // The right edge 6 units short of another item's left edge meets it.
  AddBox("wall", 300, 100, 100, 100, false);
  SetPos(item, 150, 100);
  Drag(100, 75, 122, 75);
  ExpectPos(item, 200, 100);

  // The centre 10 units right of the canvas centre meets it.
  prefs()->SetBoolean("core.basic.center_snapping", true);
  SetPos(item, 560, 400);
  Drag(305, 225, 315, 225);
  ExpectPos(item, 590, 400);
  host_.SaveCapture(host_.Capture(), "snapped");
}

TEST_F(PreviewSnappingTest, WithSnappingOffADragMovesByThePointerAlone) {
  prefs()->SetBoolean("core.basic.center_snapping", true);
  prefs()->SetBoolean("core.basic.snapping_enabled", false);
  SceneItem *item = AddBox("item", 50, 100, 100, 100);
  AddBox("wall", 300, 100, 100, 100, false);
  Drag(50, 75, 28, 75);
  ExpectPos(item, 6, 100);
  SetPos(item, 150, 100);
  Drag(100, 75, 122, 75);
  ExpectPos(item, 194, 100);
  SetPos(item, 560, 400);
  Drag(305, 225, 315, 225);
  ExpectPos(item, 580, 400);
}

}  // namespace
