// A suite that edits scene items with the real pointer and keyboard: a
// 1280x720 canvas shown at half size in a 640x360 host, so a host pixel is
// two canvas units; xdotool drives the X server and the host hands what
// reached it to the main preview.
#ifndef OBS_OBS_PROXY_UI_PROXY_PREVIEW_TEST_PREVIEW_MOUSE_TEST_H_
#define OBS_OBS_PROXY_UI_PROXY_PREVIEW_TEST_PREVIEW_MOUSE_TEST_H_

#include <gtest/gtest.h>
#include <obs.h>

#include <cstdlib>
#include <string>

#include "obs/obs_proxy/core_proxy/scene_collection/scene_item_impl.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/ui_proxy/preview/test/ui_proxy_engine_test.h"

namespace obs_proxy_ui {
namespace test {

inline obs_sceneitem_t *Engine(obs_proxy::SceneItem *item) {
  return static_cast<obs_proxy::SceneItemImpl *>(item)->engine_item();
}

inline vec2 Pos(obs_proxy::SceneItem *item) {
  vec2 pos;
  obs_sceneitem_get_pos(Engine(item), &pos);
  return pos;
}

inline void SetPos(obs_proxy::SceneItem *item, float x, float y) {
  vec2 pos;
  vec2_set(&pos, x, y);
  obs_sceneitem_set_pos(Engine(item), &pos);
}

// The item's drawn size in canvas units.
inline vec2 DrawnSize(obs_proxy::SceneItem *item) {
  vec2 scale;
  obs_sceneitem_get_scale(Engine(item), &scale);
  obs_source_t *source = item->GetSource();
  vec2 size;
  vec2_set(&size, obs_source_get_width(source) * scale.x, obs_source_get_height(source) * scale.y);
  return size;
}

class PreviewMouseTest : public UIProxyEngineTest {
 protected:
  // The host stands outside the window manager, as the preview's own
  // child window of the program does.
  PreviewMouseTest() : UIProxyEngineTest(1280, 720, false) {}

  void SetUp() override {
    UIProxyEngineTest::SetUp();
    if (HasFatalFailure())
      return;
    host_.Resize(640, 360);
    CreateMainPreview();
    proxy_->OnSceneCollectionLoaded();
    proxy_->main_preview()->OnResize();
    ASSERT_FLOAT_EQ(proxy_->main_preview()->layout().scale, 0.5f);
    host_.EnableInput();
    for (const char *key : {"core.basic.snapping_enabled", "core.basic.screen_snapping", "core.basic.source_snapping"})
      delegate()->prefs().Set(key, "true");
    delegate()->prefs().Set("core.basic.center_snapping", "false");
    delegate()->prefs().Set("core.basic.snap_distance", "10");
    delegate()->prefs().Set("source.drag_mode", "zoom");
    scene_ = collection()->current_scene();
    Xdo("mousemove " + At(630, 350));
  }

  void TearDown() override {
    Xdo("mouseup 1 keyup shift ctrl alt");
    UIProxyEngineTest::TearDown();
  }

  void Xdo(const std::string &args) {
    ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
    host_.DispatchInput();
  }

  // A host point as xdotool's mousemove takes it: from the host window's
  // origin, wherever a window manager has placed and framed the window.
  std::string At(int x, int y) const {
    return "--window " + std::to_string(host_.window()) + " " + std::to_string(x) + " " + std::to_string(y);
  }

  // Presses at one host point and releases at the other, passing the ones
  // between.
  void Drag(int from_x, int from_y, int to_x, int to_y, const std::string &keys = "") {
    if (!keys.empty())
      Xdo("keydown " + keys);
    Xdo("mousemove " + At(from_x, from_y) + " mousedown 1");
    Xdo("mousemove " + At((from_x + to_x) / 2, (from_y + to_y) / 2));
    Xdo("mousemove " + At(to_x, to_y) + " mouseup 1");
    if (!keys.empty())
      Xdo("keyup " + keys);
  }

  void Click(int x, int y) { Xdo("mousemove " + At(x, y) + " click 1"); }

  obs_proxy::SceneItem *AddBox(const std::string &name, float x, float y, int width, int height,
                               bool selected = true) {
    obs_proxy::SceneItem *item = AddColourAt(scene_, name, 0xFF4080C0, x, y, width, height);
    EXPECT_NE(item, nullptr);
    if (item)
      item->SetSelected(selected);
    return item;
  }

  void ExpectPos(obs_proxy::SceneItem *item, float x, float y) {
    EXPECT_FLOAT_EQ(Pos(item).x, x);
    EXPECT_FLOAT_EQ(Pos(item).y, y);
  }

  obs_proxy::Scene *scene_ = nullptr;
};

}  // namespace test
}  // namespace obs_proxy_ui

#endif  // OBS_OBS_PROXY_UI_PROXY_PREVIEW_TEST_PREVIEW_MOUSE_TEST_H_
