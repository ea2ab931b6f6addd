#ifndef UI_BASE_KEYCODES_KEYBOARD_CODE_CONVERSION_GTK_H_
#define UI_BASE_KEYCODES_KEYBOARD_CODE_CONVERSION_GTK_H_

#include "ui/base/keycodes/keyboard_codes.h"

namespace ui {

// GDK keyval to virtual key, on the US layout: shifted and unshifted
// symbols give the same key ('!' and '1' are VKEY_1), keypad keys give their
// NumLock-on or -off keys. Unknown keyvals give VKEY_UNKNOWN.
KeyboardCode KeyboardCodeFromGdkKeyval(unsigned keyval);

// The unshifted keyval of a virtual key (VKEY_A gives 'a'), or with
// |shift| the shifted one ('A', '!'); 0 when there is none. Global hotkeys
// grab the key this gives.
unsigned GdkKeyvalFromKeyboardCode(KeyboardCode code, bool shift = false);

// The virtual key of a hardware key when the keyval says nothing useful
// (non-Latin layouts): looks the keycode up in the layout's first group.
KeyboardCode KeyboardCodeFromGdkHardwareKeycode(unsigned hardware_keycode);

}  // namespace ui

#endif  // UI_BASE_KEYCODES_KEYBOARD_CODE_CONVERSION_GTK_H_
