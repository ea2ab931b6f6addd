// The main window's native widget: tells the program when the main window
// is activated or deactivated, turns the window manager's close request
// into the close command (swallowed while a modal dialog blocks the
// window), keeps the window on its monitor when the displays change, and
// runs the global hotkeys as the commands they are registered under.
// UI thread only.
#pragma once

#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"

class OrvelleOBSNativeWidget : public OrvelleNativeWidget {
 public:
  // The activation message the notification carries, as a window message.
  static constexpr unsigned kActivateMessage = 0x0006;

  explicit OrvelleOBSNativeWidget(views::Widget* widget);

  // Whether |id| is one of the main window's global hotkeys.
  static bool IsHotkeyCommand(int id);

  // views::NativeWidgetGtk:
  bool PreHandleEvent(const views::NativeEvent& event) override;
  void PostHandleEvent(const views::NativeEvent& event) override;
};
