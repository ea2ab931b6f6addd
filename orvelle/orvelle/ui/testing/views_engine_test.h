// A test suite for the program's views on the real engine under the test
// display: GTK and the program's resource packs for the whole suite, the UI
// proxy's engine fixture, and the UI loop run together with GTK's own
// sources, so that windows map and paint while a test waits.
#pragma once

#include <functional>
#include <string>

#include "obs/obs_proxy/ui_proxy/preview/test/ui_proxy_engine_test.h"
#include "ui/gfx/skia/SkColor.h"

namespace views {
class Widget;
}  // namespace views

class ViewsEngineTest : public obs_proxy_ui::test::UIProxyEngineTest {
 protected:
  using UIProxyEngineTest::UIProxyEngineTest;

  static void SetUpTestSuite();
  static void TearDownTestSuite();

  // Runs the engine's tasks and GTK's own sources until |done| holds or
  // |timeout_ms| passed; whether it held.
  static bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 3000);
  // The same for |ms|.
  static void Pump(int ms = 60);
  // Grabs what |widget|'s window shows on the display, keeps it as
  // $ORVELLE_TEST_ARTIFACTS/<name>.png when that is set, and gives the
  // colour at |x|, |y| of the window (0 when the grab failed or the point
  // lies outside).
  static SkColor GrabWindow(views::Widget* widget, const std::string& name, int x = -1, int y = -1);
};
