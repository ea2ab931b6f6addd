// Keyvals are GDK's (X keysyms); the table follows the US layout.
#include "ui/base/keycodes/keyboard_code_conversion_gtk.h"

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>

#include <iterator>

namespace ui {
namespace {

// Both tables are searched from the top by either field. Many keyvals may share one code, but a
// keyval listed twice would yield the code of its first row only.
struct KeyvalPair {
  unsigned keyval;
  KeyboardCode code;
};

// Keys whose keyval is not a letter or digit. The first keyval listed for
// a code is the one GdkKeyvalFromKeyboardCode gives back.
constexpr KeyvalPair kSpecialKeys[] = {
    {GDK_KEY_BackSpace, VKEY_BACK},
    {GDK_KEY_Tab, VKEY_TAB},
    {GDK_KEY_ISO_Left_Tab, VKEY_TAB},
    {GDK_KEY_KP_Tab, VKEY_TAB},
    {GDK_KEY_Clear, VKEY_CLEAR},
    {GDK_KEY_KP_Begin, VKEY_CLEAR},
    {GDK_KEY_Return, VKEY_RETURN},
    {GDK_KEY_KP_Enter, VKEY_RETURN},
    {GDK_KEY_ISO_Enter, VKEY_RETURN},
    {GDK_KEY_Shift_L, VKEY_SHIFT},
    {GDK_KEY_Shift_R, VKEY_SHIFT},
    {GDK_KEY_Control_L, VKEY_CONTROL},
    {GDK_KEY_Control_R, VKEY_CONTROL},
    {GDK_KEY_Alt_L, VKEY_MENU},
    {GDK_KEY_Alt_R, VKEY_MENU},
    {GDK_KEY_Meta_L, VKEY_MENU},
    {GDK_KEY_Meta_R, VKEY_MENU},
    {GDK_KEY_ISO_Level3_Shift, VKEY_MENU},
    {GDK_KEY_Pause, VKEY_PAUSE},
    {GDK_KEY_Caps_Lock, VKEY_CAPITAL},
    {GDK_KEY_Escape, VKEY_ESCAPE},
    {GDK_KEY_space, VKEY_SPACE},
    {GDK_KEY_KP_Space, VKEY_SPACE},
    {GDK_KEY_Page_Up, VKEY_PRIOR},
    {GDK_KEY_KP_Page_Up, VKEY_PRIOR},
    {GDK_KEY_Page_Down, VKEY_NEXT},
    {GDK_KEY_KP_Page_Down, VKEY_NEXT},
    {GDK_KEY_End, VKEY_END},
    {GDK_KEY_KP_End, VKEY_END},
    {GDK_KEY_Home, VKEY_HOME},
    {GDK_KEY_KP_Home, VKEY_HOME},
    {GDK_KEY_Left, VKEY_LEFT},
    {GDK_KEY_KP_Left, VKEY_LEFT},
    {GDK_KEY_Up, VKEY_UP},
    {GDK_KEY_KP_Up, VKEY_UP},
    {GDK_KEY_Right, VKEY_RIGHT},
    {GDK_KEY_KP_Right, VKEY_RIGHT},
    {GDK_KEY_Down, VKEY_DOWN},
    {GDK_KEY_KP_Down, VKEY_DOWN},
    {GDK_KEY_Select, VKEY_SELECT},
    {GDK_KEY_Print, VKEY_SNAPSHOT},
    {GDK_KEY_Execute, VKEY_EXECUTE},
    {GDK_KEY_Insert, VKEY_INSERT},
    {GDK_KEY_KP_Insert, VKEY_INSERT},
    {GDK_KEY_Delete, VKEY_DELETE},
    {GDK_KEY_KP_Delete, VKEY_DELETE},
    {GDK_KEY_Help, VKEY_HELP},
    {GDK_KEY_Super_L, VKEY_LWIN},
    {GDK_KEY_Super_R, VKEY_RWIN},
    {GDK_KEY_Menu, VKEY_APPS},
    {GDK_KEY_KP_Multiply, VKEY_MULTIPLY},
    {GDK_KEY_KP_Add, VKEY_ADD},
    {GDK_KEY_KP_Separator, VKEY_SEPARATOR},
    {GDK_KEY_KP_Subtract, VKEY_SUBTRACT},
    {GDK_KEY_KP_Decimal, VKEY_DECIMAL},
    {GDK_KEY_KP_Divide, VKEY_DIVIDE},
    {GDK_KEY_Num_Lock, VKEY_NUMLOCK},
    {GDK_KEY_Scroll_Lock, VKEY_SCROLL},
    {GDK_KEY_semicolon, VKEY_OEM_1},
    {GDK_KEY_colon, VKEY_OEM_1},
    {GDK_KEY_equal, VKEY_OEM_PLUS},
    {GDK_KEY_plus, VKEY_OEM_PLUS},
    {GDK_KEY_comma, VKEY_OEM_COMMA},
    {GDK_KEY_less, VKEY_OEM_COMMA},
    {GDK_KEY_minus, VKEY_OEM_MINUS},
    {GDK_KEY_underscore, VKEY_OEM_MINUS},
    {GDK_KEY_period, VKEY_OEM_PERIOD},
    {GDK_KEY_greater, VKEY_OEM_PERIOD},
    {GDK_KEY_slash, VKEY_OEM_2},
    {GDK_KEY_question, VKEY_OEM_2},
    {GDK_KEY_grave, VKEY_OEM_3},
    {GDK_KEY_asciitilde, VKEY_OEM_3},
    {GDK_KEY_bracketleft, VKEY_OEM_4},
    {GDK_KEY_braceleft, VKEY_OEM_4},
    {GDK_KEY_backslash, VKEY_OEM_5},
    {GDK_KEY_bar, VKEY_OEM_5},
    {GDK_KEY_bracketright, VKEY_OEM_6},
    {GDK_KEY_braceright, VKEY_OEM_6},
    {GDK_KEY_apostrophe, VKEY_OEM_7},
    {GDK_KEY_quotedbl, VKEY_OEM_7},
    {GDK_KEY_AudioMute, VKEY_VOLUME_MUTE},
    {GDK_KEY_AudioLowerVolume, VKEY_VOLUME_DOWN},
    {GDK_KEY_AudioRaiseVolume, VKEY_VOLUME_UP},
    {GDK_KEY_AudioNext, VKEY_MEDIA_NEXT_TRACK},
    {GDK_KEY_AudioPrev, VKEY_MEDIA_PREV_TRACK},
    {GDK_KEY_AudioStop, VKEY_MEDIA_STOP},
    {GDK_KEY_AudioPlay, VKEY_MEDIA_PLAY_PAUSE},
    {GDK_KEY_Back, VKEY_BROWSER_BACK},
    {GDK_KEY_Forward, VKEY_BROWSER_FORWARD},
    {GDK_KEY_Refresh, VKEY_BROWSER_REFRESH},
    {GDK_KEY_Stop, VKEY_BROWSER_STOP},
    {GDK_KEY_Search, VKEY_BROWSER_SEARCH},
    {GDK_KEY_Favorites, VKEY_BROWSER_FAVORITES},
    {GDK_KEY_HomePage, VKEY_BROWSER_HOME},
    {GDK_KEY_Mail, VKEY_MEDIA_LAUNCH_MAIL},
    {GDK_KEY_Sleep, VKEY_SLEEP},
};

// The US layout's digit row: keyvals of Shift+0 .. Shift+9.
constexpr unsigned kShiftedDigits[] = {
    GDK_KEY_parenright, GDK_KEY_exclam,    GDK_KEY_at,         GDK_KEY_numbersign,
    GDK_KEY_dollar,     GDK_KEY_percent,   GDK_KEY_asciicircum, GDK_KEY_ampersand,
    GDK_KEY_asterisk,   GDK_KEY_parenleft};

// Shifted keyvals for the OEM keys, in the order of the unshifted ones.
constexpr KeyvalPair kShiftedOem[] = {
    {GDK_KEY_colon, VKEY_OEM_1},      {GDK_KEY_plus, VKEY_OEM_PLUS},
    {GDK_KEY_less, VKEY_OEM_COMMA},   {GDK_KEY_underscore, VKEY_OEM_MINUS},
    {GDK_KEY_greater, VKEY_OEM_PERIOD}, {GDK_KEY_question, VKEY_OEM_2},
    {GDK_KEY_asciitilde, VKEY_OEM_3}, {GDK_KEY_braceleft, VKEY_OEM_4},
    {GDK_KEY_bar, VKEY_OEM_5},        {GDK_KEY_braceright, VKEY_OEM_6},
    {GDK_KEY_quotedbl, VKEY_OEM_7},
};

}  // namespace

// Runs of consecutive keyvals are mapped by their distance from the first one, everything else by
// searching a table. The ranges and tables share no keyval, so the order of the tests does not
// affect the result.
KeyboardCode KeyboardCodeFromGdkKeyval(unsigned keyval) {
  // GDK_KEY_c lies 2 past GDK_KEY_a and so gives VKEY_A + 2, which is VKEY_C. The next test does
  // the same for capitals, so the case of the letter is lost here.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
    return static_cast<KeyboardCode>(VKEY_A + (keyval - GDK_KEY_a));
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
    return static_cast<KeyboardCode>(VKEY_A + (keyval - GDK_KEY_A));
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
    return static_cast<KeyboardCode>(VKEY_0 + (keyval - GDK_KEY_0));
  // The position in kShiftedDigits is the digit itself: GDK_KEY_exclam sits at index 1 and gives
  // VKEY_1, GDK_KEY_parenright at index 0 gives VKEY_0. Reordering that array would break both
  // directions.
  for (unsigned i = 0; i < std::size(kShiftedDigits); ++i)
    if (kShiftedDigits[i] == keyval)
      return static_cast<KeyboardCode>(VKEY_0 + i);
  // These arrive with NumLock on. With it off, the same keys send keyvals such as GDK_KEY_KP_Home,
  // which kSpecialKeys turns into VKEY_HOME.
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
    return static_cast<KeyboardCode>(VKEY_NUMPAD0 + (keyval - GDK_KEY_KP_0));
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24)
    return static_cast<KeyboardCode>(VKEY_F1 + (keyval - GDK_KEY_F1));
  for (const KeyvalPair& pair : kSpecialKeys)
    if (pair.keyval == keyval)
      return pair.code;
  return VKEY_UNKNOWN;
}

// Reverses KeyboardCodeFromGdkKeyval as far as possible: where several keyvals share a code, one
// has to be chosen, so KP_Enter goes in and Return comes out.
unsigned GdkKeyvalFromKeyboardCode(KeyboardCode code, bool shift) {
  if (code >= VKEY_A && code <= VKEY_Z)
    return (shift ? GDK_KEY_A : GDK_KEY_a) + (code - VKEY_A);
  if (code >= VKEY_0 && code <= VKEY_9)
    return shift ? kShiftedDigits[code - VKEY_0] : GDK_KEY_0 + (code - VKEY_0);
  // |shift| is ignored for keypad digits and function keys, which give the same keyval either way.
  if (code >= VKEY_NUMPAD0 && code <= VKEY_NUMPAD9)
    return GDK_KEY_KP_0 + (code - VKEY_NUMPAD0);
  if (code >= VKEY_F1 && code <= VKEY_F24)
    return GDK_KEY_F1 + (code - VKEY_F1);
  // kSpecialKeys lists only the modifiers without a side, so the left and right codes need these
  // tests or they would end up as 0.
  if (code == VKEY_LSHIFT || code == VKEY_RSHIFT)
    return code == VKEY_LSHIFT ? GDK_KEY_Shift_L : GDK_KEY_Shift_R;
  if (code == VKEY_LCONTROL || code == VKEY_RCONTROL)
    return code == VKEY_LCONTROL ? GDK_KEY_Control_L : GDK_KEY_Control_R;
  if (code == VKEY_LMENU || code == VKEY_RMENU)
    return code == VKEY_LMENU ? GDK_KEY_Alt_L : GDK_KEY_Alt_R;
  // Must run before the search of kSpecialKeys, where VKEY_OEM_1 would match GDK_KEY_semicolon
  // first instead of the shifted GDK_KEY_colon. Codes with no row here fall through to their plain
  // keyval, so VKEY_TAB with |shift| still gives GDK_KEY_Tab.
  if (shift) {
    for (const KeyvalPair& pair : kShiftedOem)
      if (pair.code == code)
        return pair.keyval;
  }
  for (const KeyvalPair& pair : kSpecialKeys)
    if (pair.code == code)
      return pair.keyval;
  return 0;
}

// Works from the key's position rather than the symbol typed. On a keyboard with a Latin first
// group and a Cyrillic second one, a key typing a Cyrillic letter still gives the code of its
// Latin letter. If the first group is itself non-Latin, the result is VKEY_UNKNOWN.
KeyboardCode KeyboardCodeFromGdkHardwareKeycode(unsigned hardware_keycode) {
  GdkDisplay* display = gdk_display_get_default();
  // There is no default display until GDK has opened one, and then the answer is VKEY_UNKNOWN.
  GdkKeymap* keymap = display ? gdk_keymap_get_for_display(display) : nullptr;
  if (!keymap)
    return VKEY_UNKNOWN;
  guint* keyvals = nullptr;
  GdkKeymapKey* keys = nullptr;
  int count = 0;
  KeyboardCode code = VKEY_UNKNOWN;
  // Fills two parallel arrays, where keys[i] tells which group and level produce keyvals[i]. False
  // means the keycode has no entries, and |code| stays VKEY_UNKNOWN.
  if (gdk_keymap_get_entries_for_keycode(keymap, hardware_keycode, &keys, &keyvals, &count)) {
    // Level 0 is the key without Shift, so of 'q' and 'Q' in group 0 only 'q' is converted. The
    // loop ends at the first entry that gives a known code.
    for (int i = 0; i < count && code == VKEY_UNKNOWN; ++i)
      if (keys[i].group == 0 && keys[i].level == 0)
        code = KeyboardCodeFromGdkKeyval(keyvals[i]);
    // GDK allocates both arrays with GLib and hands them to the caller, so they must be released
    // with g_free.
    g_free(keys);
    g_free(keyvals);
  }
  return code;
}

}  // namespace ui
