/*
 * Prepares the UI proxy, the canvas and a default scene collection for each test, and offers
 * helpers that add colour boxes and wait for pixels. The suite step registers the proxy's factory,
 * and SetUp then fetches the instance. A test creates its main preview itself, and TearDown
 * destroys whatever preview the host holds. The engine works on its own frames, so the helpers
 * poll through RunUntil instead of expecting a change at once.
 */
#include "obs/obs_proxy/ui_proxy/preview/test/ui_proxy_engine_test.h"

#include <obs.h>

#include <cstdlib>

#include "obs/obs_proxy/core_proxy/scene_collection/scene_item_impl.h"

namespace obs_proxy_ui {
namespace test {
namespace {

// The display is shared by the engine's graphics thread and the test.
const bool kXThreadsReady = [] {
  // Runs during static initialisation, ahead of main and so before a fixture opens its display.
  HostWindow::InitThreads();
  return true;
}();

// Each colour byte may differ by up to 12, and the top byte is ignored: 0x4080C0 matches 0x4A80C0
// (red differs by 10) but not 0x4D80C0 (by 13).
bool NearColour(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > 12 || d < -12)
      return false;
  }
  return true;
}

}  // namespace

void UIProxyEngineTest::SetUpTestSuite() {
  // Run by hand, the binary still finds our engine module in its own tree.
  setenv("ORVELLE_BUILD_DIR", ORVELLE_TEST_BUILD_DIR, 0);
  UIProxyImpl::Install();
  LayerEngineTest::SetUpTestSuite();
}

void UIProxyEngineTest::SetUp() {
  LayerEngineTest::SetUp();
  // A failed ASSERT in the base SetUp returns only from that function, so the failure has to be
  // looked for here.
  if (HasFatalFailure())
    return;
  ASSERT_NE(obs_source_get_display_name("wasapi_input_capture"), nullptr) << "our engine module did not load";
  proxy_ = UIProxyImpl::GetInstance();
  ASSERT_NE(proxy_, nullptr);
  ASSERT_TRUE(host_.ok());
  // Every test starts on the suite's canvas, whatever the one before left.
  obs_video_info video{};
  const bool other_canvas =
      obs_get_video_info(&video) && (video.base_width != static_cast<uint32_t>(canvas_width_) ||
                                     video.base_height != static_cast<uint32_t>(canvas_height_));
  if (other_canvas) {
    ASSERT_TRUE(ResetCanvas(canvas_width_, canvas_height_));
  }
  core()->CreateDefaultSceneCollection();
}

void UIProxyEngineTest::TearDown() {
  // The preview uses the host as its delegate, so it is destroyed while host_ still exists. proxy_
  // is null if SetUp stopped early.
  if (proxy_ && host_.GetOBSPreview())
    proxy_->DestroyOBSPreview(&host_);
}

bool UIProxyEngineTest::ResetCanvas(int width, int height) {
  delegate()->prefs().Set("core.video.output_cx", width);
  delegate()->prefs().Set("core.video.output_cy", height);
  return core()->ResetVideo();
}

void UIProxyEngineTest::CreateMainPreview() {
  host_.set_preview(proxy_->CreateOBSPreview(&host_, PreviewType::PREVIEW_MAIN));
}

obs_proxy::SceneItem *UIProxyEngineTest::AddColour(obs_proxy::Scene *scene, const std::string &name, uint32_t abgr,
                                                   int width, int height) {
  obs_proxy::SceneItem *item = scene->AddItem(obs_proxy::SceneItemType::ColorSource, name, true);
  if (!item)
    return nullptr;
  // Red is in the low byte here but in the high one in a capture: 0xFF4080C0 is to be expected on
  // screen as 0xC08040.
  item->GetPropertyValues().SetInt("color", abgr);
  item->GetPropertyValues().SetInt("width", width);
  item->GetPropertyValues().SetInt("height", height);
  item->Update();
  // The engine applies settings of a video source on its next frame.
  obs_source_t *source = item->GetSource();
  RunUntil([&] {
    return obs_source_get_base_width(source) == static_cast<uint32_t>(width) &&
           obs_source_get_base_height(source) == static_cast<uint32_t>(height);
  });
  return item;
}

obs_proxy::SceneItem *UIProxyEngineTest::AddColourAt(obs_proxy::Scene *scene, const std::string &name,
                                                     uint32_t abgr, float x, float y, int width, int height) {
  obs_proxy::SceneItem *item = AddColour(scene, name, abgr, width, height);
  if (!item)
    return nullptr;
  vec2 pos;
  vec2_set(&pos, x, y);
  obs_sceneitem_set_pos(static_cast<obs_proxy::SceneItemImpl *>(item)->engine_item(), &pos);
  return item;
}

bool UIProxyEngineTest::WaitForPixel(int x, int y, uint32_t expected, std::vector<uint32_t> *shot) {
  return WaitForPixel(host_, x, y, expected, shot);
}

// static
bool UIProxyEngineTest::WaitForPixel(HostWindow &host, int x, int y, uint32_t expected, std::vector<uint32_t> *shot) {
  // Every try overwrites the shot, so the caller is left with the last capture even when the wait
  // fails. The test for an empty capture has to precede the indexing.
  return RunUntil(
      [&] {
        *shot = host.Capture();
        return !shot->empty() && NearColour((*shot)[y * host.width() + x], expected);
      },
      5000);
}

}  // namespace test
}  // namespace obs_proxy_ui
