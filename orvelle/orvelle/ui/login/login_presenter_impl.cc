/*
 * Turns the login window's wishes into account service requests and hands each outcome back to the
 * view. A password login takes two requests: Login keeps what was typed in members, PrepareLogin
 * fetches two values, and OnPrepareLogin sends both together. A token login first checks the
 * expiry of the stored record, and after its success OnTokenLoginSucceeded saves the record again
 * and may refresh the tokens. The refresh lives in its own ref-counted object, so its reply can
 * still be stored when the presenter is gone.
 */
#include "orvelle/orvelle/ui/login/login_presenter_impl.h"

#include "base/bind.h"
#include "base/logging.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/common/desktop_browser.h"
#include "orvelle/common/site_urls.h"
#include "orvelle/orvelle/kessamo/cef/velum_wrapper.h"
#include "orvelle/orvelle/ui/login/login_record_store.h"
#include "orvelle/orvelle/ui/login/login_view.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"

namespace {

using LoginResponseInfo = secret::UserAccountService::LoginResponseInfo;

// A token that expires sooner than this is refreshed after a token login.
constexpr int64_t kRefreshBeforeExpirySeconds = 1296000;  // 15 days

// Appended to the site address as they stand, so the leading slash is what separates the two.
constexpr char kRegisterPagePath[] = "/page/register";
constexpr char kResetPasswordPagePath[] = "/page/reset-password";

// One token refresh. The reply comes back on the UI thread; the login
// goes on when it came or when the wait limit passed, whichever is first,
// and the UI thread keeps running meanwhile. A reply that comes after the
// limit still stores the new tokens, since the site has already retired
// the old ones. It holds no reference to the service core: the core's
// shutdown ends a pending refresh with an error before the core goes, and
// the last reference must not be dropped on the core's own thread.
class TokenRefresh : public base::RefCountedThreadSafe<TokenRefresh> {
 public:
  TokenRefresh(secret::SecretCore* secret_core, base::Closure ended)
      : secret_core_(secret_core), ended_(std::move(ended)) {}

  // Name, auto-login and remember are read from the core when the reply comes, so the new tokens
  // are stored with the settings in force then, not those from when the refresh was sent. A failed
  // refresh stores nothing but still ends the wait.
  void OnReply(bool ok, int code, const LoginResponseInfo& info) {
    if (ok && code == 0) {
      const secret::AccountInfo account = secret_core_->account_info();
      secret::LoginRecord record = orvelle::MakeLoginRecord(account.user_name, account.auto_login, info);
      orvelle::StoreLogin(secret_core_, record, account.remember);
    } else {
      LOG(WARNING) << "Token refresh failed, keeping the stored login. ok = " << ok << ", code = " << code;
    }
    End();
  }

  void OnWaitLimit(base::TimeDelta limit) {
    // Nothing cancels the delayed task, so it also runs after a reply that came in time; a null
    // |ended_| tells it that the login has already gone on.
    if (ended_.is_null())
      return;
    LOG(WARNING) << "Token refresh got no answer within " << limit.InMilliseconds()
                 << " ms; going on with the stored login";
    End();
  }

 private:
  friend class base::RefCountedThreadSafe<TokenRefresh>;
  ~TokenRefresh() = default;

  void End() {
    if (ended_.is_null())
      return;
    // The closure leaves the member before it runs, so whichever of reply and wait limit comes
    // second finds null and does not run it again.
    base::Closure ended = std::move(ended_);
    ended_.Reset();
    ended.Run();
  }

  secret::SecretCore* secret_core_;
  base::Closure ended_;
};

}  // namespace

LoginPresenterImpl::LoginPresenterImpl(secret::SecretCore* secret_core, LoginView* view)
    : LoginPresenterImpl(secret_core, view, Options()) {}

LoginPresenterImpl::LoginPresenterImpl(secret::SecretCore* secret_core, LoginView* view, Options options)
    : secret_core_(secret_core), view_(view), options_(std::move(options)) {
  DCHECK(view_);
  // Both fallbacks are filled in once here, which lets OpenSitePage use the two options without
  // testing them.
  if (options_.site_url.empty())
    options_.site_url = orvelle::GetSiteUrl();
  if (options_.open_page.is_null())
    options_.open_page = base::Bind(&orvelle::OpenUrlInBrowser);
}

LoginPresenterImpl::~LoginPresenterImpl() = default;

// The view is called even when nothing is stored; it then gets a default record and can set up an
// empty form.
void LoginPresenterImpl::LoadLastLogin() {
  std::shared_ptr<secret::LoginRecord> record;
  secret_core_->GetLoginSession(&record);
  view_->ShowLastLogin(record ? *record : secret::LoginRecord());
}

void LoginPresenterImpl::OpenRegisterPage() {
  OpenSitePage(kRegisterPagePath);
}

void LoginPresenterImpl::OpenResetPasswordPage() {
  OpenSitePage(kResetPasswordPagePath);
}

void LoginPresenterImpl::OpenSitePage(const char* path) {
  options_.open_page.Run(options_.site_url + path);
}

void LoginPresenterImpl::LoginWithToken(const std::string& access_token) {
  std::shared_ptr<secret::LoginRecord> record;
  secret_core_->GetLoginSession(&record);
  // The expiry is judged on the stored record, while the token sent is the caller's. The expiry
  // second itself counts as expired: with |expires_at| 1000, a login at 999 is sent and one at
  // 1000 is not. The view hears of it inside this call, before LoginWithToken returns.
  if (!record || record->expires_at <= orvelle::NowInSeconds()) {
    view_->OnSavedLoginExpired();
    return;
  }
  secret::RequestHandle request;
  secret_core_->user_account_service()->LoginWithToken(
      &request, access_token, base::Bind(&LoginPresenterImpl::OnTokenLoginReply, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

// Only the outcome goes to the view. The login itself is already in the core, where
// OnTokenLoginSucceeded reads it again.
void LoginPresenterImpl::OnTokenLoginReply(bool ok, int code, int64_t uid, int64_t expires_in) {
  view_->OnTokenLoginResult(ok, code);
}

void LoginPresenterImpl::OnTokenLoginSucceeded(bool auto_login, bool remember, base::Closure done) {
  std::shared_ptr<secret::LoginRecord> record;
  secret_core_->GetLoginSession(&record);
  secret::LoginRecord stored = record ? *record : secret::LoginRecord();
  // The box may have been ticked for this login: it holds for the next start.
  stored.auto_login = auto_login;
  SaveLoginRecord(stored, remember);
  // With 14 days left, 1209600 is below 1296000 and the token is refreshed; with exactly 15 days
  // left it is not. A record without cookies or cookie URLs is refreshed whatever its age, because
  // a refresh reply brings both.
  const bool expires_soon = stored.expires_at - orvelle::NowInSeconds() < kRefreshBeforeExpirySeconds;
  if (expires_soon || stored.cookies.empty() || stored.cookie_urls.empty()) {
    RefreshToken(stored, std::move(done));
    return;
  }
  done.Run();
}

void LoginPresenterImpl::RefreshToken(const secret::LoginRecord& record, base::Closure done) {
  // Set before anything is sent, since OnRefreshEnded takes the closure from here on every way
  // out, including the failed send below.
  refresh_done_ = std::move(done);
  // Two lifetimes meet here: the request's callback and the delayed task hold references to
  // |refresh|, while its closure holds only a weak pointer to the presenter. If the window closes
  // first, a late reply still stores the tokens and the closure then does nothing.
  auto refresh = base::MakeRefCounted<TokenRefresh>(
      secret_core_.get(), base::Bind(&LoginPresenterImpl::OnRefreshEnded, weak_factory_.GetWeakPtr()));
  secret::RequestHandle request;
  secret_core_->user_account_service()->RefreshToken(&request, record.access_token, record.refresh_token,
                                                     base::Bind(&TokenRefresh::OnReply, refresh));
  // With no request there is no reply to wait for, so the login goes on at once and no wait limit
  // is started.
  if (!request) {
    LOG(WARNING) << "Token refresh could not be sent";
    OnRefreshEnded();
    return;
  }
  orvelle::StartSecretRequest(&request);
  base::ThreadTaskRunnerHandle::Get()->PostDelayedTask(
      FROM_HERE, base::Bind(&TokenRefresh::OnWaitLimit, refresh, options_.refresh_wait_limit),
      options_.refresh_wait_limit);
}

void LoginPresenterImpl::OnRefreshEnded() {
  if (refresh_done_.is_null())
    return;
  // |done| may close the login window, which owns this presenter. It therefore runs from a local,
  // and no member is touched after it.
  base::Closure done = std::move(refresh_done_);
  refresh_done_.Reset();
  done.Run();
}

// Token logins come here through OnTokenLoginSucceeded and password logins through the view, so
// both kinds also reach the embedded pages.
void LoginPresenterImpl::SaveLoginRecord(const secret::LoginRecord& record, bool remember) {
  orvelle::StoreLogin(secret_core_.get(), record, remember);
  // The embedded pages of the site are signed in as this account.
  VelumWrapper::GetInstance()->SetTarkamiTokenCookies();
}

void LoginPresenterImpl::Login(const std::string& user_name,
                               const std::string& password,
                               const CaptchaResult* captcha) {
  // The request that needs these is sent only once PrepareLogin has answered, so they are copied;
  // |captcha| in particular points to the caller's object.
  user_name_ = user_name;
  password_ = password;
  // Without the reset, a login without a captcha would send the answer of an earlier attempt
  // again.
  captcha_.reset();
  if (captcha)
    captcha_ = *captcha;
  secret::RequestHandle request;
  secret_core_->user_account_service()->PrepareLogin(
      &request, base::Bind(&LoginPresenterImpl::OnPrepareLogin, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void LoginPresenterImpl::OnPrepareLogin(bool ok, int code, const std::string& first, const std::string& second) {
  // A failed preparation is reported as an unavailable request whichever way it failed; the code
  // is not passed on.
  if (!ok || code != 0) {
    view_->OnLoginRequestUnavailable();
    return;
  }
  secret::UserAccountService::LoginRequestInfo info;
  info.user_name = user_name_;
  info.password = password_;
  // Both values go back with the login just as the preparation returned them.
  info.prepared_first = first;
  info.prepared_second = second;
  if (captcha_) {
    info.challenge = captcha_->challenge;
    info.validate = captcha_->validate;
    info.seccode = captcha_->seccode;
    info.captcha = captcha_->captcha;
  }
  secret::RequestHandle request;
  secret_core_->user_account_service()->Login(
      &request, info, base::Bind(&LoginPresenterImpl::OnLoginReply, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void LoginPresenterImpl::OnLoginReply(bool ok, int code, const LoginResponseInfo& info) {
  // The name comes from the Login call, because the view needs it to build the record it stores.
  view_->OnLoginResult(ok, code, user_name_, info);
}

void LoginPresenterImpl::LoginWithSecondaryVerify(const secret::SecondaryVerifyInfo& info) {
  // Kept so that the reply can hand it back to the view, which passes it on to the verification
  // page. |user_name_| is not set here: it is still the one from the Login call that led to the
  // verification.
  secondary_verify_info_ = info;
  secret::RequestHandle request;
  secret_core_->user_account_service()->SecondaryVerifyLogin(
      &request, info, base::Bind(&LoginPresenterImpl::OnSecondaryVerifyReply, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void LoginPresenterImpl::OnSecondaryVerifyReply(bool ok, int code, const LoginResponseInfo& info) {
  view_->OnSecondaryVerifyLoginResult(ok, code, user_name_, info, secondary_verify_info_);
}
