#ifndef ORVELLE_ORVELLE_UI_LOGIN_LOGIN_ERROR_DISPLAY_H_
#define ORVELLE_ORVELLE_UI_LOGIN_LOGIN_ERROR_DISPLAY_H_

#include <string>

namespace orvelle {

// Resource ids of the login window's status texts.
constexpr int kLoginTextLoggingIn = 33682;
constexpr int kLoginTextFailed = 33685;
constexpr int kLoginTextAccountLocked = 33686;
constexpr int kLoginTextWrongPassword = 33687;
constexpr int kLoginTextLoginAgain = 33688;
constexpr int kLoginTextAccountDisabled = 33689;

// The site's answer that asks for a captcha instead of showing an error.
constexpr int kLoginCodeCaptchaRequired = -105;

// How the login window shows a login error code.
struct LoginErrorDisplay {
  int text_id = kLoginTextFailed;
  // The code, a blank, then the text; else the text alone.
  bool shows_code = false;
  // The password field is emptied and the saved token forgotten.
  bool empties_password = false;
};

LoginErrorDisplay GetLoginErrorDisplay(int code);

// The status line for |code| shown as |display|, |text| being the resource
// text of display.text_id.
std::u16string FormatLoginErrorText(int code, const LoginErrorDisplay& display, const std::u16string& text);

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_UI_LOGIN_LOGIN_ERROR_DISPLAY_H_
