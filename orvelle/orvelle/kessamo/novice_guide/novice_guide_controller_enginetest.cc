// The guide's trial source against a real engine: which source a type
// leaves in the scene, what a switch removes, and what confirming keeps.
#include "orvelle/orvelle/kessamo/novice_guide/novice_guide_controller.h"

#include <gtest/gtest.h>
#include <obs.h>

#include <string>
#include <vector>

#include "base/bind.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/test/layer_engine_test.h"
#include "orvelle/orvelle/kessamo/obs/sources/capture_scene_item_helpers.h"

namespace {

// Drives NoviceGuideController on a scene of a running engine and judges it by the engine's own
// source ids, not just by what the controller reports. Tests pick a type with SetGuideType, find
// the resulting trial item through item_name(), and then switch, repeat or confirm. Each test gets
// a new default scene collection and a new controller, so a list of ids taken at the start is the
// baseline for what the controller added or removed.
class NoviceGuideControllerTest : public obs_proxy::test::LayerEngineTest {
 protected:
  void SetUp() override {
    LayerEngineTest::SetUp();
    // SceneSources() and TrialItem() go straight through collection()->current_scene(), so a
    // missing collection has to stop the test here, before its body runs.
    core()->CreateDefaultSceneCollection();
    ASSERT_NE(collection(), nullptr);
    controller_ = std::make_unique<NoviceGuideController>();
  }
  void TearDown() override {
    // The controller goes first, so that its destructor still runs with the engine fixture up.
    controller_.reset();
    LayerEngineTest::TearDown();
  }

  // The engine ids of the current scene's items, bottom first.
  std::vector<std::string> SceneSources() {
    std::vector<std::string> ids;
    for (obs_proxy::SceneItem* item : collection()->current_scene()->GetItems())
      ids.push_back(EngineId(item));
    return ids;
  }

  // This is the id of the source's type, not its name: two screen captures both give
  // "monitor_capture".
  static std::string EngineId(obs_proxy::SceneItem* item) { return obs_source_get_id(item->GetSource()); }

  // Looked up anew each time, because SetGuideType can replace the item and its name.
  obs_proxy::SceneItem* TrialItem() { return collection()->current_scene()->GetItem(controller_->item_name()); }

  std::unique_ptr<NoviceGuideController> controller_;
};

TEST_F(NoviceGuideControllerTest, EachTypeKeepsExactlyItsOwnSourceInTheScene) {
  const std::vector<std::string> before = SceneSources();
  // The order matters: first add, switch, same type twice, removal, add after none, switch again.
  struct Step {
    GuideType type;
    const char* source;  // null: none
  } steps[] = {{Camera, "dshow_input"}, {Screen, "monitor_capture"}, {Screen, "monitor_capture"},
               {None, nullptr},         {Camera, "dshow_input"},     {Screen, "monitor_capture"}};
  for (const Step& step : steps) {
    controller_->SetGuideType(step.type);
    // Items from before the guide must stay in place with the trial source on top. If the scene
    // held {a}, the camera step expects {a, dshow_input} and the screen step after it {a,
    // monitor_capture}, so a camera left behind fails the comparison.
    std::vector<std::string> expected = before;
    if (step.source)
      expected.push_back(step.source);
    EXPECT_EQ(SceneSources(), expected) << step.type;
    EXPECT_EQ(controller_->has_source(), step.source != nullptr) << step.type;
    if (step.source) {
      ASSERT_NE(TrialItem(), nullptr) << step.type;
      EXPECT_TRUE(TrialItem()->IsVisible()) << step.type;
    }
  }
}

TEST_F(NoviceGuideControllerTest, SettingTheCurrentTypeAgainKeepsTheSameSource) {
  controller_->SetGuideType(Screen);
  const std::string name = controller_->item_name();
  controller_->SetGuideType(Screen);
  EXPECT_EQ(controller_->item_name(), name);
  EXPECT_NE(TrialItem(), nullptr);
}

TEST_F(NoviceGuideControllerTest, TheWindowSourceCapturesTheCursorAndTakesTheChosenWindow) {
  controller_->SetGuideType(Window);
  // Window capture registers only under a window manager (EWMH).
  if (!controller_->has_source())
    GTEST_SKIP() << "no window capture without a window manager";
  WindowSceneItemHelper helper(TrialItem());
  // Read before SetWindow, so this is the cursor setting that choosing the type gave.
  EXPECT_TRUE(helper.GetCursor());
  // The window string has three parts joined by CR LF and must come back unchanged.
  controller_->SetWindow("12345\r\nTerm\r\nxterm", false);
  EXPECT_EQ(controller_->GetWindow(), "12345\r\nTerm\r\nxterm");
  EXPECT_FALSE(TrialItem()->IsFitToScreen());
}

TEST_F(NoviceGuideControllerTest, AccessorsOfAnotherTypeAnswerEmpty) {
  controller_->SetGuideType(Screen);
  EXPECT_TRUE(controller_->GetGameWindows().empty());
  EXPECT_TRUE(controller_->GetWindows().empty());
  EXPECT_EQ(controller_->GetWindow(), "");
  EXPECT_TRUE(controller_->HasGuideSource(Screen));
  EXPECT_FALSE(controller_->HasGuideSource(Window));
  EXPECT_FALSE(controller_->HasGuideSource(Mobile));
  // None needs no source, so it holds even while the screen source is in the scene.
  EXPECT_TRUE(controller_->HasGuideSource(None));
  // A window set while the screen type is active must not turn the trial source into another kind.
  controller_->SetWindow("ignored", true);
  EXPECT_EQ(EngineId(TrialItem()), "monitor_capture");
}

TEST_F(NoviceGuideControllerTest, LeavingThePhoneTypeRunsMobileRemovedOnce) {
  int removed = 0;
  controller_->SetGuideType(Mobile);
  ASSERT_TRUE(controller_->has_source());
  EXPECT_EQ(EngineId(TrialItem()), "receiver_source");
  EXPECT_NE(controller_->GetMobilePresenter(), nullptr);
  // The callback points at a local of this test, while the controller lives until TearDown. The
  // switch to None drops the callback before the local is gone.
  controller_->callbacks().mobile_removed = base::Bind([](int* count) { ++*count; }, &removed);
  controller_->SetGuideType(None);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(controller_->GetMobilePresenter(), nullptr);
  EXPECT_TRUE(controller_->callbacks().mobile_removed.is_null());
  // Leaving another type afterwards must not run it again, so the count stays at 1.
  controller_->SetGuideType(Screen);
  controller_->SetGuideType(None);
  EXPECT_EQ(removed, 1);
}

TEST_F(NoviceGuideControllerTest, ConfirmingKeepsTheSourceAndForgetsIt) {
  controller_->SetGuideType(Screen);
  // Saved now, since the controller no longer leads to the item once it is confirmed.
  const std::string name = controller_->item_name();
  int changed = 0;
  controller_->callbacks().camera_changed = base::Bind([](int* count) { ++*count; }, &changed);
  controller_->ConfirmGuideSource();
  EXPECT_EQ(controller_->cur_type(), None);
  EXPECT_FALSE(controller_->has_source());
  EXPECT_TRUE(controller_->callbacks().camera_changed.is_null());
  EXPECT_NE(collection()->current_scene()->GetItem(name), nullptr);

  // The next page adds its own source beside the kept one.
  controller_->SetGuideType(Camera);
  EXPECT_NE(collection()->current_scene()->GetItem(name), nullptr);
  // The kept item still holds its name in the scene; sharing it would make a lookup by name
  // ambiguous between the two.
  EXPECT_NE(controller_->item_name(), name);
}

TEST_F(NoviceGuideControllerTest, ConfirmingWithoutATypeLeavesTheSceneAlone) {
  // A new controller has no type chosen, so confirming must neither add nor remove an item.
  const std::vector<std::string> before = SceneSources();
  controller_->ConfirmGuideSource();
  EXPECT_EQ(SceneSources(), before);
}

}  // namespace
