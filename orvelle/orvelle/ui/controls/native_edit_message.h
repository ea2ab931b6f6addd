// What the native edit's window tells its view and controller: focus,
// keys, typed characters, pastes and the mouse, in the edit's own terms.
#pragma once

#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/gfx/point.h"

enum class NativeEditMessageType {
  kSetFocus,
  kKillFocus,
  // A key went down or up; |key_code| in Windows virtual-key numbering.
  kKeyDown,
  kKeyUp,
  // A key typed |character| (control characters included: Ctrl+A is 1,
  // Backspace 8, Enter 13, Escape 27).
  kChar,
  // The clipboard is about to be pasted.
  kPaste,
  kMouseMove,
  kMouseLeave,
  kLeftButtonDown,
  kLeftButtonUp,
  kRightButtonDown,
  kRightButtonUp,
};

struct NativeEditMessage {
  NativeEditMessageType type = NativeEditMessageType::kSetFocus;
  ui::KeyboardCode key_code = ui::VKEY_UNKNOWN;
  char16_t character = 0;
  // ui::EF_* flags of the modifiers held.
  int flags = 0;
  // Mouse messages: in the edit view's coordinates.
  gfx::Point location;
};
