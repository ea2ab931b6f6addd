/*
 * Shows the views under test in one window and takes them down in a fixed order: the window closes
 * and Pump runs before the base class tears down, so the views go while what the base set up is
 * still there.
 */
#include "orvelle/orvelle/ui/tabarea/tabarea_engine_test.h"

#include <string>

#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_delegate.h"

namespace tabarea {
namespace test {

ui::MouseEvent Mouse(ui::EventType type, int x, int y, int flags) {
  return ui::MouseEvent(type, gfx::Point(x, y), gfx::Point(x, y), flags);
}

void TabAreaEngineTest::TearDown() {
  // Null when the test never called ShowInWindow.
  if (widget_)
    widget_->CloseNow();
  widget_ = nullptr;
  Pump();
  UIProxyEngineTest::TearDown();
}

views::Widget* TabAreaEngineTest::ShowInWindow(views::WidgetDelegateView* contents, const gfx::Rect& bounds) {
  widget_ = new views::Widget;
  views::Widget::InitParams params(views::Widget::InitParams::TYPE_WINDOW_FRAMELESS);
  params.delegate = contents;
  params.bounds = bounds;
  widget_->Init(params);
  widget_->Show();
  CreateMainPreview();
  proxy_->OnSceneCollectionLoaded();
  Pump();
  return widget_;
}

void TabAreaEngineTest::SaveScreenshot(const std::string& name) {
  GrabWindow(widget_, name);
}

}  // namespace test
}  // namespace tabarea
