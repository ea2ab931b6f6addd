/*
 * Maps a login error code to its text and display flags, and builds the status line from them.
 */
#include "orvelle/orvelle/ui/login/login_error_display.h"

#include "base/strings/string_number_conversions.h"
#include "base/strings/utf_string_conversions.h"

namespace orvelle {

LoginErrorDisplay GetLoginErrorDisplay(int code) {
  switch (code) {
    case -2100:
      return {kLoginTextAccountDisabled, true, true};
    case -902:
    case -901:
    case -101:
    case -2:
      return {kLoginTextLoginAgain, true, true};
    case -629:
      return {kLoginTextWrongPassword, true, true};
    case -628:
      return {kLoginTextAccountLocked, true, true};
    // Also takes 0 and positive codes; the typed password is kept for another try.
    default:
      return {kLoginTextFailed, false, false};
  }
}

// For -629 and "T" gives "-629 T"; for -3, which hides its code, just "T".
std::u16string FormatLoginErrorText(int code, const LoginErrorDisplay& display, const std::u16string& text) {
  if (!display.shows_code)
    return text;
  return base::UTF8ToUTF16(base::IntToString(code)) + u" " + text;
}

}  // namespace orvelle
