// The thread objects behind OrvelleThread. The main loop creates them: the
// UI one over the main thread's existing loop, then DB, FILE and IO (each an
// OrvelleProcessSubThread), and destroys them in reverse order.
#pragma once

#include <memory>

#include "base/threading/thread.h"
#include "orvelle/orvelle/orvelle_thread.h"

class NotificationService;

class OrvelleThreadImpl : public base::Thread {
 public:
  // A thread to be started, named from its id ("DBThread", "FileThread",
  // "IOThread"; empty for UI).
  explicit OrvelleThreadImpl(OrvelleThread::ID identifier);
  // The id stands for the calling thread and its running loop; no thread
  // is started.
  OrvelleThreadImpl(OrvelleThread::ID identifier, base::MessageLoop* message_loop);
  // Stops (joins) the thread and frees its id.
  ~OrvelleThreadImpl() override;

  OrvelleThread::ID identifier() const { return identifier_; }

  // Shuts the blocking pool down, letting up to 1000 shutdown-blocking tasks
  // still be posted meanwhile.
  static void ShutdownThreadPool();

 protected:
  // base::Thread:
  void Init() override;
  void Run(base::MessageLoop* message_loop) override;
  void CleanUp() override;

 private:
  friend class OrvelleThread;

  // One function per id, so a crash stack names the thread it happened on.
  void UIThreadRun(base::MessageLoop* message_loop);
  void DBThreadRun(base::MessageLoop* message_loop);
  void FileThreadRun(base::MessageLoop* message_loop);
  void IOThreadRun(base::MessageLoop* message_loop);

  static bool PostTaskHelper(OrvelleThread::ID identifier, const tracked_objects::Location& from_here,
                             const base::Closure& task, base::TimeDelta delay, bool nestable);

  void Register();
  void SetProxy(scoped_refptr<base::MessageLoopProxy> proxy);

  const OrvelleThread::ID identifier_;
  // The running loop's task runner; guarded by the globals' lock.
  scoped_refptr<base::MessageLoopProxy> proxy_;
};

// DB, FILE and IO: threads with a notification service of their own.
class OrvelleProcessSubThread : public OrvelleThreadImpl {
 public:
  explicit OrvelleProcessSubThread(OrvelleThread::ID identifier);
  ~OrvelleProcessSubThread() override;

 protected:
  void Init() override;
  void CleanUp() override;

 private:
  std::unique_ptr<NotificationService> notification_service_;
};
