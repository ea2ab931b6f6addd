#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"

#include <gtest/gtest.h>
#include <obs.h>

#include <string>
#include <vector>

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

std::string Narrow(const std::wstring &wide) {
  return base::WideToUTF8(wide);
}

// Writes one line per notification, in the order they arrive.
class RecordingObserver : public UIProxyObserver {
 public:
  std::vector<std::string> events;

  void OnSceneCollectionReady() override { events.push_back("ready"); }
  void OnCurrentSceneChanged(int index) override { events.push_back("current " + std::to_string(index)); }
  void OnSceneItemAdded(const std::wstring &scene, const SceneItemInfo &item) override {
    events.push_back("added " + Narrow(scene) + "/" + Narrow(item.name) + (item.visible ? " visible" : " hidden") +
                     (item.selected ? " selected" : "") + (item.locked ? " locked" : ""));
  }
  void OnSceneItemRemoved(const std::wstring &scene, const std::wstring &item) override {
    events.push_back("removed " + Narrow(scene) + "/" + Narrow(item));
  }
  void OnSceneItemSelected(const std::wstring &scene, const std::wstring &item) override {
    events.push_back("selected " + Narrow(scene) + "/" + Narrow(item));
  }
  void OnSceneItemsReordered(const std::wstring &scene, const std::vector<std::wstring> &items) override {
    std::string line = "order " + Narrow(scene) + ":";
    for (const std::wstring &item : items)
      line += " " + Narrow(item);
    events.push_back(line);
  }
  void OnSceneItemVisibleChanged(const std::wstring &scene, const std::wstring &item, bool visible) override {
    events.push_back("visible " + Narrow(scene) + "/" + Narrow(item) + (visible ? " 1" : " 0"));
  }
  void OnSceneItemLockChanged(const std::wstring &scene, const std::wstring &item, bool locked) override {
    events.push_back("locked " + Narrow(scene) + "/" + Narrow(item) + (locked ? " 1" : " 0"));
  }
};

bool IsRed(uint32_t p) {
  return (p >> 16) > 0xC0 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40;
}

bool IsGreen(uint32_t p) {
  return (p >> 16) < 0x40 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) < 0x40;
}

class UIProxyTest : public test::UIProxyEngineTest {
 protected:
  void TearDown() override {
    if (proxy_)
      proxy_->RemoveObserver(&observer_);
    UIProxyEngineTest::TearDown();
  }

  // Waits until row |y| of the host shows a pixel that |is| accepts
  // between x0 and x1.
  bool WaitForRowPixel(int y, int x0, int x1, bool (*is)(uint32_t)) {
    return RunUntil(
        [&] {
          shot_ = host_.Capture();
          for (int x = x0; x <= x1 && !shot_.empty(); ++x) {
            if (is(shot_[y * host_.width() + x]))
              return true;
          }
          return false;
        },
        5000);
  }

  RecordingObserver observer_;
  std::vector<uint32_t> shot_;
};

TEST_F(UIProxyTest, AttachAnnouncesEverySceneThenTheCurrentOneThenReady) {
  Scene *first = collection()->GetScene("Scene 1");
  ASSERT_NE(first, nullptr);
  first->AddItem(SceneItemType::ColorSource, "bottom", true);
  first->AddItem(SceneItemType::ColorSource, "top", false);
  first->GetItem("top")->SetLocked(true);
  Scene *third = collection()->GetScene("Scene 3");
  third->AddItem(SceneItemType::ColorSource, "only", true);
  collection()->SwitchScene("Scene 2");
  RunFor(50);

  proxy_->AddObserver(&observer_);
  proxy_->AddObserver(&observer_);  // kept once
  CreateMainPreview();
  proxy_->OnSceneCollectionLoaded();

  const std::vector<std::string> attach = {
      "added Scene 1/bottom visible",
      "added Scene 1/top hidden locked",
      "order Scene 1: top bottom",
      "added Scene 3/only visible",
      "order Scene 3: only",
      "current 1",
      "ready",
  };
  EXPECT_EQ(observer_.events, attach);
  EXPECT_TRUE(proxy_->IsSceneCollectionReady());
  EXPECT_TRUE(proxy_->main_preview()->has_display());

  // Later changes are forwarded; a new item is announced plain whatever its
  // real state.
  observer_.events.clear();
  Scene *second = collection()->GetScene("Scene 2");
  second->AddItem(SceneItemType::ColorSource, "late", false);
  RunUntil([&] { return !observer_.events.empty(); });
  second->GetItem("late")->SetSelected(true);
  second->GetItem("late")->SetVisible(true);
  first->GetItem("bottom")->SetOrder(OBS_ORDER_MOVE_TOP);
  first->RemoveItem("top");
  RunFor(200);
  const std::vector<std::string> later = {
      "added Scene 2/late visible",
      "visible Scene 2/late 0",  // the engine then reports the real state
      "selected Scene 2/late",
      "visible Scene 2/late 1",
      "order Scene 1: bottom top",  // the scene that changed, not the current one
      "removed Scene 1/top",
  };
  EXPECT_EQ(observer_.events, later);

  observer_.events.clear();
  collection()->SwitchScene("Scene 3");
  EXPECT_TRUE(RunUntil([&] { return !observer_.events.empty(); }));
  EXPECT_EQ(observer_.events, std::vector<std::string>{"current 2"});
}

TEST_F(UIProxyTest, PreviewsBelongToTheirHosts) {
  test::HostWindow floating(200, 120);
  ASSERT_TRUE(floating.ok());
  floating.set_preview(proxy_->CreateOBSPreview(&floating, PreviewType::PREVIEW_FLOATING));
  ASSERT_NE(floating.GetOBSPreview(), nullptr);
  EXPECT_TRUE(floating.GetOBSPreview()->has_display());  // non-main previews draw at once

  test::HostWindow stranger(10, 10);
  proxy_->DestroyOBSPreview(&stranger);  // holds no preview: nothing changes
  EXPECT_TRUE(floating.GetOBSPreview()->has_display());

  const FitLayout layout = floating.GetOBSPreview()->layout();
  EXPECT_EQ(layout.cx, 200);
  EXPECT_EQ(layout.cy, 112);
  EXPECT_EQ(layout.y, 4);
  floating.GetOBSPreview()->RemoveDrawCallback();
  EXPECT_FALSE(floating.GetOBSPreview()->is_drawing());
  proxy_->DestroyOBSPreview(&floating);
}

TEST_F(UIProxyTest, VideoResetMovesItemsThatFallOutside) {
  CreateMainPreview();
  proxy_->OnSceneCollectionLoaded();
  ASSERT_TRUE(ResetCanvas(1920, 1080));

  Scene *scene = collection()->current_scene();
  const struct {
    const char *name;
    float x, y, new_x, new_y;
  } items[] = {{"far", 1500, 200, 1000, 133.33f}, {"left", -30, 100, -20, 66.67f}, {"near", 100, 100, 100, 100}};
  for (const auto &item : items) {
    SceneItem *added = scene->AddItem(SceneItemType::ColorSource, item.name, true);
    ASSERT_NE(added, nullptr);
    obs_proxy::SceneItemTransform transform = added->GetTransform();
    transform.x = item.x;
    transform.y = item.y;
    added->SetTransform(transform);
  }
  SceneItem *mic = scene->AddItem(SceneItemType::AudioInputCapture, "mic 2", true);
  ASSERT_NE(mic, nullptr);
  obs_proxy::SceneItemTransform mic_transform = mic->GetTransform();
  mic_transform.x = 1500;
  mic->SetTransform(mic_transform);

  ASSERT_TRUE(ResetCanvas(1280, 720));
  for (const auto &item : items) {
    SCOPED_TRACE(item.name);
    EXPECT_NEAR(scene->GetItem(item.name)->GetTransform().x, item.new_x, 0.01);
    EXPECT_NEAR(scene->GetItem(item.name)->GetTransform().y, item.new_y, 0.01);
  }
  EXPECT_EQ(mic->GetTransform().x, 1500);  // audio items have no place on the canvas

  const FitLayout layout = proxy_->main_preview()->layout();
  EXPECT_EQ(layout.cx, 400);
  EXPECT_FLOAT_EQ(layout.scale, 400.f / 1280.f);
}

TEST_F(UIProxyTest, MainPreviewShowsTheCompositionAndTheSelection) {
  // A green quarter of the 640x360 canvas at its top left.
  Scene *scene = collection()->current_scene();
  SceneItem *green = AddColour(scene, "green", 0xFF00FF00, 320, 180);
  ASSERT_NE(green, nullptr);
  CreateMainPreview();
  proxy_->OnSceneCollectionLoaded();

  // 400x300 host: scale .625, canvas 400x225 at (0, 38).
  const FitLayout layout = proxy_->main_preview()->layout();
  EXPECT_EQ(layout.y, 38);
  EXPECT_EQ(layout.cy, 225);

  std::vector<uint32_t> shot;
  EXPECT_TRUE(WaitForPixel(100, 90, 0x00FF00, &shot)) << "item";
  host_.SaveCapture(shot, "composition");
  EXPECT_TRUE(WaitForPixel(300, 200, 0x000000, &shot)) << "canvas";
  EXPECT_TRUE(WaitForPixel(100, 10, 0x202020, &shot)) << "around the canvas";

  // Selected, the item gets a red outline along its box (right edge at x 200).
  green->SetSelected(true);
  EXPECT_TRUE(WaitForRowPixel(120, 197, 203, IsRed));
  host_.SaveCapture(shot_, "selection");

  // A larger host keeps the canvas fitted.
  host_.Resize(640, 480);
  proxy_->main_preview()->OnResize();
  EXPECT_EQ(proxy_->main_preview()->layout().y, 60);
  EXPECT_TRUE(WaitForPixel(160, 150, 0x00FF00, &shot)) << "after resize";
  EXPECT_TRUE(WaitForPixel(480, 300, 0x000000, &shot)) << "after resize";
}

TEST_F(UIProxyTest, EachPreviewTypeShowsItsPicture) {
  // The program output: a green quarter of the 640x360 canvas at its top
  // left.
  ASSERT_NE(AddColour(collection()->current_scene(), "green", 0xFF00FF00, 320, 180), nullptr);
  CreateMainPreview();
  proxy_->OnSceneCollectionLoaded();

  // Whether a 160x90 window (a quarter of the canvas) with a preview of
  // |type| shows |rgb| at each of |points|. One window at a time: windows
  // on top of each other cannot be read back.
  auto shows = [&](PreviewType type, obs_source_t *source, std::vector<std::pair<int, int>> points, uint32_t rgb,
                   const std::string &shot_name) {
    test::HostWindow host(160, 90);
    host.set_source(source);
    host.set_preview(proxy_->CreateOBSPreview(&host, type));
    std::vector<uint32_t> shot;
    bool shown = true;
    for (const auto &[x, y] : points)
      shown = WaitForPixel(host, x, y, rgb, &shot) && shown;
    host.SaveCapture(shot, shot_name);
    proxy_->DestroyOBSPreview(&host);
    return shown;
  };
  EXPECT_TRUE(shows(PreviewType::PREVIEW_FLOATING, nullptr, {{20, 20}}, 0x00FF00, "floating")) << "the output";
  EXPECT_TRUE(shows(PreviewType::PREVIEW_FLOATING, nullptr, {{120, 70}}, 0x000000, "floating")) << "the canvas";
  EXPECT_TRUE(shows(PreviewType::PREVIEW_COLIVE_CROP, nullptr, {{20, 20}}, 0x00FF00, "colive-crop"));
  EXPECT_TRUE(shows(PreviewType::PREVIEW_COLIVE, nullptr, {{20, 20}}, 0x000000, "colive-none"))
      << "without a co-streaming scene: the black canvas";

  // The co-streaming composition, once it exists.
  Scene *join_mic = collection()->AddScene("Scene JoinMic");
  ASSERT_NE(join_mic, nullptr);
  ASSERT_NE(AddColour(join_mic, "red", 0xFF0000FF, 640, 360), nullptr);
  EXPECT_TRUE(shows(PreviewType::PREVIEW_COLIVE, nullptr, {{20, 20}, {120, 70}}, 0xFF0000, "colive"));

  // A source preview fits the source, not the canvas: 100x100 drawn 90x90
  // in the middle.
  SceneItem *blue = AddColour(join_mic, "blue", 0xFFFF0000, 100, 100);
  ASSERT_NE(blue, nullptr);
  EXPECT_TRUE(shows(PreviewType::PREVIEW_SOURCE, blue->GetSource(), {{80, 45}}, 0x0000FF, "source"));
  EXPECT_TRUE(shows(PreviewType::PREVIEW_SOURCE, blue->GetSource(), {{10, 45}, {150, 45}}, 0x202020, "source"))
      << "around the source";
}

TEST_F(UIProxyTest, TheCanvasKeepsItsColoursScaledAndShownOneToOne) {
  // Mid tones, which a colour conversion done once too often or too few
  // times would move by far more than the tolerance; black and white would
  // not show it. A box of RGB 40 80 5A at (100, 100), 200x100.
  constexpr uint32_t kMidTone = 0x40805A;
  ASSERT_NE(AddColourAt(collection()->current_scene(), "mid", 0xFF5A8040, 100, 100, 200, 100), nullptr);
  CreateMainPreview();
  proxy_->OnSceneCollectionLoaded();
  std::vector<uint32_t> shot;
  EXPECT_TRUE(WaitForPixel(125, 130, kMidTone, &shot)) << "scaled to the 400x300 host";
  host_.SaveCapture(shot, "mid-tone-scaled");

  // At the canvas's own size each host pixel is the canvas pixel itself:
  // the box's colour as it is, and its edges sharp.
  host_.Resize(640, 360);
  proxy_->main_preview()->OnResize();
  ASSERT_FLOAT_EQ(proxy_->main_preview()->layout().scale, 1.f);
  auto at = [&](int x, int y) { return shot[y * 640 + x]; };
  auto sharp = [&] {
    return at(100, 100) == kMidTone && at(299, 199) == kMidTone && at(99, 150) == 0 && at(300, 150) == 0 &&
           at(150, 99) == 0 && at(150, 200) == 0;
  };
  RunUntil(
      [&] {
        shot = host_.Capture();
        return shot.size() == 640u * 360u && sharp();
      },
      5000);
  ASSERT_EQ(shot.size(), 640u * 360u);
  EXPECT_TRUE(sharp()) << std::hex << "inside " << at(100, 100) << " " << at(299, 199) << ", outside " << at(99, 150)
                       << " " << at(300, 150) << " " << at(150, 99) << " " << at(150, 200);
  host_.SaveCapture(shot, "mid-tone-one-to-one");
}

TEST_F(UIProxyTest, AShadedPartShowsThePictureDimmedInItsOwnColours) {
  // The mid tone over the whole canvas; half-black blended over it keeps
  // its hue at about half its brightness.
  constexpr uint32_t kMidTone = 0x40805A;
  constexpr uint32_t kShade = 0x800B0B0B;
  constexpr uint32_t kShadedMidTone = 0x254532;
  ASSERT_NE(AddColourAt(collection()->current_scene(), "mid", 0xFF5A8040, 0, 0, 640, 360), nullptr);
  CreateMainPreview();
  proxy_->OnSceneCollectionLoaded();

  test::HostWindow host(160, 90);
  OBSPreview *preview = proxy_->CreateOBSPreview(&host, PreviewType::PREVIEW_COLIVE_CROP);
  ASSERT_NE(preview, nullptr);
  host.set_preview(preview);
  std::vector<uint32_t> shot;
  ASSERT_TRUE(WaitForPixel(host, 20, 45, kMidTone, &shot)) << "unshaded";

  // Darkened once all over the shaded left half, on either side of its
  // diagonals, and not beside it.
  preview->SetShade({gfx::Rect(0, 0, 80, 90)}, kShade);
  const std::pair<int, int> shaded[] = {{20, 45}, {20, 70}, {60, 20}, {60, 70}};
  for (const auto &[x, y] : shaded)
    EXPECT_TRUE(WaitForPixel(host, x, y, kShadedMidTone, &shot)) << "shaded at " << x << "," << y;
  EXPECT_TRUE(WaitForPixel(host, 120, 45, kMidTone, &shot)) << "beside the shade";
  host.SaveCapture(shot, "shaded-half");

  preview->SetShade({}, kShade);
  EXPECT_TRUE(WaitForPixel(host, 20, 45, kMidTone, &shot)) << "the shade taken off";
  proxy_->DestroyOBSPreview(&host);
}

TEST_F(UIProxyTest, TheSelectionShowsCroppedSidesInGreen) {
  // A blue 200x200 item at (100, 100), drawn at .625 from (62, 100) in the
  // 400x300 host; its left side is cropped by 10 source pixels.
  SceneItem *item = AddColourAt(collection()->current_scene(), "blue", 0xFFFF0000, 100, 100, 200, 200);
  ASSERT_NE(item, nullptr);
  obs_sceneitem_t *engine = static_cast<obs_proxy::SceneItemImpl *>(item)->engine_item();
  CreateMainPreview();
  proxy_->OnSceneCollectionLoaded();
  obs_sceneitem_crop crop = {10, 0, 0, 0};
  obs_sceneitem_set_crop(engine, &crop);
  item->SetSelected(true);
  EXPECT_TRUE(WaitForRowPixel(160, 60, 65, IsGreen)) << "the cropped left side";
  EXPECT_TRUE(WaitForRowPixel(160, 178, 184, IsRed)) << "the uncropped right side";
  host_.SaveCapture(shot_, "selection-cropped");

  // An item with bounds is drawn in red all round.
  vec2 bounds;
  vec2_set(&bounds, 200, 200);
  obs_sceneitem_set_bounds_type(engine, OBS_BOUNDS_SCALE_INNER);
  obs_sceneitem_set_bounds(engine, &bounds);
  EXPECT_TRUE(WaitForRowPixel(160, 60, 65, IsRed)) << "the left side with bounds";

  // A transform without area shows neither the box nor the handles.
  vec2 none;
  vec2_set(&none, 0, 0);
  obs_sceneitem_set_bounds_type(engine, OBS_BOUNDS_NONE);
  obs_sceneitem_set_scale(engine, &none);
  EXPECT_TRUE(RunUntil([&] {
    shot_ = host_.Capture();
    for (int y = 90; y < 240 && !shot_.empty(); ++y) {
      for (int x = 50; x < 200; ++x) {
        if (IsRed(shot_[y * host_.width() + x]) || IsGreen(shot_[y * host_.width() + x]))
          return false;
      }
    }
    return !shot_.empty();
  }, 5000)) << "a degenerate item draws no selection";
}

}  // namespace
}  // namespace obs_proxy_ui
