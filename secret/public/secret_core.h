#ifndef SECRET_PUBLIC_SECRET_CORE_H_
#define SECRET_PUBLIC_SECRET_CORE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "base/memory/ref_counted.h"
#include "base/single_thread_task_runner.h"
#include "secret/public/account_info.h"
#include "secret/public/login_record.h"

namespace secret {

class AppService;
class BroadcastConnection;
class DanmakuQinaService;
class EventTrackingService;
class LiveStreamingService;
class RoomInfoStore;
class UserAccountService;
class UserContext;
class VideoUploadService;

// What the service core asks of the program that loaded it.
class SecretCoreHost {
 public:
  // The stored login stopped working and has been cleared (SecretCore::
  // OnLoginExpired); the program signs the user in again. Called on the UI
  // task runner given to Initialize.
  virtual void OnLoginInvalidated() = 0;

 protected:
  virtual ~SecretCoreHost() = default;
};

// The service core: the client of the site. Every request to the site and the
// live-comment connection go through it. The program reaches it only through
// this interface and the services it hands out, since it loads the library
// at run time (CreateOrvelleSecret).
//
// Requests: a service operation writes a Request to its first argument; the
// caller starts it with orvelle::StartSecretRequest, which gives it the
// calling thread's task runner, and the completion callback then runs on
// that thread. Network work runs on the core's own thread.
//
// Threading: Initialize, Shutdown and the login operations on the UI thread;
// the accessors and the services from any thread.
class SecretCore : public base::RefCountedThreadSafe<SecretCore> {
 public:
  // One started or startable request.
  class Request : public base::RefCountedThreadSafe<Request> {
   public:
    // The synchronous form: set before Start. The completion then runs on
    // the core's network thread as soon as the reply is read, so a caller
    // blocked on a latch that the completion counts down wakes up.
    virtual void set_synchronous(bool synchronous) = 0;
    virtual bool synchronous() const = 0;

    // Sends the request once; the completion runs on `reply_runner` (unless
    // synchronous). A reply whose runner is gone is dropped.
    virtual void Start(scoped_refptr<base::SingleThreadTaskRunner> reply_runner) = 0;

   protected:
    friend class base::RefCountedThreadSafe<Request>;
    virtual ~Request() = default;
  };

  // Lifecycle -------------------------------------------------------------
  virtual void Initialize(scoped_refptr<base::SingleThreadTaskRunner> ui_task_runner,
                          const std::string& global_profile_dir,
                          SecretCoreHost* host) = 0;
  // Ends the comment connection and every request in flight (their
  // completions report kErrorShutdown); later requests fail at once.
  virtual void Shutdown() = 0;

  // Login -----------------------------------------------------------------
  // Signs out: the site revokes the tokens and the stored ones are cleared;
  // the user name stays for the next login form.
  virtual void Logout() = 0;
  // The site no longer accepts the stored login: clears it and tells the
  // host.
  virtual void OnLoginExpired() = 0;
  // Stores a login; with `remember` it is also saved for the next start.
  virtual void SetLoginInfo(bool auto_login,
                            int64_t uid,
                            const std::string& user_name,
                            const std::string& access_token,
                            const std::string& refresh_token,
                            int64_t expires_at,
                            const std::string& cookies,
                            const std::string& cookie_urls,
                            bool remember) = 0;
  virtual void OnLoginSucceeded() = 0;
  // The saved login: the one of the last run until SetLoginInfo stores a
  // new one. Never null; empty texts and 0 when nothing was saved.
  virtual void GetLoginSession(std::shared_ptr<LoginRecord>* session) = 0;

  // Stores and services -----------------------------------------------------
  virtual AccountInfo account_info() const = 0;
  virtual UserContext* user_context() = 0;
  virtual RoomInfoStore* room_info() = 0;
  virtual UserAccountService* user_account_service() = 0;
  virtual LiveStreamingService* live_streaming_service() = 0;
  virtual DanmakuQinaService* danmaku_qina_service() = 0;
  virtual BroadcastConnection* broadcast_connection() = 0;
  virtual AppService* app_service() = 0;
  virtual EventTrackingService* event_tracking_service() = 0;
  virtual VideoUploadService* video_upload_service() = 0;

 protected:
  friend class base::RefCountedThreadSafe<SecretCore>;
  virtual ~SecretCore() = default;
};

using RequestHandle = scoped_refptr<SecretCore::Request>;

}  // namespace secret

// The library's one export: a new service core without references; the
// caller takes the first one by holding it in a scoped_refptr.
extern "C" secret::SecretCore* CreateOrvelleSecret();
using CreateOrvelleSecretFunction = secret::SecretCore* (*)();

#endif  // SECRET_PUBLIC_SECRET_CORE_H_
