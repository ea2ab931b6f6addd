/*
 * Builds the readable text of a keyboard shortcut. Modifier names come first in a fixed order,
 * then the key's name, found by code ranges and a switch. The names are fixed strings, not taken
 * from the active keyboard layout.
 */
#include "ui/base/accelerators/accelerator.h"

namespace ui {
namespace {

std::u16string KeyName(KeyboardCode key) {
  // Letter and digit key codes equal their ASCII characters, so the code itself is the text.
  if ((key >= VKEY_A && key <= VKEY_Z) || (key >= VKEY_0 && key <= VKEY_9))
    return std::u16string(1, static_cast<char16_t>(key));
  if (key >= VKEY_NUMPAD0 && key <= VKEY_NUMPAD9)
    return u"Num " + std::u16string(1, static_cast<char16_t>(u'0' + key - VKEY_NUMPAD0));
  if (key >= VKEY_F1 && key <= VKEY_F24) {
    int n = key - VKEY_F1 + 1;
    std::u16string s = u"F";
    // F12 gives n = 12, so 1 is added here and 2 below; F5 skips this step.
    if (n >= 10)
      s += static_cast<char16_t>(u'0' + n / 10);
    s += static_cast<char16_t>(u'0' + n % 10);
    return s;
  }
  switch (key) {
    case VKEY_BACK: return u"Backspace";
    case VKEY_TAB: return u"Tab";
    case VKEY_RETURN: return u"Enter";
    case VKEY_PAUSE: return u"Pause";
    case VKEY_ESCAPE: return u"Esc";
    case VKEY_SPACE: return u"Space";
    case VKEY_PRIOR: return u"PgUp";
    case VKEY_NEXT: return u"PgDn";
    case VKEY_END: return u"End";
    case VKEY_HOME: return u"Home";
    case VKEY_LEFT: return u"Left";
    case VKEY_UP: return u"Up";
    case VKEY_RIGHT: return u"Right";
    case VKEY_DOWN: return u"Down";
    case VKEY_SNAPSHOT: return u"PrtSc";
    case VKEY_INSERT: return u"Ins";
    case VKEY_DELETE: return u"Del";
    case VKEY_MULTIPLY: return u"Num *";
    case VKEY_ADD: return u"Num +";
    case VKEY_SUBTRACT: return u"Num -";
    case VKEY_DECIMAL: return u"Num .";
    case VKEY_DIVIDE: return u"Num /";
    case VKEY_OEM_1: return u";";
    // Punctuation keys are named by the unshifted character, so Shift with this one reads
    // "Shift+=".
    case VKEY_OEM_PLUS: return u"=";
    case VKEY_OEM_COMMA: return u",";
    case VKEY_OEM_MINUS: return u"-";
    case VKEY_OEM_PERIOD: return u".";
    case VKEY_OEM_2: return u"/";
    case VKEY_OEM_3: return u"`";
    case VKEY_OEM_4: return u"[";
    case VKEY_OEM_5: return u"\\";
    case VKEY_OEM_6: return u"]";
    case VKEY_OEM_7: return u"'";
    // An unlisted key has no name, so Ctrl with it reads just "Ctrl+".
    default: return std::u16string();
  }
}

}  // namespace

std::u16string Accelerator::GetShortcutText() const {
  std::u16string text;
  if (IsCtrlDown())
    text += u"Ctrl+";
  if (IsAltDown())
    text += u"Alt+";
  if (IsShiftDown())
    text += u"Shift+";
  if (IsCmdDown())
    text += u"Win+";
  return text + KeyName(key_code_);
}

}  // namespace ui
