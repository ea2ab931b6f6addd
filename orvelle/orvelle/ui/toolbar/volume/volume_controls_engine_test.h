// Test support for the volume controls on the real engine: GTK and the
// resource packs, the UI proxy with its main preview, and a default
// collection attached once its two audio controllers are up.
#pragma once

#include <string>

#include "obs/obs_proxy/ui_proxy/preview/test/ui_proxy_engine_test.h"
#include "ui/gfx/skia/SkColor.h"

namespace views {
class Widget;
}  // namespace views

class VolumeControlsEngineTest : public obs_proxy_ui::test::UIProxyEngineTest {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  // Attaches the core proxy's current collection to the UI proxy.
  void AttachCollection();

  // Lets GTK map and paint pending windows.
  static void PumpGtk(int duration_ms);
  // Grabs what |widget|'s window shows on the display, keeps it as
  // $ORVELLE_TEST_ARTIFACTS/<name>.png when that is set, and gives the
  // colour at |x|, |y| of the window (0 when the grab failed).
  static SkColor GrabWindow(views::Widget* widget, const std::string& name, int x, int y);
};
