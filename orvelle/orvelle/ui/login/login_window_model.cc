/*
 * Holds the state of the login form and decides what the window shows next, without drawing
 * anything itself. Input from the surface changes the fields or starts a login through the
 * presenter, whose replies come back through the LoginView methods and end in an error, a captcha
 * or verification frame, or a stored login. |*result_| starts at 0 and turns 1 once a login has
 * succeeded; later steps read it to tell whether the window may close. Start must be called to
 * load the stored login.
 */
#include "orvelle/orvelle/ui/login/login_window_model.h"

#include "base/bind.h"
#include "base/logging.h"
#include "orvelle/orvelle/ui/login/login_record_store.h"
#include "secret/public/secret_core.h"

// The presenter gets |this| while the model is still being built; its constructor only keeps the
// pointer and calls nothing on it.
LoginWindowModel::LoginWindowModel(secret::SecretCore* secret_core,
                                   Surface* surface,
                                   int* result,
                                   LoginPresenterImpl::Options options)
    : secret_core_(secret_core),
      surface_(surface),
      result_(result),
      presenter_(std::make_unique<LoginPresenterImpl>(secret_core, this, std::move(options))) {
  DCHECK(surface_);
  DCHECK(result_);
  *result_ = 0;
}

LoginWindowModel::~LoginWindowModel() = default;

void LoginWindowModel::Start() {
  presenter_->LoadLastLogin();
}

void LoginWindowModel::ShowLastLogin(const secret::LoginRecord& record) {
  account_ = record.user_name;
  password_.clear();
  saved_token_ = record.access_token;
  saved_token_mode_ = !saved_token_.empty();
  remember_ = !record.user_name.empty();
  auto_login_ = record.auto_login;
  avatar_uid_ = record.uid;
  surface_->OnLoginFormChanged();
  // All three are needed: a record with a name and auto-login but no token only fills the form and
  // waits for the user.
  if (auto_login_ && remember_ && saved_token_mode_) {
    EnterLoggingIn();
    presenter_->LoginWithToken(saved_token_);
  }
}

void LoginWindowModel::SetAccount(const std::string& account) {
  // Setting the same name again must not count as an edit, or it would throw away the saved token.
  if (account == account_)
    return;
  account_ = account;
  // The token belongs to the account it was saved for, so a different name needs a password.
  EndSavedTokenMode();
  avatar_uid_ = 0;
  if (!account_.empty())
    password_.clear();
  surface_->OnLoginFormChanged();
}

// A typed password takes the place of the saved token, so the next PressLogin sends the password.
// Even an empty one ends the token mode, and PressLogin then asks for a password.
void LoginWindowModel::SetPassword(const std::string& password) {
  password_ = password;
  EndSavedTokenMode();
}

// Together with SetAutoLogin this keeps auto-login from being on without remember. From both off,
// ticking auto-login turns both on; unticking remember then turns both off.
void LoginWindowModel::SetRemember(bool remember) {
  remember_ = remember;
  if (!remember_)
    auto_login_ = false;
  surface_->OnLoginFormChanged();
}

void LoginWindowModel::SetAutoLogin(bool auto_login) {
  auto_login_ = auto_login;
  if (auto_login_)
    remember_ = true;
  surface_->OnLoginFormChanged();
}

void LoginWindowModel::PressLogin() {
  if (account_.empty()) {
    surface_->ShowLoginBubble(LoginField::kAccount, kTextEnterAccount);
    return;
  }
  // A saved token stands in for the password, so the empty field is accepted in that mode.
  if (!saved_token_mode_ && password_.empty()) {
    surface_->ShowLoginBubble(LoginField::kPassword, kTextEnterPassword);
    return;
  }
  // Must come before the request: LoginWithToken can report an expired login within the call, and
  // its error state would otherwise be overwritten by this one.
  EnterLoggingIn();
  if (saved_token_mode_)
    presenter_->LoginWithToken(saved_token_);
  else
    presenter_->Login(account_, password_, nullptr);
}

void LoginWindowModel::ReturnToForm() {
  SetState(LoginWindowState::kForm);
}

// Runs the whole login again from its preparation, with the same account and password and now the
// captcha's answer.
void LoginWindowModel::OnCaptchaCompleted(const CaptchaResult& captcha) {
  EnterLoggingIn();
  presenter_->Login(account_, password_, &captcha);
}

void LoginWindowModel::OnSecondaryVerifyValidateLogin(const secret::SecondaryVerifyInfo& info) {
  // The ticket is spent by the first login: another confirm while it is on
  // its way, or after it succeeded, would fail and close the frame with an
  // error although the user is logged in.
  if (verify_login_pending_ || *result_ == 1) {
    LOG(INFO) << "The verification page confirmed the login again; ignored";
    return;
  }
  LOG(INFO) << "The verification page confirmed the login";
  verify_login_pending_ = true;
  presenter_->LoginWithSecondaryVerify(info);
}

void LoginWindowModel::OnSecondaryVerifyCompleted() {
  surface_->CloseLoginWindow();
}

void LoginWindowModel::OnCaptchaFrameClosed(bool completed) {
  if (!completed) {
    ReturnToForm();
    return;
  }
  // A completed frame while |*result_| is still 0 changes nothing here; a login still on its way
  // decides what happens when its reply comes.
  if (*result_ == 1)
    surface_->CloseLoginWindow();
}

// The two boxes are cleared before EmptyPassword because that call tells the surface about the
// form, which then shows them unticked.
void LoginWindowModel::OnChangePasswordCompleted() {
  remember_ = false;
  auto_login_ = false;
  EmptyPassword();
  secret_core_->OnLoginExpired();
}

void LoginWindowModel::OnTokenLoginResult(bool ok, int code) {
  if (!ok) {
    OnLoginRequestUnavailable();
    return;
  }
  if (code != 0) {
    ShowLoginError(code, std::string());
    return;
  }
  *result_ = 1;
  // The result is already 1 before any refresh is waited for, so a window closed during that wait
  // still reports the login.
  LOG(INFO) << "Logged in with the saved login";
  // The window says it is logging in until a token refresh that is due
  // ended; the UI thread goes on meanwhile. The presenter is this model's
  // own and drops |done| with itself.
  presenter_->OnTokenLoginSucceeded(auto_login_, remember_,
                                    base::Bind(&LoginWindowModel::Finish, base::Unretained(this)));
}

void LoginWindowModel::OnLoginRequestUnavailable() {
  LOG(WARNING) << "login error. request is unavailable";
  ShowError(orvelle::LoginErrorDisplay(), 0);
}

// The reply is judged in order: whether the request worked, then the site's code, then the status.
// Status 0 is a finished login; status 1 leads to the verification page at |info.url|, and nothing
// is stored until that is passed.
void LoginWindowModel::OnLoginResult(bool ok,
                                     int code,
                                     const std::string& user_name,
                                     const secret::UserAccountService::LoginResponseInfo& info) {
  if (!ok) {
    OnLoginRequestUnavailable();
    return;
  }
  if (code != 0) {
    ShowLoginError(code, info.url);
    return;
  }
  if (info.status == 0) {
    StoreReplyAndSucceed(user_name, info);
    Finish();
    return;
  }
  if (info.status == 1) {
    SetState(LoginWindowState::kVerify);
    surface_->ShowCaptchaFrame(info.url, kCaptchaFrameSecondaryVerify);
    return;
  }
  // Any other status is expected to be stopped in a lower layer. Where DCHECK is compiled out, it
  // is shown as a login error with code 0.
  DCHECK(false) << "底层应该拦下这种情况了的！";
  ShowLoginError(0, info.url);
}

void LoginWindowModel::OnSecondaryVerifyLoginResult(bool ok,
                                                    int code,
                                                    const std::string& user_name,
                                                    const secret::UserAccountService::LoginResponseInfo& info,
                                                    const secret::SecondaryVerifyInfo& verify_info) {
  // Cleared first, so that after a failure the user can confirm again.
  verify_login_pending_ = false;
  if (!ok || code != 0) {
    // Closed before the error is handled, because ShowLoginError may open a captcha frame, which a
    // later close would take away.
    surface_->CloseCaptchaFrame();
    if (!ok)
      OnLoginRequestUnavailable();
    else
      ShowLoginError(code, info.url);
    return;
  }
  StoreReplyAndSucceed(user_name, info);
  // When this returns true, the window stays open for now, and OnSecondaryVerifyCompleted or
  // OnCaptchaFrameClosed closes it later.
  if (!surface_->SetSecondaryVerifyResult(verify_info))
    Finish();
}

void LoginWindowModel::OnSavedLoginExpired() {
  LOG(WARNING) << "login error. the saved login expired";
  // This also drops the saved token, so the next press asks for a password instead of sending the
  // expired login again.
  EmptyPassword();
  ShowError({orvelle::kLoginTextLoginAgain, false, false}, 0);
}

void LoginWindowModel::StoreReplyAndSucceed(const std::string& user_name,
                                            const secret::UserAccountService::LoginResponseInfo& info) {
  presenter_->SaveLoginRecord(orvelle::MakeLoginRecord(user_name, auto_login_, info), remember_);
  *result_ = 1;
}

void LoginWindowModel::ShowLoginError(int code, const std::string& url) {
  LOG(WARNING) << "login error. error code = " << code;
  // A demand for a captcha is not shown as an error: the state changes to the captcha frame, and
  // the password stays because OnCaptchaCompleted sends it again.
  if (code == orvelle::kLoginCodeCaptchaRequired) {
    SetState(LoginWindowState::kCaptcha);
    surface_->ShowCaptchaFrame(url, kCaptchaFrameCaptcha);
    return;
  }
  const orvelle::LoginErrorDisplay display = orvelle::GetLoginErrorDisplay(code);
  if (display.empties_password)
    EmptyPassword();
  ShowError(display, code);
}

void LoginWindowModel::ShowError(const orvelle::LoginErrorDisplay& display, int code) {
  // Text and code are set before SetState, since the surface is called from there and may read
  // them at once.
  status_display_ = display;
  status_code_ = code;
  SetState(LoginWindowState::kError);
}

void LoginWindowModel::EnterLoggingIn() {
  status_display_ = {orvelle::kLoginTextLoggingIn, false, false};
  status_code_ = 0;
  SetState(LoginWindowState::kLoggingIn);
}

void LoginWindowModel::EmptyPassword() {
  password_.clear();
  EndSavedTokenMode();
  surface_->OnLoginFormChanged();
}

// Mode and token go together: the mode is on only while there is a token. The surface is not told
// here; that is left to the callers.
void LoginWindowModel::EndSavedTokenMode() {
  saved_token_mode_ = false;
  saved_token_.clear();
}

// Closing comes last, after the surface has seen the final state, and nothing in the model is used
// after it.
void LoginWindowModel::Finish() {
  SetState(LoginWindowState::kDone);
  surface_->CloseLoginWindow();
}

// The surface is called even when the state stays the same, so a second error in a row still shows
// its new text.
void LoginWindowModel::SetState(LoginWindowState state) {
  state_ = state;
  surface_->OnLoginStateChanged(state_);
}
