#ifndef UI_BASE_ACCELERATORS_ACCELERATOR_H_
#define UI_BASE_ACCELERATORS_ACCELERATOR_H_

#include <string>

#include "ui/base/events/event_constants.h"
#include "ui/base/keycodes/keyboard_codes.h"

namespace ui {

// A key with modifiers (EF_SHIFT_DOWN, EF_CONTROL_DOWN, EF_ALT_DOWN,
// EF_COMMAND_DOWN) that triggers an action, on press or on release.
class Accelerator {
 public:
  Accelerator() = default;
  Accelerator(KeyboardCode key_code, int modifiers)
      : key_code_(key_code), modifiers_(modifiers & kModifierMask) {}

  KeyboardCode key_code() const { return key_code_; }
  int modifiers() const { return modifiers_; }
  EventType type() const { return type_; }
  void set_type(EventType type) { type_ = type; }

  bool IsShiftDown() const { return modifiers_ & EF_SHIFT_DOWN; }
  bool IsCtrlDown() const { return modifiers_ & EF_CONTROL_DOWN; }
  bool IsAltDown() const { return modifiers_ & EF_ALT_DOWN; }
  bool IsCmdDown() const { return modifiers_ & EF_COMMAND_DOWN; }

  // "Ctrl+Shift+A", "Alt+F4", "Esc".
  std::u16string GetShortcutText() const;

  bool operator==(const Accelerator& o) const {
    return key_code_ == o.key_code_ && modifiers_ == o.modifiers_ && type_ == o.type_;
  }
  bool operator!=(const Accelerator& o) const { return !(*this == o); }
  bool operator<(const Accelerator& o) const {
    if (key_code_ != o.key_code_)
      return key_code_ < o.key_code_;
    if (type_ != o.type_)
      return type_ < o.type_;
    return modifiers_ < o.modifiers_;
  }

  static constexpr int kModifierMask =
      EF_SHIFT_DOWN | EF_CONTROL_DOWN | EF_ALT_DOWN | EF_COMMAND_DOWN;

 private:
  KeyboardCode key_code_ = VKEY_UNKNOWN;
  int modifiers_ = 0;
  EventType type_ = ET_KEY_PRESSED;
};

// What an accelerator triggers.
class AcceleratorTarget {
 public:
  virtual ~AcceleratorTarget() = default;
  // True when it acted on the accelerator.
  virtual bool AcceleratorPressed(const Accelerator& accelerator) = 0;
  // False while the target does not want accelerators (hidden, disabled).
  virtual bool CanHandleAccelerators() const = 0;
};

}  // namespace ui

#endif  // UI_BASE_ACCELERATORS_ACCELERATOR_H_
