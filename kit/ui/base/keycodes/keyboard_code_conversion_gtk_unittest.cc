/*
 * Checks the keyval tables in both directions. The first test runs hand-picked keyvals to their
 * codes and back to the preferred keyval; the second checks shifted results, then sweeps the codes
 * from 1 to 254 to see that the two functions agree. Only the two keyval functions are called, so
 * no GDK display is needed.
 */
#include "ui/base/keycodes/keyboard_code_conversion_gtk.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace ui {
namespace {

// One expected conversion each way. |back| differs from |keyval| where keyvals share a code:
// GDK_KEY_exclam gives VKEY_1, which gives back GDK_KEY_1.
struct KeyCase {
  unsigned keyval;
  KeyboardCode code;
  // The keyval GdkKeyvalFromKeyboardCode gives back (unshifted).
  unsigned back;
};

TEST(KeyboardCodeConversionTest, KeyvalsToVirtualKeysAndBack) {
  const KeyCase cases[] = {
      {GDK_KEY_a, VKEY_A, GDK_KEY_a},
      {GDK_KEY_Z, VKEY_Z, GDK_KEY_z},
      {GDK_KEY_0, VKEY_0, GDK_KEY_0},
      {GDK_KEY_exclam, VKEY_1, GDK_KEY_1},
      {GDK_KEY_parenright, VKEY_0, GDK_KEY_0},
      {GDK_KEY_BackSpace, VKEY_BACK, GDK_KEY_BackSpace},
      {GDK_KEY_ISO_Left_Tab, VKEY_TAB, GDK_KEY_Tab},
      {GDK_KEY_KP_Enter, VKEY_RETURN, GDK_KEY_Return},
      {GDK_KEY_Shift_R, VKEY_SHIFT, GDK_KEY_Shift_L},
      {GDK_KEY_Control_L, VKEY_CONTROL, GDK_KEY_Control_L},
      {GDK_KEY_Alt_L, VKEY_MENU, GDK_KEY_Alt_L},
      {GDK_KEY_Caps_Lock, VKEY_CAPITAL, GDK_KEY_Caps_Lock},
      {GDK_KEY_Escape, VKEY_ESCAPE, GDK_KEY_Escape},
      {GDK_KEY_space, VKEY_SPACE, GDK_KEY_space},
      {GDK_KEY_Page_Up, VKEY_PRIOR, GDK_KEY_Page_Up},
      {GDK_KEY_KP_Page_Down, VKEY_NEXT, GDK_KEY_Page_Down},
      {GDK_KEY_End, VKEY_END, GDK_KEY_End},
      {GDK_KEY_Home, VKEY_HOME, GDK_KEY_Home},
      {GDK_KEY_Left, VKEY_LEFT, GDK_KEY_Left},
      {GDK_KEY_KP_Down, VKEY_DOWN, GDK_KEY_Down},
      {GDK_KEY_Insert, VKEY_INSERT, GDK_KEY_Insert},
      {GDK_KEY_KP_Delete, VKEY_DELETE, GDK_KEY_Delete},
      {GDK_KEY_Super_L, VKEY_LWIN, GDK_KEY_Super_L},
      {GDK_KEY_Super_R, VKEY_RWIN, GDK_KEY_Super_R},
      {GDK_KEY_KP_7, VKEY_NUMPAD7, GDK_KEY_KP_7},
      {GDK_KEY_KP_Multiply, VKEY_MULTIPLY, GDK_KEY_KP_Multiply},
      {GDK_KEY_KP_Add, VKEY_ADD, GDK_KEY_KP_Add},
      {GDK_KEY_KP_Subtract, VKEY_SUBTRACT, GDK_KEY_KP_Subtract},
      {GDK_KEY_KP_Decimal, VKEY_DECIMAL, GDK_KEY_KP_Decimal},
      {GDK_KEY_KP_Divide, VKEY_DIVIDE, GDK_KEY_KP_Divide},
      {GDK_KEY_F1, VKEY_F1, GDK_KEY_F1},
      {GDK_KEY_F12, VKEY_F12, GDK_KEY_F12},
      {GDK_KEY_Num_Lock, VKEY_NUMLOCK, GDK_KEY_Num_Lock},
      {GDK_KEY_Scroll_Lock, VKEY_SCROLL, GDK_KEY_Scroll_Lock},
      {GDK_KEY_colon, VKEY_OEM_1, GDK_KEY_semicolon},
      {GDK_KEY_equal, VKEY_OEM_PLUS, GDK_KEY_equal},
      {GDK_KEY_less, VKEY_OEM_COMMA, GDK_KEY_comma},
      {GDK_KEY_underscore, VKEY_OEM_MINUS, GDK_KEY_minus},
      {GDK_KEY_period, VKEY_OEM_PERIOD, GDK_KEY_period},
      {GDK_KEY_question, VKEY_OEM_2, GDK_KEY_slash},
      {GDK_KEY_grave, VKEY_OEM_3, GDK_KEY_grave},
      {GDK_KEY_braceleft, VKEY_OEM_4, GDK_KEY_bracketleft},
      {GDK_KEY_bar, VKEY_OEM_5, GDK_KEY_backslash},
      {GDK_KEY_bracketright, VKEY_OEM_6, GDK_KEY_bracketright},
      {GDK_KEY_quotedbl, VKEY_OEM_7, GDK_KEY_apostrophe},
  };
  for (const KeyCase& c : cases) {
    // Adds the keyval, in decimal, to failure messages, since all rows fail on the same source
    // lines.
    SCOPED_TRACE(c.keyval);
    EXPECT_EQ(c.code, KeyboardCodeFromGdkKeyval(c.keyval));
    // Starts from the expected code, not the one just computed, so an error in one direction does
    // not also show up as an error in the other.
    EXPECT_EQ(c.back, GdkKeyvalFromKeyboardCode(c.code));
  }
  // The numbering is the stored hotkey format: spot-check the raw values.
  EXPECT_EQ(27, VKEY_ESCAPE);
  EXPECT_EQ(112, VKEY_F1);
  EXPECT_EQ(186, VKEY_OEM_1);
  EXPECT_EQ(222, VKEY_OEM_7);
  // A keyval outside the ranges and tables must not be taken for a Latin key.
  EXPECT_EQ(VKEY_UNKNOWN, KeyboardCodeFromGdkKeyval(GDK_KEY_Cyrillic_a));
}

TEST(KeyboardCodeConversionTest, ShiftedKeyvalsAndRoundTrips) {
  // The GDK_KEY_* macros are plain int constants; the casts keep EXPECT_EQ from comparing signed
  // with unsigned.
  EXPECT_EQ(static_cast<unsigned>(GDK_KEY_A), GdkKeyvalFromKeyboardCode(VKEY_A, true));
  EXPECT_EQ(static_cast<unsigned>(GDK_KEY_at), GdkKeyvalFromKeyboardCode(VKEY_2, true));
  EXPECT_EQ(static_cast<unsigned>(GDK_KEY_plus), GdkKeyvalFromKeyboardCode(VKEY_OEM_PLUS, true));
  // Function keys have no shifted keyval, so |shift| must change nothing.
  EXPECT_EQ(static_cast<unsigned>(GDK_KEY_F5), GdkKeyvalFromKeyboardCode(VKEY_F5, true));
  EXPECT_EQ(0u, GdkKeyvalFromKeyboardCode(VKEY_UNKNOWN));
  // Every key that has a keyval comes back as itself, shifted or not
  // (sided modifiers come back as the plain modifier).
  for (int code = 1; code < 0xFF; ++code) {
    for (bool shift : {false, true}) {
      unsigned keyval = GdkKeyvalFromKeyboardCode(static_cast<KeyboardCode>(code), shift);
      if (keyval == 0)
        continue;
      // With |shift| this also ties the tables together: a keyval in kShiftedOem that kSpecialKeys
      // lacked would come back as VKEY_UNKNOWN.
      KeyboardCode back = KeyboardCodeFromGdkKeyval(keyval);
      // The sided codes run in left and right pairs, in the order of VKEY_SHIFT, VKEY_CONTROL and
      // VKEY_MENU, so halving the offset finds the plain one: VKEY_RCONTROL is at offset 3, and 3
      // / 2 = 1 gives VKEY_CONTROL.
      if (code >= VKEY_LSHIFT && code <= VKEY_RMENU)
        EXPECT_EQ(VKEY_SHIFT + (code - VKEY_LSHIFT) / 2, back) << code;
      else
        EXPECT_EQ(code, back) << code << " shift " << shift;
    }
  }
}

}  // namespace
}  // namespace ui
