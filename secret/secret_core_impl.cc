/*
 * Joins one site channel, the services built on it and the signed-in account. SetLoginInfo and
 * ForgetTokens change the account under account_lock_, services get its token through a callback,
 * and SaveAccount carries each change on to the saved record. Initialize opens the login store, so
 * before it account changes stay in memory. Shutdown ends the comment connection and then the
 * channel.
 */
#include "secret/secret_core_impl.h"

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "secret/site_operations.h"
#include "secret/site_reply_maker.h"

namespace secret {

// The token callbacks read account_, which is declared after the services and so is built later
// and destroyed earlier; none may run while members are being built or torn down.
SecretCoreImpl::SecretCoreImpl(Options options)
    : join_program_log_(options.join_program_log),
      channel_(std::make_shared<SiteChannel>(options.site_url, options.timeout_ms)),
      danmaku_tokens_(std::make_shared<DanmakuTokenBook>()),
      user_account_service_(channel_),
      live_streaming_service_(channel_, [this] { return access_token(); }),
      danmaku_qina_service_(channel_, danmaku_tokens_),
      app_service_(channel_, [this] { return access_token(); }),
      broadcast_connection_(channel_,
                            danmaku_tokens_,
                            [this] { return access_token(); },
                            options.comment_timing) {}

SecretCoreImpl::~SecretCoreImpl() {
  Shutdown();
}

void SecretCoreImpl::Initialize(scoped_refptr<base::SingleThreadTaskRunner> ui_task_runner,
                                const std::string& global_profile_dir,
                                SecretCoreHost* host) {
  DCHECK(!ui_task_runner_) << "The service core is initialised once";
  // Joined first, so that the lines logged below already go to the program's file.
  if (join_program_log_)
    JoinProgramLog(global_profile_dir);
  ui_task_runner_ = std::move(ui_task_runner);
  host_ = host;
  // The parameter has been moved from, so the member is passed.
  broadcast_connection_.SetDelegateRunner(ui_task_runner_);
  login_store_ = std::make_unique<LoginStore>(global_profile_dir + "/" + LoginStore::kFileName);
  // A saved login signs nobody in: account_ stays empty until SetLoginInfo.
  stored_login_ = login_store_->Load();
  LOG(INFO) << "Service core for " << channel_->site_url()
            << (stored_login_.user_name.empty() ? ", no saved login" : ", saved login found");
}

void SecretCoreImpl::Shutdown() {
  if (shut_down_)
    return;
  shut_down_ = true;
  broadcast_connection_.Disconnect();
  channel_->Shutdown();
}

void SecretCoreImpl::Logout() {
  std::string token = access_token();
  if (!token.empty()) {
    // The site revokes the tokens; nobody waits for the answer.
    RequestHandle request = channel_->NewRequest(
        ops::kLogout, nlohmann::json::object(), token,
        EnvelopeReply(ops::kLogout, &ops::ParseEmpty, [](const SiteReply&, const ops::Empty&) {}));
    // The reply then needs no loop on this thread, which does not wait for it.
    request->set_synchronous(true);
    request->Start(nullptr);
  }
  // Runs whatever becomes of the request, so the local sign-out does not depend on the site.
  ForgetTokens();
  LOG(INFO) << "Signed out";
}

void SecretCoreImpl::OnLoginExpired() {
  LOG(WARNING) << "The saved login has expired";
  ForgetTokens();
  if (host_ && ui_task_runner_) {
    // The task holds the host alone, not this core, so it may run after the core is gone; the host
    // must still be there.
    SecretCoreHost* host = host_;
    ui_task_runner_->PostTask(FROM_HERE, base::Bind([host] { host->OnLoginInvalidated(); }));
  }
}

void SecretCoreImpl::SetLoginInfo(bool auto_login,
                                  int64_t uid,
                                  const std::string& user_name,
                                  const std::string& access_token,
                                  const std::string& refresh_token,
                                  int64_t expires_at,
                                  const std::string& cookies,
                                  const std::string& cookie_urls,
                                  bool remember) {
  {
    // The lock must end before SaveAccount, which takes the same non-recursive mutex again.
    std::lock_guard<std::mutex> hold(account_lock_);
    // Filled by position: two swapped strings would still compile.
    account_ = AccountInfo{uid,        user_name, access_token, refresh_token, expires_at,
                           auto_login, remember,  cookies,      cookie_urls};
  }
  SaveAccount();
  LOG(INFO) << "Login stored for uid " << uid << (remember ? ", remembered" : "");
}

void SecretCoreImpl::OnLoginSucceeded() {
  LOG(INFO) << "Signed in as uid " << account_info().uid;
}

void SecretCoreImpl::GetLoginSession(std::shared_ptr<LoginRecord>* session) {
  *session = std::make_shared<LoginRecord>(stored_login_);
}

AccountInfo SecretCoreImpl::account_info() const {
  std::lock_guard<std::mutex> hold(account_lock_);
  return account_;
}

UserContext* SecretCoreImpl::user_context() {
  return &user_context_;
}

RoomInfoStore* SecretCoreImpl::room_info() {
  return &room_info_;
}

UserAccountService* SecretCoreImpl::user_account_service() {
  return &user_account_service_;
}

LiveStreamingService* SecretCoreImpl::live_streaming_service() {
  return &live_streaming_service_;
}

DanmakuQinaService* SecretCoreImpl::danmaku_qina_service() {
  return &danmaku_qina_service_;
}

BroadcastConnection* SecretCoreImpl::broadcast_connection() {
  return &broadcast_connection_;
}

AppService* SecretCoreImpl::app_service() {
  return &app_service_;
}

// AppServiceImpl implements this interface and the next as well as AppService.
EventTrackingService* SecretCoreImpl::event_tracking_service() {
  return &app_service_;
}

VideoUploadService* SecretCoreImpl::video_upload_service() {
  return &app_service_;
}

void SecretCoreImpl::JoinProgramLog(const std::string& global_profile_dir) {
  // The program's log lies in the user data folder, above the global
  // profile; lines are appended under a lock, so both can write it.
  logging::LoggingSettings settings;
  settings.logging_dest = logging::LOG_TO_FILE;
  // "/data/user/global" gives "/data/user"; a path without a slash is kept whole.
  std::string user_data_dir = global_profile_dir.substr(0, global_profile_dir.find_last_of('/'));
  settings.log_file = user_data_dir + "/orvelle_debug.log";
  logging::InitLogging(settings);
}

std::string SecretCoreImpl::access_token() const {
  std::lock_guard<std::mutex> hold(account_lock_);
  return account_.access_token;
}

// Keeps uid, user name and the remember choice, so a remembered login is saved again with its name
// but no tokens.
void SecretCoreImpl::ForgetTokens() {
  {
    std::lock_guard<std::mutex> hold(account_lock_);
    account_.access_token.clear();
    account_.refresh_token.clear();
    account_.expires_at = 0;
    account_.auto_login = false;
    account_.cookies.clear();
    account_.cookie_urls.clear();
  }
  user_context_.Reset();
  SaveAccount();
}

void SecretCoreImpl::SaveAccount() {
  // A snapshot, so the file is written without holding the lock.
  AccountInfo account = account_info();
  // By position again, but here the user name comes before the uid.
  LoginRecord record{account.user_name,    account.uid,        account.access_token,
                     account.refresh_token, account.expires_at, account.auto_login,
                     account.cookies,      account.cookie_urls};
  stored_login_ = account.remember ? record : LoginRecord();
  // Not yet initialised: only the copy in memory changes.
  if (!login_store_)
    return;
  bool saved = account.remember ? login_store_->Save(record) : login_store_->Clear();
  if (!saved)
    LOG(ERROR) << "Cannot write the saved login " << login_store_->path();
}

}  // namespace secret

