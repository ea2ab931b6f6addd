// The menu's windows on GTK: every pointer and key event of a menu window is
// handed to the running controller through the widgets' "event" signal,
// which GTK emits before the specific handlers of the native widget.
#include "ui/views/controls/menu/menu_host.h"

#include <gtk/gtk.h>

#include "ui/views/controls/menu/menu_controller.h"
#include "ui/views/controls/menu/menu_scroll_view_container.h"
#include "ui/views/controls/menu/submenu_view.h"
#include "ui/views/widget/native_widget_gtk.h"
#include "ui/views/widget/widget.h"

namespace views {
namespace {

// Returning TRUE from an "event" handler makes GTK drop the event, so the widget's own handlers
// see it only when the controller declines it or no menu runs.
gboolean OnMenuEvent(GtkWidget*, GdkEvent* event, gpointer) {
  MenuController* controller = MenuController::GetActiveInstance();
  return controller && controller->OnGdkEvent(event);
}

}  // namespace

MenuHost::MenuHost(SubmenuView* submenu) : submenu_(submenu) {}

MenuHost::~MenuHost() {
  // The handlers go before the widget does, so that tearing it down sends no events to the
  // controller. The match is by function and data, so the null data here must equal that given in
  // Show.
  if (widget_ && widget_->native_widget() && widget_->native_widget()->window()) {
    g_signal_handlers_disconnect_by_func(widget_->native_widget()->window(),
                                         reinterpret_cast<gpointer>(OnMenuEvent), nullptr);
    g_signal_handlers_disconnect_by_func(widget_->native_widget()->drawing_area(),
                                         reinterpret_cast<gpointer>(OnMenuEvent), nullptr);
  }
  widget_.reset();
}

void MenuHost::Show(Widget* parent, const gfx::Rect& bounds) {
  // The window is made on the first Show and reused by later ones, so |parent| counts only the
  // first time.
  if (!widget_) {
    widget_ = std::make_unique<Widget>();
    Widget::InitParams params(Widget::InitParams::TYPE_MENU);
    params.ownership = Widget::InitParams::WIDGET_OWNS_NATIVE_WIDGET;
    // The menu must not take activation from the owner's window; its keys come through the
    // controller's grab.
    params.can_activate = false;
    params.bounds = bounds;
    params.parent = parent ? parent->GetNativeView() : nullptr;
    widget_->Init(params);
    widget_->SetContentsView(submenu_->GetScrollViewContainer());
    NativeWidgetGtk* native = widget_->native_widget();
    g_signal_connect(native->window(), "event", G_CALLBACK(OnMenuEvent), nullptr);
    g_signal_connect(native->drawing_area(), "event", G_CALLBACK(OnMenuEvent), nullptr);
  }
  // Needed for a reused window, which still has its old bounds, and also lays out the contents of
  // a new one.
  SetBounds(bounds);
  widget_->ShowInactive();
}

void MenuHost::SetBounds(const gfx::Rect& bounds) {
  // There is nothing to move before the first Show.
  if (!widget_)
    return;
  widget_->SetBounds(bounds);
  submenu_->GetScrollViewContainer()->Layout();
}

}  // namespace views
