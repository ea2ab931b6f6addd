#ifndef ORVELLE_ORVELLE_UI_LOGIN_LOGIN_PRESENTER_IMPL_H_
#define ORVELLE_ORVELLE_UI_LOGIN_LOGIN_PRESENTER_IMPL_H_

#include <memory>
#include <optional>
#include <string>

#include "base/callback.h"
#include "base/memory/ref_counted.h"
#include "base/memory/weak_ptr.h"
#include "base/time/time.h"
#include "orvelle/orvelle/ui/login/login_presenter.h"

class LoginView;

namespace secret {
class SecretCore;
}

// The one place that talks to the account service for logging in. Every
// reply is bound to a weak pointer, so a reply that arrives after the login
// window (and with it the presenter) is gone is dropped. UI thread only.
class LoginPresenterImpl : public LoginPresenter {
 public:
  struct Options {
    // The site's pages are opened under this address; empty: the service
    // core's site address setting.
    std::string site_url;
    // Opens a page in the system browser; empty: the desktop's default
    // handler.
    base::Callback<void(const std::string& url)> open_page;
    // The longest the login waits for a token refresh before it goes on
    // with the stored login. The service core times its requests out
    // itself; this bounds the wait even when a reply never comes.
    base::TimeDelta refresh_wait_limit = base::TimeDelta::FromSeconds(15);
  };

  LoginPresenterImpl(secret::SecretCore* secret_core, LoginView* view);
  LoginPresenterImpl(secret::SecretCore* secret_core, LoginView* view, Options options);
  ~LoginPresenterImpl() override;
  LoginPresenterImpl(const LoginPresenterImpl&) = delete;
  LoginPresenterImpl& operator=(const LoginPresenterImpl&) = delete;

  // LoginPresenter:
  void LoadLastLogin() override;
  void OpenRegisterPage() override;
  void OpenResetPasswordPage() override;
  void LoginWithToken(const std::string& access_token) override;
  void OnTokenLoginSucceeded(bool auto_login, bool remember, base::Closure done) override;
  void SaveLoginRecord(const secret::LoginRecord& record, bool remember) override;
  void Login(const std::string& user_name, const std::string& password, const CaptchaResult* captcha) override;
  void LoginWithSecondaryVerify(const secret::SecondaryVerifyInfo& info) override;

 private:
  void OnPrepareLogin(bool ok, int code, const std::string& first, const std::string& second);
  void OnLoginReply(bool ok, int code, const secret::UserAccountService::LoginResponseInfo& info);
  void OnSecondaryVerifyReply(bool ok, int code, const secret::UserAccountService::LoginResponseInfo& info);
  void OnTokenLoginReply(bool ok, int code, int64_t uid, int64_t expires_in);
  void RefreshToken(const secret::LoginRecord& record, base::Closure done);
  void OnRefreshEnded();
  void OpenSitePage(const char* path);

  scoped_refptr<secret::SecretCore> secret_core_;
  LoginView* view_;
  Options options_;
  std::string user_name_;
  std::string password_;
  std::optional<CaptchaResult> captcha_;
  secret::SecondaryVerifyInfo secondary_verify_info_;
  // What runs once a pending token refresh ended.
  base::Closure refresh_done_;
  base::WeakPtrFactory<LoginPresenterImpl> weak_factory_{this};
};

#endif  // ORVELLE_ORVELLE_UI_LOGIN_LOGIN_PRESENTER_IMPL_H_
