#include "obs/obs_proxy/ui_proxy/preview/obs_preview_mouse_handle.h"

#include <gtest/gtest.h>
#include <obs.h>

#include <graphics/vec3.h>

#include <cmath>
#include <string>

#include "obs/obs_proxy/ui_proxy/preview/test/preview_mouse_test.h"
#include "ui/base/cursor/cursor.h"

namespace obs_proxy_ui {
namespace {

using obs_proxy::SceneItem;
using test::DrawnSize;
using test::Engine;
using test::PreviewMouseTest;

TEST_F(PreviewMouseTest, ClicksWalkDownThroughTheItemsUnderThePointer) {
  SceneItem *a = AddBox("a", 100, 100, 200, 200, false);
  SceneItem *b = AddBox("b", 150, 150, 200, 200, true);
  SceneItem *c = AddBox("c", 200, 200, 200, 200, false);
  auto selected = [&] {
    return std::string(a->IsSelected() ? "a" : "") + (b->IsSelected() ? "b" : "") + (c->IsSelected() ? "c" : "");
  };
  Click(125, 125);
  EXPECT_EQ(selected(), "a");
  Click(125, 125);
  EXPECT_EQ(selected(), "c");
  Click(125, 125);
  EXPECT_EQ(selected(), "b");
  Click(600, 340);  // the empty canvas
  EXPECT_EQ(selected(), "");
}

TEST_F(PreviewMouseTest, EachHandleResizesItsEdges) {
  // A 400x300 item at (200, 200); every handle is dragged 40 units right
  // and down with Shift, so nothing keeps the aspect ratio.
  const struct {
    const char *handle;
    int host_x, host_y;
    float x, y, width, height;
  } cases[] = {
      {"top-left", 100, 100, 240, 240, 360, 260},    {"top", 200, 100, 200, 240, 400, 260},
      {"top-right", 300, 100, 200, 240, 440, 260},   {"left", 100, 175, 240, 200, 360, 300},
      {"right", 300, 175, 200, 200, 440, 300},       {"bottom-left", 100, 250, 240, 200, 360, 340},
      {"bottom", 200, 250, 200, 200, 400, 340},      {"bottom-right", 300, 250, 200, 200, 440, 340},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.handle);
    SceneItem *item = AddBox(c.handle, 200, 200, 400, 300);
    Drag(c.host_x, c.host_y, c.host_x + 20, c.host_y + 20, "shift");
    ExpectPos(item, c.x, c.y);
    EXPECT_NEAR(DrawnSize(item).x, c.width, 0.01);
    EXPECT_NEAR(DrawnSize(item).y, c.height, 0.01);
    host_.SaveCapture(host_.Capture(), std::string("resize-") + c.handle);
    scene_->RemoveItem(c.handle);
    RunFor(20);
  }
}

TEST_F(PreviewMouseTest, ResizingKeepsTheAspectRatioUnlessStretching) {
  SceneItem *item = AddBox("item", 200, 200, 400, 300);
  Drag(300, 175, 350, 175);  // the right edge 100 units further
  ExpectPos(item, 200, 200);
  EXPECT_NEAR(DrawnSize(item).x, 500, 0.01);
  EXPECT_NEAR(DrawnSize(item).y, 375, 0.01);

  delegate()->prefs().Set("source.drag_mode", "stretch");
  Drag(350, 194, 400, 194);
  EXPECT_NEAR(DrawnSize(item).x, 600, 0.01);
  EXPECT_NEAR(DrawnSize(item).y, 375, 0.01);
}

TEST_F(PreviewMouseTest, AltOrCutModeCropsFromAHandle) {
  // Drawn at half size: 200x150 at (100, 100); its left handle is at
  // (100, 175), host (50, 87.5).
  SceneItem *item = AddBox("item", 100, 100, 400, 300);
  vec2 half;
  vec2_set(&half, 0.5f, 0.5f);
  obs_sceneitem_set_scale(Engine(item), &half);
  Drag(50, 88, 75, 88, "alt");
  obs_sceneitem_crop crop;
  obs_sceneitem_get_crop(Engine(item), &crop);
  EXPECT_EQ(crop.left, 100);
  EXPECT_EQ(crop.right, 0);
  ExpectPos(item, 150, 100);
  EXPECT_FLOAT_EQ(DrawnSize(item).x, 200.f);  // the scale stays; the source shows less

  // In cut mode the bottom handle crops without Alt, and never below two
  // source pixels.
  delegate()->prefs().Set("source.drag_mode", "cut");
  Drag(112, 125, 112, 20);
  obs_sceneitem_get_crop(Engine(item), &crop);
  EXPECT_EQ(crop.bottom, 298);
  host_.SaveCapture(host_.Capture(), "crop");
}

// A mirrored item (a flipped camera) crops from the handle shown on each
// side as an upright one does: 400x300 at half size with x scale -0.5 is
// drawn from canvas x 100 to 300, its source's right edge on the left.
TEST_F(PreviewMouseTest, AltCropsAMirroredItemFromEitherShownSide) {
  const struct {
    const char *side;
    int host_x, to_x;
    int crop_left, crop_right;
    float pos_x;
  } cases[] = {
      // The shown left handle (host 50) is the source's right edge.
      {"shown left", 50, 75, 0, 100, 300},
      // The shown right handle (host 150) is the source's left edge: the
      // item's origin, drawn on its right, moves with it.
      {"shown right", 150, 125, 100, 0, 250},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.side);
    SceneItem *item = AddBox(c.side, 300, 100, 400, 300);
    vec2 mirrored;
    vec2_set(&mirrored, -0.5f, 0.5f);
    obs_sceneitem_set_scale(Engine(item), &mirrored);
    Drag(c.host_x, 88, c.to_x, 88, "alt");
    obs_sceneitem_crop crop;
    obs_sceneitem_get_crop(Engine(item), &crop);
    EXPECT_EQ(crop.left, c.crop_left);
    EXPECT_EQ(crop.right, c.crop_right);
    EXPECT_EQ(crop.top, 0);
    EXPECT_EQ(crop.bottom, 0);
    ExpectPos(item, c.pos_x, 100);
    scene_->RemoveItem(c.side);
    RunFor(20);
  }
}

TEST_F(PreviewMouseTest, ArrowKeysNudgeTheSelectionOneUnitPerTap) {
  SceneItem *item = AddBox("item", 100, 100, 100, 100);
  SceneItem *other = AddBox("other", 400, 100, 100, 100, false);
  Xdo("mousemove " + At(600, 300) + " key Left");
  ExpectPos(item, 99, 100);
  Xdo("key Down Down");
  ExpectPos(item, 99, 102);
  Xdo("key a");
  ExpectPos(item, 99, 102);
  ExpectPos(other, 400, 100);
}

TEST_F(PreviewMouseTest, ALockedItemStaysWhereItIs) {
  SceneItem *item = AddBox("item", 100, 100, 200, 200);
  item->SetLocked(true);
  Drag(100, 100, 150, 120);  // move
  Drag(150, 150, 180, 180);  // bottom-right handle
  Drag(50, 100, 70, 100, "alt");  // left handle, cropping
  Xdo("key Right");
  ExpectPos(item, 100, 100);
  EXPECT_NEAR(DrawnSize(item).x, 200, 0.01);
  EXPECT_TRUE(item->IsSelected());
  EXPECT_EQ(proxy_->main_preview()->GetCursor(gfx::Point(100, 100)), ui::kCursorPointer);
}

TEST_F(PreviewMouseTest, TheCursorShowsWhatADragWouldDo) {
  SceneItem *item = AddBox("item", 200, 200, 400, 300);
  OBSPreview *preview = proxy_->main_preview();
  auto cursor = [&](int x, int y) { return std::string(ui::GetCursorName(preview->GetCursor(gfx::Point(x, y)))); };
  EXPECT_EQ(cursor(300, 175), "ew-resize");    // right
  EXPECT_EQ(cursor(200, 250), "ns-resize");    // bottom
  EXPECT_EQ(cursor(300, 250), "nwse-resize");  // bottom-right
  EXPECT_EQ(cursor(100, 250), "nesw-resize");  // bottom-left
  EXPECT_EQ(cursor(200, 175), "move");
  EXPECT_EQ(cursor(500, 300), "default");  // outside the item

  // Turned a quarter about its top-left corner, its right handle points down.
  obs_sceneitem_set_rot(Engine(item), 90.f);
  matrix4 box;
  obs_sceneitem_get_box_transform(Engine(item), &box);
  vec3 right;
  vec3_set(&right, 1.f, 0.5f, 0.f);
  vec3_transform(&right, &right, &box);
  EXPECT_EQ(cursor(static_cast<int>(std::lround(right.x * 0.5f)), static_cast<int>(std::lround(right.y * 0.5f))),
            "ns-resize");
  item->SetSelected(false);
  EXPECT_EQ(cursor(200, 175), "default");
}

}  // namespace
}  // namespace obs_proxy_ui
