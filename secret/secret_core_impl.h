/*
 * Declares the concrete service core and its options. The core holds its services by value and
 * hands out raw pointers to them, which are valid only while the core lives. The channel is shared
 * by the services, and the account with its lock is the state that the login methods change and
 * the token callbacks read. Initialize supplies the task runner, the host and the login store,
 * which the constructor leaves empty.
 */
#ifndef SECRET_SECRET_CORE_IMPL_H_
#define SECRET_SECRET_CORE_IMPL_H_

#include <memory>
#include <mutex>
#include <string>

#include "secret/app_service_impl.h"
#include "secret/broadcast_connection_impl.h"
#include "secret/danmaku_qina_service_impl.h"
#include "secret/live_streaming_service_impl.h"
#include "secret/login_store.h"
#include "secret/public/secret_core.h"
#include "secret/room_info_store_impl.h"
#include "secret/site_channel.h"
#include "secret/user_account_service_impl.h"
#include "secret/user_context_impl.h"

namespace secret {

struct SecretCoreOptions {
  // Evaluated anew for each options object, unless the caller initialises the field itself.
  std::string site_url = SiteChannel::SiteUrlFromEnvironment();
  unsigned timeout_ms = SiteChannel::TimeoutFromEnvironment();
  CommentSocket::Timing comment_timing;
  // The library holds its own copy of the kit, whose log is its own too:
  // when loaded by the program, it writes to the program's log file.
  bool join_program_log = false;
};

class SecretCoreImpl : public SecretCore {
 public:
  using Options = SecretCoreOptions;

  explicit SecretCoreImpl(Options options);

  // SecretCore:
  void Initialize(scoped_refptr<base::SingleThreadTaskRunner> ui_task_runner,
                  const std::string& global_profile_dir,
                  SecretCoreHost* host) override;
  void Shutdown() override;
  void Logout() override;
  void OnLoginExpired() override;
  void SetLoginInfo(bool auto_login,
                    int64_t uid,
                    const std::string& user_name,
                    const std::string& access_token,
                    const std::string& refresh_token,
                    int64_t expires_at,
                    const std::string& cookies,
                    const std::string& cookie_urls,
                    bool remember) override;
  void OnLoginSucceeded() override;
  void GetLoginSession(std::shared_ptr<LoginRecord>* session) override;
  AccountInfo account_info() const override;
  UserContext* user_context() override;
  RoomInfoStore* room_info() override;
  UserAccountService* user_account_service() override;
  LiveStreamingService* live_streaming_service() override;
  DanmakuQinaService* danmaku_qina_service() override;
  BroadcastConnection* broadcast_connection() override;
  AppService* app_service() override;
  EventTrackingService* event_tracking_service() override;
  VideoUploadService* video_upload_service() override;

 private:
  // Private, so that the core ends by dropping its last reference and cannot live on the stack.
  ~SecretCoreImpl() override;

  void JoinProgramLog(const std::string& global_profile_dir);
  std::string access_token() const;
  // Drops the tokens of the signed-in account, in memory and on disk.
  void ForgetTokens();
  void SaveAccount();

  const bool join_program_log_;
  // Must stay above the services: members are built in this order, and the constructors below
  // receive this pointer.
  std::shared_ptr<SiteChannel> channel_;
  std::shared_ptr<DanmakuTokenBook> danmaku_tokens_;
  UserAccountServiceImpl user_account_service_;
  LiveStreamingServiceImpl live_streaming_service_;
  DanmakuQinaServiceImpl danmaku_qina_service_;
  AppServiceImpl app_service_;
  BroadcastConnectionImpl broadcast_connection_;
  UserContextImpl user_context_;
  RoomInfoStoreImpl room_info_;

  scoped_refptr<base::SingleThreadTaskRunner> ui_task_runner_;
  // Not owned and may be null; it must outlive the tasks posted for it.
  SecretCoreHost* host_ = nullptr;
  std::unique_ptr<LoginStore> login_store_;
  // SaveAccount replaces it too, with an empty record if the login is not remembered.
  LoginRecord stored_login_;  // as read at Initialize

  // Guards account_ only; mutable so that the const readers can lock it.
  mutable std::mutex account_lock_;
  AccountInfo account_;
  bool shut_down_ = false;
};

}  // namespace secret

#endif  // SECRET_SECRET_CORE_IMPL_H_
