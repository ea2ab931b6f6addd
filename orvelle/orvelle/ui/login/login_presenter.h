#ifndef ORVELLE_ORVELLE_UI_LOGIN_LOGIN_PRESENTER_H_
#define ORVELLE_ORVELLE_UI_LOGIN_LOGIN_PRESENTER_H_

#include <string>

#include "base/callback.h"
#include "secret/public/login_record.h"
#include "secret/public/user_account_service.h"

// What the captcha page answered: the slider form fills the first three
// texts, the image form only |captcha|.
struct CaptchaResult {
  std::string challenge;
  std::string validate;
  std::string seccode;
  std::string captcha;
};

// The login's decisions on the service core's side: which request a login
// sends and what is stored afterwards. The login window owns it and is its
// LoginView. UI thread only.
class LoginPresenter {
 public:
  virtual ~LoginPresenter() = default;

  virtual void LoadLastLogin() = 0;
  virtual void OpenRegisterPage() = 0;
  virtual void OpenResetPasswordPage() = 0;
  virtual void LoginWithToken(const std::string& access_token) = 0;
  // Stores the saved login again and refreshes its token when it is due;
  // |done| runs once that is over (at once when no refresh is due), never
  // while the UI thread waits. |auto_login| is not used.
  virtual void OnTokenLoginSucceeded(bool auto_login, bool remember, base::Closure done) = 0;
  virtual void SaveLoginRecord(const secret::LoginRecord& record, bool remember) = 0;
  // |captcha| may be null.
  virtual void Login(const std::string& user_name,
                     const std::string& password,
                     const CaptchaResult* captcha) = 0;
  virtual void LoginWithSecondaryVerify(const secret::SecondaryVerifyInfo& info) = 0;
};

#endif  // ORVELLE_ORVELLE_UI_LOGIN_LOGIN_PRESENTER_H_
