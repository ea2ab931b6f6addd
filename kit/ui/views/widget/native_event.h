#ifndef UI_VIEWS_WIDGET_NATIVE_EVENT_H_
#define UI_VIEWS_WIDGET_NATIVE_EVENT_H_

#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/gfx/point.h"

typedef union _GdkEvent GdkEvent;

namespace ui {
class MouseEvent;
}

namespace views {

// What happened to a window, offered to NativeWidgetGtk::PreHandleEvent
// before the kit acts on it and to PostHandleEvent after. These take the
// place of the window messages the views were written against.
struct NativeEvent {
  enum Type {
    kActivate,
    kDeactivate,
    kKeyPressed,
    kKeyReleased,
    kShown,
    kHidden,
    // The monitors changed (a monitor came or went, or a work area moved).
    kDisplayChanged,
    // The top-level windows were restacked (by the window manager, or by
    // the program raising this window).
    kStackingChanged,
    // A compositing manager started or stopped on the screen.
    kCompositingChanged,
    // The session is ending: the program should shut down in order.
    kSessionEnding,
    // The user asked to close the window (title bar button, Alt+F4).
    kCloseRequest,
    kMinimize,
    kMaximize,
    kRestore,
    kMove,
    kEnableChanged,
    kDestroy,
    // A registered global hotkey (|hotkey_id|) was pressed.
    kHotKey,
    // A mouse button went down on a disabled window (one a modal child
    // blocks): the modal child should call attention to itself.
    kBlockedClick,
    // The mouse in the window's client area (|mouse_event|, in window
    // coordinates), before the views see it. Taking one keeps it from them.
    kMousePressed,
    kMouseReleased,
    kMouseMoved,
    kMouseDragged,
    kMouseExited,
  };

  explicit NativeEvent(Type type) : type(type) {}

  Type type;
  // The GDK event behind it, when there is one; valid during the call.
  const GdkEvent* gdk_event = nullptr;
  ui::KeyboardCode key_code = ui::VKEY_UNKNOWN;
  // EF_* flags (modifiers, the mouse button of a blocked click).
  int flags = 0;
  // kEnableChanged: the new state.
  bool enabled = true;
  int hotkey_id = 0;
  // Screen coordinates of mouse events; the window origin for kMove.
  gfx::Point location;
  // The kMouse* events: the event as the views get it; valid during the call.
  const ui::MouseEvent* mouse_event = nullptr;
};

}  // namespace views

#endif  // UI_VIEWS_WIDGET_NATIVE_EVENT_H_
