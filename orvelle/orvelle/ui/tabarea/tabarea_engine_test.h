// A test suite for the tab area's views on the real engine: a small canvas,
// the program's resources, a notification service, a recording tab-area
// host, and one window at a time for the views under test.
#pragma once

#include <string>
#include <vector>

#include "base/notification/notification_service.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_test_host.h"
#include "orvelle/orvelle/ui/testing/views_engine_test.h"
#include "ui/base/events/event.h"
#include "ui/gfx/rect.h"

namespace views {
class Widget;
class WidgetDelegateView;
}  // namespace views

namespace tabarea {
namespace test {

ui::MouseEvent Mouse(ui::EventType type, int x, int y, int flags = ui::EF_LEFT_MOUSE_BUTTON);

class TabAreaEngineTest : public ViewsEngineTest {
 protected:
  TabAreaEngineTest() : ViewsEngineTest(320, 180) {}

  void TearDown() override;

  // Shows |contents| in a frameless window at |bounds|, then attaches the
  // collection so that the views hear it announced.
  views::Widget* ShowInWindow(views::WidgetDelegateView* contents, const gfx::Rect& bounds);
  // Keeps what the test window shows as $ORVELLE_TEST_ARTIFACTS/<name>.png.
  void SaveScreenshot(const std::string& name);

  NotificationService notifications_;
  TestTabAreaHost host_;
  views::Widget* widget_ = nullptr;
};

}  // namespace test
}  // namespace tabarea
