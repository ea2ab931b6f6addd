/*
 * Translates stored Windows-style hotkey values into X terms, keys and modifiers separately.
 * Contiguous key ranges are mapped by offset and the remaining keys through a table.
 */
#include "orvelle/orvelle/hotkey_keysyms.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace orvelle {

namespace {

struct KeyMapping {
  unsigned virtual_key;
  unsigned long keysym;
};

// Keys outside the letter, digit, function and numpad ranges (US layout
// for the OEM keys).
constexpr KeyMapping kNamedKeys[] = {
    {0x08, XK_BackSpace}, {0x09, XK_Tab},       {0x0D, XK_Return},     {0x13, XK_Pause},
    {0x14, XK_Caps_Lock}, {0x1B, XK_Escape},    {0x20, XK_space},      {0x21, XK_Prior},
    {0x22, XK_Next},      {0x23, XK_End},       {0x24, XK_Home},       {0x25, XK_Left},
    {0x26, XK_Up},        {0x27, XK_Right},     {0x28, XK_Down},       {0x2C, XK_Print},
    {0x2D, XK_Insert},    {0x2E, XK_Delete},    {0x6A, XK_KP_Multiply}, {0x6B, XK_KP_Add},
    {0x6D, XK_KP_Subtract}, {0x6E, XK_KP_Decimal}, {0x6F, XK_KP_Divide}, {0x90, XK_Num_Lock},
    {0x91, XK_Scroll_Lock}, {0xBA, XK_semicolon}, {0xBB, XK_equal},    {0xBC, XK_comma},
    {0xBD, XK_minus},     {0xBE, XK_period},    {0xBF, XK_slash},      {0xC0, XK_grave},
    {0xDB, XK_bracketleft}, {0xDC, XK_backslash}, {0xDD, XK_bracketright}, {0xDE, XK_apostrophe},
};

}  // namespace

unsigned long KeysymForVirtualKey(unsigned virtual_key) {
  if (virtual_key >= '0' && virtual_key <= '9')
    return XK_0 + (virtual_key - '0');
  // Letters map to the lowercase keysyms, so 'M' gives XK_m; Shift is carried only by the modifier
  // mask.
  if (virtual_key >= 'A' && virtual_key <= 'Z')
    return XK_a + (virtual_key - 'A');
  if (virtual_key >= 0x60 && virtual_key <= 0x69)  // VK_NUMPAD0..9
    return XK_KP_0 + (virtual_key - 0x60);
  // The keysyms are consecutive too, so 0x76 is XK_F1 + 6, which is XK_F7.
  if (virtual_key >= 0x70 && virtual_key <= 0x87)  // VK_F1..F24
    return XK_F1 + (virtual_key - 0x70);
  for (const KeyMapping& mapping : kNamedKeys) {
    if (mapping.virtual_key == virtual_key)
      return mapping.keysym;
  }
  // Register relies on this value to reject the key before asking X for a keycode.
  return NoSymbol;
}

// The bits must be translated one by one because the same numbers mean other things in X: flag 4
// is Shift here but ControlMask there. Ctrl+Shift, 0x6, becomes ControlMask | ShiftMask, 0x5. Bits
// this sets must also be in the registrar's state mask, or presses would not match.
unsigned XModifiersForHotkey(unsigned modifiers) {
  unsigned mask = 0;
  if (modifiers & kHotkeyModAlt)
    mask |= Mod1Mask;
  if (modifiers & kHotkeyModControl)
    mask |= ControlMask;
  if (modifiers & kHotkeyModShift)
    mask |= ShiftMask;
  if (modifiers & kHotkeyModWin)
    mask |= Mod4Mask;
  return mask;
}

}  // namespace orvelle
