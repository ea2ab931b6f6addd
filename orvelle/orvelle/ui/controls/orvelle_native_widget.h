// The native widget the program gives its windows: Escape and the loss of
// activation trigger configurable actions (close or hide), and a display
// change keeps the window on its monitor. UI thread only.
#pragma once

#include "ui/views/widget/native_widget_gtk.h"
#include "ui/views/widget/widget.h"

class OrvelleNativeWidget : public views::NativeWidgetGtk {
 public:
  // What Escape or deactivation does while the window is visible.
  enum Action {
    kActionNone = 0,
    kActionClose = 1,
    kActionHide = 2,
  };

  explicit OrvelleNativeWidget(views::Widget* widget);

  void set_deactivate_action(int action) { deactivate_action_ = action; }
  void set_escape_action(int action) { escape_action_ = action; }
  // An AdjustWidgetPosition mode.
  void set_display_change_mode(int mode) { display_change_mode_ = mode; }

  // views::NativeWidgetGtk:
  bool PreHandleEvent(const views::NativeEvent& event) override;
  // A frame change neither replaces nor lays out the frame.
  void HandleFrameChanged() override {}

 private:
  void ApplyAction(int action);

  int deactivate_action_ = kActionNone;
  int escape_action_ = kActionClose;
  int display_change_mode_ = 2;
};

// A new widget on an OrvelleNativeWidget whose Escape does |escape_action|,
// and in |params| an opaque window for it, owned by |parent| when given.
views::Widget* CreateProgramWidget(int escape_action, views::Widget* parent, views::Widget::InitParams* params);
