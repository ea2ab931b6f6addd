#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"

#include <gtk/gtk.h>

#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/views/widget/widget.h"

OrvelleNativeWidget::OrvelleNativeWidget(views::Widget* widget) : views::NativeWidgetGtk(widget) {}

// The window messages these stood for: WM_ACTIVATE with WA_INACTIVE is
// kDeactivate, WM_KEYDOWN kKeyPressed, WM_SHOWWINDOW kShown and
// WM_DISPLAYCHANGE kDisplayChanged. The default handling always runs.
bool OrvelleNativeWidget::PreHandleEvent(const views::NativeEvent& event) {
  views::Widget* widget = GetWidget();
  switch (event.type) {
    case views::NativeEvent::kDeactivate:
      ApplyAction(deactivate_action_);
      break;
    case views::NativeEvent::kKeyPressed:
      if (event.key_code == ui::VKEY_ESCAPE)
        ApplyAction(escape_action_);
      break;
    case views::NativeEvent::kShown:
      if (widget->IsMinimized())
        widget->Restore();
      widget->StackAtTop();
      // A window shown inactive (the comment overlay beside the main
      // window) must not take the keyboard from the window the streamer
      // types in.
      if (gtk_window_get_focus_on_map(widget->GetNativeWindow()))
        widget->Activate();
      break;
    case views::NativeEvent::kDisplayChanged:
      AdjustWidgetPosition(widget, display_change_mode_);
      break;
    default:
      break;
  }
  return false;
}

void OrvelleNativeWidget::ApplyAction(int action) {
  views::Widget* widget = GetWidget();
  if (!widget->IsVisible())
    return;
  if (action == kActionClose)
    widget->Close();
  else if (action == kActionHide)
    widget->Hide();
}

views::Widget* CreateProgramWidget(int escape_action, views::Widget* parent, views::Widget::InitParams* params) {
  auto* widget = new views::Widget;
  auto* native_widget = new OrvelleNativeWidget(widget);
  native_widget->set_escape_action(escape_action);
  params->native_widget = native_widget;
  params->opacity = views::Widget::InitParams::OPAQUE_WINDOW;
  if (parent)
    params->parent = parent->GetNativeView();
  return widget;
}
