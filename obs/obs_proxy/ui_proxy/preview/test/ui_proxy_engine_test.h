// A test suite against the UI proxy on the real engine: the layer's engine
// fixture with the UI proxy installed, a 640x360 canvas at the start of
// every test (or the one a suite asks for), a fresh default collection and a
// 400x300 host window.
#ifndef OBS_OBS_PROXY_UI_PROXY_PREVIEW_TEST_UI_PROXY_ENGINE_TEST_H_
#define OBS_OBS_PROXY_UI_PROXY_PREVIEW_TEST_UI_PROXY_ENGINE_TEST_H_

#include <cstdint>
#include <string>
#include <vector>

#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/test/layer_engine_test.h"
#include "obs/obs_proxy/ui_proxy/preview/test/host_window.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"

namespace obs_proxy_ui {
namespace test {

class UIProxyEngineTest : public obs_proxy::test::LayerEngineTest {
 protected:
  // |host_managed|: whether a window manager manages the host window.
  explicit UIProxyEngineTest(int canvas_width = 640, int canvas_height = 360, bool host_managed = true)
      : canvas_width_(canvas_width), canvas_height_(canvas_height), host_(400, 300, host_managed) {}

  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  static bool ResetCanvas(int width, int height);
  void CreateMainPreview();
  // Returns once the engine has applied the size.
  static obs_proxy::SceneItem *AddColour(obs_proxy::Scene *scene, const std::string &name, uint32_t abgr, int width,
                                         int height);
  // A colour box of |width| x |height| placed at (x, y) of the canvas.
  static obs_proxy::SceneItem *AddColourAt(obs_proxy::Scene *scene, const std::string &name, uint32_t abgr, float x,
                                           float y, int width, int height);
  // Waits until the host shows |expected| (RGB) at (x, y), give or take a
  // little for the colour conversion of the output.
  bool WaitForPixel(int x, int y, uint32_t expected, std::vector<uint32_t> *shot);
  // The same in |host|.
  static bool WaitForPixel(HostWindow &host, int x, int y, uint32_t expected, std::vector<uint32_t> *shot);

  const int canvas_width_;
  const int canvas_height_;
  UIProxyImpl *proxy_ = nullptr;
  HostWindow host_;
};

}  // namespace test
}  // namespace obs_proxy_ui

#endif  // OBS_OBS_PROXY_UI_PROXY_PREVIEW_TEST_UI_PROXY_ENGINE_TEST_H_
