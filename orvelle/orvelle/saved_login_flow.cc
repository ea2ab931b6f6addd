/*
 * Turns asynchronous account requests into one blocking call: Run checks the stored record, sends
 * the token login and spins a nested loop until a callback quits it. A successful login is stored
 * at once, and a second request follows when the token needs refreshing. Each path through the
 * callbacks must quit the loop or start the next request, or Run would not return.
 */
#include "orvelle/orvelle/saved_login_flow.h"

#include <memory>

#include "base/bind.h"
#include "base/logging.h"
#include "base/memory/weak_ptr.h"
#include "base/run_loop.h"
#include "base/time/time.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_account_service.h"

namespace orvelle {

namespace {

// A token that expires sooner than this is refreshed after the login.
constexpr int64_t kRefreshBeforeExpirySeconds = 1296000;

int64_t NowSeconds() {
  return base::Time::Now().ToTimeT();
}

class SavedLoginFlow {
 public:
  explicit SavedLoginFlow(secret::SecretCore* core) : core_(core) {}

  int Run() {
    core_->GetLoginSession(&record_);
    if (!record_->auto_login || record_->user_name.empty() || record_->access_token.empty()) {
      LOG(WARNING) << "No saved login to sign in with, and this build has no login window";
      return 0;
    }
    // A token that expires in this very second already counts as expired.
    if (record_->expires_at <= NowSeconds()) {
      LOG(WARNING) << "login error. the saved login expired";
      return 0;
    }
    secret::RequestHandle request;
    // Binding to a weak pointer drops a reply that arrives after the flow is destroyed.
    core_->user_account_service()->LoginWithToken(
        &request, record_->access_token,
        base::Bind(&SavedLoginFlow::OnTokenLoginResult, weak_factory_.GetWeakPtr()));
    StartSecretRequest(&request);
    run_loop_.Run();
    return result_;
  }

 private:
  // |ok| is false when the request itself failed; a nonzero |code| is an error in the answer. The
  // stored record keeps its own uid and expiry, so the last two arguments go unused.
  void OnTokenLoginResult(bool ok, int code, int64_t uid, int64_t expires_in) {
    if (!ok) {
      LOG(WARNING) << "login error. request is unavailable";
      run_loop_.Quit();
      return;
    }
    if (code != 0) {
      LOG(WARNING) << "login error. error code = " << code;
      run_loop_.Quit();
      return;
    }
    // Set before any refresh, so its outcome cannot undo the login.
    result_ = 1;
    LOG(INFO) << "Logged in with the saved login";
    Store(*record_, true);
    if (!NeedsRefresh()) {
      run_loop_.Quit();
      return;
    }
    secret::RequestHandle request;
    core_->user_account_service()->RefreshToken(
        &request, record_->access_token, record_->refresh_token,
        base::Bind(&SavedLoginFlow::OnRefreshResult, weak_factory_.GetWeakPtr()));
    StartSecretRequest(&request);
  }

  // The limit is 15 days: a token with 10 days (864000 seconds) left is refreshed, one with 20
  // days (1728000) only if cookies or their URLs are missing.
  bool NeedsRefresh() const {
    return record_->expires_at - NowSeconds() < kRefreshBeforeExpirySeconds || record_->cookies.empty() ||
           record_->cookie_urls.empty();
  }

  // A failed refresh keeps the stored login; the login still counts.
  void OnRefreshResult(bool ok, int code, const secret::UserAccountService::LoginResponseInfo& info) {
    if (ok && code == 0) {
      // The user name, the automatic login choice and the remember flag carry over from the core's
      // account; the rest comes from the reply.
      const secret::AccountInfo account = core_->account_info();
      secret::LoginRecord refreshed;
      refreshed.user_name = account.user_name;
      refreshed.auto_login = account.auto_login;
      refreshed.uid = info.uid;
      refreshed.access_token = info.access_token;
      refreshed.refresh_token = info.refresh_token;
      refreshed.cookies = info.cookies;
      refreshed.cookie_urls = info.cookie_urls;
      // The reply gives a lifetime, the record a point in time: 3600 received at 1000 is stored as
      // 4600.
      refreshed.expires_at = NowSeconds() + info.expires_in;
      Store(refreshed, account.remember);
    } else {
      LOG(WARNING) << "Refreshing the saved login failed; keeping it. code = " << code;
    }
    run_loop_.Quit();
  }

  void Store(const secret::LoginRecord& record, bool remember) {
    core_->SetLoginInfo(record.auto_login, record.uid, record.user_name, record.access_token,
                        record.refresh_token, record.expires_at, record.cookies, record.cookie_urls, remember);
  }

  secret::SecretCore* core_;
  std::shared_ptr<secret::LoginRecord> record_;
  base::RunLoop run_loop_;
  int result_ = 0;
  // Stays the last member, so that it is destroyed first and invalidates the weak pointers before
  // the rest goes.
  base::WeakPtrFactory<SavedLoginFlow> weak_factory_{this};
};

}  // namespace

int RunSavedLoginFlow(secret::SecretCore* core) {
  return SavedLoginFlow(core).Run();
}

}  // namespace orvelle
