#include "orvelle/orvelle/ui/kessamo/main_view/orvelle_obs_native_widget.h"

#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/orvelle_notifications.h"

namespace {

// Centre on the work area, or its corner where the window does not fit.
constexpr int kCentreOnWorkArea = 1;

void NotifyActivation(bool active) {
  orvelle::MainWindowActivateDetails details;
  details.message = OrvelleOBSNativeWidget::kActivateMessage;
  details.wparam = active ? 1 : 0;
  orvelle::Notify<orvelle::NOTIFICATION_MAIN_WINDOW_ACTIVATE>(&details);
}

}  // namespace

OrvelleOBSNativeWidget::OrvelleOBSNativeWidget(views::Widget* widget) : OrvelleNativeWidget(widget) {
  // Escape belongs to the preview and the controls, never closes the main window.
  set_escape_action(kActionNone);
  set_display_change_mode(kCentreOnWorkArea);
}

// static
bool OrvelleOBSNativeWidget::IsHotkeyCommand(int id) {
  return id >= IDC_TOGGLE_MIC_MUTE && id <= IDC_CLEAR_DANMAKU_TTS_QUEUE;
}

bool OrvelleOBSNativeWidget::PreHandleEvent(const views::NativeEvent& event) {
  switch (event.type) {
    case views::NativeEvent::kActivate:
    case views::NativeEvent::kDeactivate:
      NotifyActivation(event.type == views::NativeEvent::kActivate);
      break;
    case views::NativeEvent::kCloseRequest:
      // A modal dialog over the window answers first; its own close is the way out.
      if (IsEnabled())
        orvelle::ExecuteApplicationCommand(IDC_CLOSE_MAIN_WINDOW);
      return true;
    default:
      break;
  }
  return OrvelleNativeWidget::PreHandleEvent(event);
}

void OrvelleOBSNativeWidget::PostHandleEvent(const views::NativeEvent& event) {
  OrvelleNativeWidget::PostHandleEvent(event);
  if (event.type == views::NativeEvent::kHotKey && IsHotkeyCommand(event.hotkey_id))
    orvelle::ExecuteApplicationCommand(event.hotkey_id);
}
