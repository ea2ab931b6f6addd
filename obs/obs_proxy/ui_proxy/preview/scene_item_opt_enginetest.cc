/*
 * These tests send item commands to a running engine and read placement and stacking back from
 * libobs itself. Most go through the fixture's Run helper and the UI proxy, on the current scene
 * of a 1280x720 canvas; one test drives an operator of its own to see its queue. Fits run in
 * posted tasks, so their results are awaited with RunUntil, and their absence is checked after
 * RunFor has given them time.
 */
#include "obs/obs_proxy/ui_proxy/preview/scene_item_opt.h"

#include <gtest/gtest.h>
#include <obs.h>

#include <string>
#include <vector>

#include "base/bind.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/core_proxy/scene_collection/scene_item_impl.h"
#include "obs/obs_proxy/public/proxy/obs_proxy.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/ui_proxy/preview/test/ui_proxy_engine_test.h"

namespace obs_proxy_ui {
namespace {

using obs_proxy::Scene;
using obs_proxy::SceneItem;
using obs_proxy::SceneItemType;

obs_transform_info InfoOf(SceneItem *item) {
  obs_transform_info info;
  obs_sceneitem_get_info(static_cast<obs_proxy::SceneItemImpl *>(item)->engine_item(), &info);
  return info;
}

// The engine's own order of the scene's items.
std::vector<std::string> BottomUp(Scene *scene) {
  std::vector<std::string> names;
  // libobs walks from the bottom item up and takes a plain callback, so the lambda captures
  // nothing and gets the vector through param; returning true continues the walk.
  obs_scene_enum_items(
      obs_scene_from_source(scene->GetSource()),
      [](obs_scene_t *, obs_sceneitem_t *item, void *param) {
        static_cast<std::vector<std::string> *>(param)->push_back(obs_source_get_name(obs_sceneitem_get_source(item)));
        return true;
      },
      &names);
  return names;
}

class SceneItemOptTest : public test::UIProxyEngineTest {
 protected:
  SceneItemOptTest() : UIProxyEngineTest(1280, 720) {}

  void SetUp() override {
    UIProxyEngineTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so it is tested here
    // before the collection is used.
    if (HasFatalFailure())
      return;
    scene_ = collection()->current_scene();
    ASSERT_NE(scene_, nullptr);
  }

  // The scene name comes from scene_, so a test that loads another collection must point scene_ at
  // the new scene first.
  void Run(int command, const std::string &item, std::vector<std::wstring> names = {}) {
    proxy_->ExecuteSceneItemCommand(command, {base::UTF8ToWide(scene_->name()), base::UTF8ToWide(item), names});
  }

  // Moves the item away from anything a fit would give it.
  static void Displace(SceneItem *item) {
    obs_proxy::SceneItemTransform transform = item->GetTransform();
    transform.x = 17;
    transform.y = 23;
    transform.scale_x = transform.scale_y = 1.5f;
    item->SetTransform(transform);
  }

  Scene *scene_ = nullptr;
};

TEST_F(SceneItemOptTest, TransformCommandsPlaceTheItemOnTheCanvas) {
  // The fit rows follow the limiting side: 300x900 has ratio 0.33 against 1.78, so the height
  // limits, giving scale 720 / 900 = 0.8, width 240 and x 640 - 120 = 520; 2000x500 is limited by
  // the width, giving 1280x320 at 0.64 and y 360 - 160 = 200.
  const struct {
    int command;
    int source_cx, source_cy;
    float x, y, scale, bounds_cx, bounds_cy;
  } cases[] = {
      {IDC_SCENEITEM_TRANSFORM_2, 1920, 1080, 0, 0, 0.6666667f, 1280, 720},
      {IDC_SCENEITEM_TRANSFORM_2, 1000, 1000, 280, 0, 0.72f, 720, 720},
      {IDC_SCENEITEM_TRANSFORM_2, 300, 900, 520, 0, 0.8f, 240, 720},
      {IDC_SCENEITEM_TRANSFORM_2, 2000, 500, 0, 200, 0.64f, 1280, 320},
      // The main preview of a 640x360 host shows the canvas at half size.
      {IDC_SCENEITEM_TRANSFORM_1, 400, 300, 0, 0, 2.f, 400, 300},
  };
  // The last row needs a laid-out main preview: 640 / 1280 gives 0.5, and the command writes its
  // inverse, 2.
  CreateMainPreview();
  host_.Resize(640, 360);
  proxy_->OnSceneCollectionLoaded();
  proxy_->main_preview()->OnResize();
  ASSERT_FLOAT_EQ(proxy_->main_preview()->layout().scale, 0.5f);

  int index = 0;
  for (const auto &c : cases) {
    const std::string name = "item " + std::to_string(index++);
    SCOPED_TRACE(name);
    SceneItem *item = AddColour(scene_, name, 0xFF0000FF, c.source_cx, c.source_cy);
    ASSERT_NE(item, nullptr);
    Displace(item);
    // A rotation to begin with, so that the zero expected below shows the command reset it.
    obs_sceneitem_set_rot(static_cast<obs_proxy::SceneItemImpl *>(item)->engine_item(), 30.f);
    Run(c.command, name);
    const obs_transform_info info = InfoOf(item);
    EXPECT_FLOAT_EQ(info.pos.x, c.x);
    EXPECT_FLOAT_EQ(info.pos.y, c.y);
    EXPECT_FLOAT_EQ(info.scale.x, c.scale);
    EXPECT_FLOAT_EQ(info.scale.y, c.scale);
    EXPECT_EQ(info.rot, 0.f);
    EXPECT_EQ(info.bounds_type, OBS_BOUNDS_NONE);
    EXPECT_EQ(info.bounds.x, c.bounds_cx);
    EXPECT_EQ(info.bounds.y, c.bounds_cy);
  }
}

TEST_F(SceneItemOptTest, TransformsWithoutAPreviewOrASourceSizeLeaveTheItem) {
  SceneItem *item = AddColour(scene_, "item", 0xFF0000FF, 400, 300);
  Displace(item);
  Run(IDC_SCENEITEM_TRANSFORM_1, "item");  // no main preview
  item->GetPropertyValues().SetInt("width", 0);
  item->Update();
  // The command reads the size at once, so the engine has to report 0 before it is sent.
  ASSERT_TRUE(RunUntil([&] { return obs_source_get_base_width(item->GetSource()) == 0; }));
  Run(IDC_SCENEITEM_TRANSFORM_2, "item");  // no aspect ratio to keep
  const obs_transform_info info = InfoOf(item);
  EXPECT_EQ(info.pos.x, 17);
  EXPECT_EQ(info.scale.x, 1.5f);
}

TEST_F(SceneItemOptTest, OrderSelectionVisibilityLockAndRemoval) {
  for (const char *name : {"a", "b", "c", "d"})
    ASSERT_NE(AddColour(scene_, name, 0xFF00FF00, 10, 10), nullptr);

  // New items go on top, so the scene starts as a, b, c, d from the bottom.
  Run(IDC_SCENEITEM_MOVE_TOP, "a");
  EXPECT_EQ(BottomUp(scene_), (std::vector<std::string>{"b", "c", "d", "a"}));
  Run(IDC_SCENEITEM_MOVE_BOTTOM, "d");
  EXPECT_EQ(BottomUp(scene_), (std::vector<std::string>{"d", "b", "c", "a"}));
  Run(IDC_SCENEITEM_MOVE_UP, "b");
  EXPECT_EQ(BottomUp(scene_), (std::vector<std::string>{"d", "c", "b", "a"}));
  Run(IDC_SCENEITEM_MOVE_DOWN, "a");
  EXPECT_EQ(BottomUp(scene_), (std::vector<std::string>{"d", "c", "a", "b"}));
  // Bottom to top; a name that is no item keeps its place in the count.
  Run(IDC_SCENEITEM_REORDER, "a", {L"a", L"b", L"nobody", L"d"});
  // From d, c, a, b: a to 0 gives a, d, c, b; b to 1 gives a, b, d, c; nobody uses up 2; d to 3
  // gives a, b, c, d.
  EXPECT_EQ(BottomUp(scene_), (std::vector<std::string>{"a", "b", "c", "d"}));

  scene_->GetItem("a")->SetSelected(true);
  scene_->GetItem("b")->SetSelected(true);
  Run(IDC_SCENEITEM_SELECT_ONLY, "c");
  for (const char *name : {"a", "b", "d"})
    EXPECT_FALSE(scene_->GetItem(name)->IsSelected()) << name;
  EXPECT_TRUE(scene_->GetItem("c")->IsSelected());
  Run(IDC_SCENEITEM_SELECT_ONLY, "c");
  EXPECT_TRUE(scene_->GetItem("c")->IsSelected());
  Run(IDC_SCENEITEM_DESELECT, "c");
  EXPECT_FALSE(scene_->GetItem("c")->IsSelected());

  Run(IDC_SCENEITEM_TOGGLE_VISIBLE, "b");
  EXPECT_FALSE(scene_->GetItem("b")->IsVisible());
  Run(IDC_SCENEITEM_TOGGLE_VISIBLE, "b");
  EXPECT_TRUE(scene_->GetItem("b")->IsVisible());

  std::vector<std::string> locks;
  scene_->SetItemLockHandler(base::Bind(
      [](std::vector<std::string> *seen, const std::string &, const std::string &item, bool locked) {
        seen->push_back(item + (locked ? " 1" : " 0"));
      },
      base::Unretained(&locks)));
  Run(IDC_SCENEITEM_TOGGLE_LOCK, "d");
  Run(IDC_SCENEITEM_TOGGLE_LOCK, "d");
  EXPECT_EQ(locks, (std::vector<std::string>{"d 1", "d 0"}));

  Run(IDC_SCENEITEM_DELETE, "a");
  EXPECT_EQ(scene_->GetItem("a"), nullptr);
  Run(9999, "b");  // not a scene-item command
  EXPECT_EQ(BottomUp(scene_), (std::vector<std::string>{"b", "c", "d"}));
}

TEST_F(SceneItemOptTest, UnknownScenesAndItemsChangeNothing) {
  SceneItem *item = AddColour(scene_, "big", 0xFF00FF00, 2560, 1440);
  // An unknown scene, an empty item name and an unknown item each end at the lookup, so nothing
  // gets queued or hidden.
  proxy_->ExecuteSceneItemCommand(IDC_SCENEITEM_QUEUE_FIT_TO_SCREEN, {L"no such scene", L"big", {}});
  proxy_->ExecuteSceneItemCommand(IDC_SCENEITEM_QUEUE_FIT_TO_SCREEN, {base::UTF8ToWide(scene_->name()), L"", {}});
  proxy_->ExecuteSceneItemCommand(IDC_SCENEITEM_TOGGLE_VISIBLE, {base::UTF8ToWide(scene_->name()), L"ghost", {}});
  EXPECT_TRUE(item->IsVisible());
  // With an empty queue this starts no fit, though 2560x1440 is larger than the canvas; the wait
  // would give a posted fit time to show.
  Run(IDC_SCENEITEM_FIT_TO_SCREEN, "big");
  RunFor(100);
  EXPECT_EQ(InfoOf(item).scale.x, 1.f);
}

TEST_F(SceneItemOptTest, QueuedItemsAreFittedOnceWhenTheEngineFirstShowsThem) {
  CreateMainPreview();
  proxy_->OnSceneCollectionLoaded();

  // Added hidden, queued, then shown: the engine's first showing fits it.
  SceneItem *big = AddColour(scene_, "big", 0xFF00FF00, 2560, 1440);
  // Hidden first, so that the name is already queued when the item is shown; the test itself never
  // sends the fit command.
  big->SetVisible(false);
  RunFor(50);
  Run(IDC_SCENEITEM_QUEUE_FIT_TO_SCREEN, "big");
  SceneItem *small = AddColour(scene_, "small", 0xFFFF0000, 640, 480);
  small->SetVisible(false);
  RunFor(50);
  Run(IDC_SCENEITEM_QUEUE_FIT_TO_SCREEN, "small");
  big->SetVisible(true);
  small->SetVisible(true);
  ASSERT_TRUE(RunUntil([&] { return InfoOf(big).scale.x == 0.5f; }));
  obs_transform_info info = InfoOf(big);
  EXPECT_EQ(info.pos.x, 0.f);
  EXPECT_EQ(info.pos.y, 0.f);
  EXPECT_EQ(info.bounds_type, OBS_BOUNDS_NONE);
  EXPECT_EQ(info.bounds.x, 1280.f);
  EXPECT_EQ(info.bounds.y, 720.f);
  RunFor(200);
  EXPECT_EQ(InfoOf(small).scale.x, 1.f);  // it fits the canvas already

  // Shown again later, a fitted item is left as the user put it.
  Displace(big);
  // The first fit used up the queue entry, so this showing finds none and the displaced position
  // stays.
  big->SetVisible(false);
  RunFor(50);
  big->SetVisible(true);
  RunFor(200);
  EXPECT_EQ(InfoOf(big).pos.x, 17.f);
}

TEST_F(SceneItemOptTest, TheFitWaitsForASourceThatHasNoSizeYet) {
  SceneItem *late = AddColour(scene_, "late", 0xFF00FF00, 0, 0);
  Run(IDC_SCENEITEM_QUEUE_FIT_TO_SCREEN, "late");
  Run(IDC_SCENEITEM_FIT_TO_SCREEN, "late");
  // The first look is posted without delay and finds no size; the next comes 100 ms later at the
  // earliest, so 30 ms falls between the two.
  RunFor(30);
  late->GetPropertyValues().SetInt("width", 3840);
  late->GetPropertyValues().SetInt("height", 1440);
  late->Update();
  // The pauses add up to at most 3.1 seconds, within the 4 seconds allowed. The width limits here,
  // so the scale is 1280 / 3840.
  ASSERT_TRUE(RunUntil([&] { return InfoOf(late).scale.x == 1280.f / 3840.f; }, 4000));
  EXPECT_EQ(InfoOf(late).pos.y, 120.f);  // 1280x480 centred
  EXPECT_EQ(InfoOf(late).bounds.y, 480.f);
}

TEST_F(SceneItemOptTest, TextAndSoundAreNeverQueued) {
  SceneItem *text = scene_->AddItem(SceneItemType::Text, "caption", true);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(scene_->AddItem(SceneItemType::AudioInputCapture, "mic 2", true), nullptr);
  ASSERT_NE(AddColour(scene_, "picture", 0xFF00FF00, 2560, 1440), nullptr);
  SceneItemOpt opt;
  for (const char *name : {"caption", "mic 2", "picture", "picture"})
    opt.Execute(IDC_SCENEITEM_QUEUE_FIT_TO_SCREEN, {base::UTF8ToWide(scene_->name()), base::UTF8ToWide(name), {}});
  // The repeated name is kept twice, and the fit command below uses up one entry only.
  EXPECT_EQ(opt.pending_fit_items(), (std::vector<std::string>{"picture", "picture"}));
  opt.Execute(IDC_SCENEITEM_FIT_TO_SCREEN, {base::UTF8ToWide(scene_->name()), L"picture", {}});
  EXPECT_EQ(opt.pending_fit_items(), (std::vector<std::string>{"picture"}));
}

TEST_F(SceneItemOptTest, TheFitToScreenFlagIsSavedWithTheScene) {
  SceneItem *kept = AddColour(scene_, "kept", 0xFF00FF00, 100, 100);
  AddColour(scene_, "plain", 0xFF00FF00, 100, 100);
  kept->SetFitToScreen(true);
  // Copied before the load, which replaces the collection that scene_ and kept belong to.
  const std::string scene_name = scene_->name();
  collection()->Save();
  ASSERT_TRUE(core()->LoadSceneCollection(delegate()->profile_dir() + "/untitled.json"));
  Scene *reloaded = collection()->GetScene(scene_name);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_TRUE(reloaded->GetItem("kept")->IsFitToScreen());
  EXPECT_FALSE(reloaded->GetItem("plain")->IsFitToScreen());

  // Commands after a reload act on the collection now loaded.
  scene_ = reloaded;
  // Execute fetches the collection again for each command, so the reloaded scene is the one
  // changed.
  Run(IDC_SCENEITEM_TOGGLE_VISIBLE, "plain");
  EXPECT_FALSE(reloaded->GetItem("plain")->IsVisible());
}

}  // namespace
}  // namespace obs_proxy_ui
