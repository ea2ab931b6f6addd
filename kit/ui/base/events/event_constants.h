#ifndef UI_BASE_EVENTS_EVENT_CONSTANTS_H_
#define UI_BASE_EVENTS_EVENT_CONSTANTS_H_

namespace ui {

// The numbers are part of the program's contract (handlers compare and
// store them), so they stay as they are.
enum EventType {
  ET_UNKNOWN = 0,
  ET_MOUSE_PRESSED = 1,
  ET_MOUSE_DRAGGED = 2,
  ET_MOUSE_RELEASED = 3,
  ET_MOUSE_MOVED = 4,
  ET_MOUSE_ENTERED = 5,
  ET_MOUSE_EXITED = 6,
  ET_KEY_PRESSED = 7,
  ET_KEY_RELEASED = 8,
  ET_MOUSEWHEEL = 9,
  ET_MOUSE_CAPTURE_CHANGED = 10,
  ET_DROP_TARGET_EVENT = 11,
};

// Event flags, passed on raw.
enum EventFlags {
  EF_NONE = 0,
  EF_CAPS_LOCK_DOWN = 1 << 0,
  EF_SHIFT_DOWN = 1 << 1,
  EF_CONTROL_DOWN = 1 << 2,
  EF_ALT_DOWN = 1 << 3,
  EF_LEFT_MOUSE_BUTTON = 1 << 4,
  EF_MIDDLE_MOUSE_BUTTON = 1 << 5,
  EF_RIGHT_MOUSE_BUTTON = 1 << 6,
  EF_COMMAND_DOWN = 1 << 7,
  EF_EXTENDED = 1 << 8,
  EF_IS_SYNTHESIZED = 1 << 9,
};

// Flags of mouse events only.
enum MouseEventFlags {
  EF_IS_DOUBLE_CLICK = 1 << 16,
  EF_IS_TRIPLE_CLICK = 1 << 17,
  EF_IS_NON_CLIENT = 1 << 18,
};

enum EventResult {
  ER_UNHANDLED = 0,
  ER_HANDLED = 1 << 0,
  ER_CONSUMED = 1 << 1,
};

}  // namespace ui

#endif  // UI_BASE_EVENTS_EVENT_CONSTANTS_H_
