#ifndef ORVELLE_ORVELLE_UI_LOGIN_LOGIN_VIEW_H_
#define ORVELLE_ORVELLE_UI_LOGIN_LOGIN_VIEW_H_

#include <string>

#include "secret/public/login_record.h"
#include "secret/public/user_account_service.h"

// The login window as the login presenter sees it: where the presenter
// hands the stored login and the replies of the site. Every call arrives on
// the UI thread; the presenter never calls into a view that is gone, since
// its replies are bound to weak pointers and the window owns the presenter.
class LoginView {
 public:
  virtual ~LoginView() = default;

  virtual void ShowLastLogin(const secret::LoginRecord& record) = 0;
  virtual void OnTokenLoginResult(bool ok, int code) = 0;
  virtual void OnLoginRequestUnavailable() = 0;
  virtual void OnLoginResult(bool ok,
                             int code,
                             const std::string& user_name,
                             const secret::UserAccountService::LoginResponseInfo& info) = 0;
  virtual void OnSecondaryVerifyLoginResult(bool ok,
                                            int code,
                                            const std::string& user_name,
                                            const secret::UserAccountService::LoginResponseInfo& info,
                                            const secret::SecondaryVerifyInfo& verify_info) = 0;
  virtual void OnSavedLoginExpired() = 0;
};

#endif  // ORVELLE_ORVELLE_UI_LOGIN_LOGIN_VIEW_H_
