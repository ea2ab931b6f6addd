#ifndef ORVELLE_ORVELLE_UI_LOGIN_LOGIN_WINDOW_MODEL_H_
#define ORVELLE_ORVELLE_UI_LOGIN_LOGIN_WINDOW_MODEL_H_

#include <cstdint>
#include <memory>
#include <string>

#include "orvelle/orvelle/ui/login/login_error_display.h"
#include "orvelle/orvelle/ui/login/login_presenter_impl.h"
#include "orvelle/orvelle/ui/login/login_view.h"

namespace secret {
class SecretCore;
}

// The states of one login window.
enum class LoginWindowState {
  kForm,       // the account form
  kLoggingIn,  // waiting for the site
  kError,      // the status line shows an error until the user returns
  kCaptcha,    // the captcha page is open over the window
  kVerify,     // the secondary-verification page is open over the window
  kDone,       // logged in; the window is closing
};

enum class LoginField { kAccount, kPassword };

// What the login window's contents hold and decide, apart from the views:
// the form's fields and boxes, the saved-token mode, the state and status
// line, and the handling of every reply of the presenter it owns. The
// window shows what the model holds and forwards the user's input; the
// program without a window drives the same model.
//
// The saved token never becomes field text: while saved-token mode is on
// the password field shows a mask over nothing, and the token stays here.
//
// UI thread only.
class LoginWindowModel : public LoginView {
 public:
  // Page modes of the captcha frame.
  static constexpr int kCaptchaFrameCaptcha = 0;
  static constexpr int kCaptchaFrameSecondaryVerify = 1;

  // Resource ids of the form's notices.
  static constexpr int kTextEnterAccount = 33679;
  static constexpr int kTextEnterPassword = 33680;

  // The window around the model.
  class Surface {
   public:
    // The state or the status line changed.
    virtual void OnLoginStateChanged(LoginWindowState state) = 0;
    // The model changed the form's fields or boxes.
    virtual void OnLoginFormChanged() = 0;
    virtual void ShowLoginBubble(LoginField field, int text_id) = 0;
    virtual void ShowCaptchaFrame(const std::string& url, int mode) = 0;
    virtual void CloseCaptchaFrame() = 0;
    // Hands a completed verification to the open frame; false when no
    // frame is open.
    virtual bool SetSecondaryVerifyResult(const secret::SecondaryVerifyInfo& info) = 0;
    // Closes the window. The model may still be called until the window
    // is gone.
    virtual void CloseLoginWindow() = 0;

   protected:
    virtual ~Surface() = default;
  };

  // |result| is the caller's result cell: it becomes 1 exactly when a
  // login was stored.
  LoginWindowModel(secret::SecretCore* secret_core,
                   Surface* surface,
                   int* result,
                   LoginPresenterImpl::Options options = LoginPresenterImpl::Options());
  ~LoginWindowModel() override;
  LoginWindowModel(const LoginWindowModel&) = delete;
  LoginWindowModel& operator=(const LoginWindowModel&) = delete;

  // Shows the stored login, and logs in with it at once when it asks for
  // automatic login.
  void Start();

  // The user's input ------------------------------------------------------
  void SetAccount(const std::string& account);
  void SetPassword(const std::string& password);
  void SetRemember(bool remember);
  void SetAutoLogin(bool auto_login);
  void PressLogin();
  void OpenRegisterPage() { presenter_->OpenRegisterPage(); }
  void OpenResetPasswordPage() { presenter_->OpenResetPasswordPage(); }
  // The status view's return button or its timer.
  void ReturnToForm();

  // The captcha and verification frame -----------------------------------
  void OnCaptchaCompleted(const CaptchaResult& captcha);
  void OnSecondaryVerifyValidateLogin(const secret::SecondaryVerifyInfo& info);
  void OnSecondaryVerifyCompleted();
  void OnCaptchaFrameClosed(bool completed);
  // The verification page changed the password: the typed and saved
  // credentials are stale, and the service core hears the login expired.
  void OnChangePasswordCompleted();

  // What the window shows --------------------------------------------------
  LoginWindowState state() const { return state_; }
  const std::string& account() const { return account_; }
  const std::string& password() const { return password_; }
  bool saved_token_mode() const { return saved_token_mode_; }
  bool remember() const { return remember_; }
  bool auto_login() const { return auto_login_; }
  // The uid whose cached avatar the views show; 0 for the default image.
  int64_t avatar_uid() const { return avatar_uid_; }
  // The status line: a resource text, preceded by the code when
  // status_display().shows_code.
  const orvelle::LoginErrorDisplay& status_display() const { return status_display_; }
  int status_code() const { return status_code_; }

  // LoginView:
  void ShowLastLogin(const secret::LoginRecord& record) override;
  void OnTokenLoginResult(bool ok, int code) override;
  void OnLoginRequestUnavailable() override;
  void OnLoginResult(bool ok,
                     int code,
                     const std::string& user_name,
                     const secret::UserAccountService::LoginResponseInfo& info) override;
  void OnSecondaryVerifyLoginResult(bool ok,
                                    int code,
                                    const std::string& user_name,
                                    const secret::UserAccountService::LoginResponseInfo& info,
                                    const secret::SecondaryVerifyInfo& verify_info) override;
  void OnSavedLoginExpired() override;

 private:
  void SetState(LoginWindowState state);
  void EnterLoggingIn();
  void ShowError(const orvelle::LoginErrorDisplay& display, int code);
  void ShowLoginError(int code, const std::string& url);
  void EmptyPassword();
  void EndSavedTokenMode();
  void StoreReplyAndSucceed(const std::string& user_name,
                            const secret::UserAccountService::LoginResponseInfo& info);
  void Finish();

  secret::SecretCore* secret_core_;
  Surface* surface_;
  int* result_;
  std::string account_;
  std::string password_;
  bool saved_token_mode_ = false;
  std::string saved_token_;
  bool remember_ = false;
  bool auto_login_ = false;
  int64_t avatar_uid_ = 0;
  // A verification login sent and not answered yet: a second confirm of
  // the page (a double click) would spend the same single-use ticket.
  bool verify_login_pending_ = false;
  LoginWindowState state_ = LoginWindowState::kForm;
  orvelle::LoginErrorDisplay status_display_;
  int status_code_ = 0;
  std::unique_ptr<LoginPresenterImpl> presenter_;
};

#endif  // ORVELLE_ORVELLE_UI_LOGIN_LOGIN_WINDOW_MODEL_H_
