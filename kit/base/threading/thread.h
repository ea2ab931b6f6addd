// base::Thread: a named thread that runs a MessageLoop.
//
//   base::Thread db_thread("DBThread");
//   CHECK(db_thread.Start());
//   db_thread.task_runner()->PostTask(FROM_HERE, base::Bind(&OpenDatabase));
//   db_thread.Stop();   // runs the tasks already queued, then joins
//
// Subclasses may override Init() and CleanUp(), which run on the new thread
// right after its loop exists and right before it is destroyed. A subclass
// that overrides them must call Stop() in its own destructor (the base
// destructor is too late to call them). Start, Stop and the accessors are
// for the thread that owns the object.
#pragma once

#include <pthread.h>

#include <atomic>

#include <string>

#include "base/memory/ref_counted.h"
#include "base/message_loop/message_loop.h"
#include "base/message_loop/message_loop_proxy.h"
#include "base/threading/platform_thread.h"

namespace base {

class Thread {
 public:
  struct Options {
    Options() = default;
    Options(MessageLoop::Type type, size_t size) : message_loop_type(type), stack_size(size) {}
    MessageLoop::Type message_loop_type = MessageLoop::TYPE_DEFAULT;
    // 0: the system's default.
    size_t stack_size = 0;
  };

  explicit Thread(const std::string& name);
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  virtual ~Thread();

  // Starts the thread with a default loop and waits until its loop exists
  // and Init() has run. False when the thread could not be created.
  bool Start();
  bool StartWithOptions(const Options& options);

  // Quits the loop once the tasks queued so far have run (delayed ones are
  // dropped), runs CleanUp() and joins the thread. Afterwards the object may
  // be started again. Posts made after Stop() fail.
  void Stop();
  // Asks the loop to quit without waiting; Stop() still joins.
  void StopSoon();

  bool IsRunning() const { return running_; }
  // Null while the thread is not running.
  MessageLoop* message_loop() const { return message_loop_; }
  scoped_refptr<MessageLoopProxy> message_loop_proxy() const { return proxy_; }
  scoped_refptr<SingleThreadTaskRunner> task_runner() const { return proxy_; }
  const std::string& thread_name() const { return name_; }
  PlatformThreadId thread_id() const { return thread_id_; }

 protected:
  virtual void Init() {}
  // Runs the loop until it is quit.
  virtual void Run(MessageLoop* message_loop);
  virtual void CleanUp() {}

 private:
  struct StartupData;
  static void* ThreadMain(void* data);

  std::string name_;
  pthread_t thread_{};
  bool started_ = false;
  bool stopping_ = false;
  std::atomic<bool> running_{false};
  MessageLoop* message_loop_ = nullptr;
  scoped_refptr<MessageLoopProxy> proxy_;
  PlatformThreadId thread_id_ = 0;
  StartupData* startup_data_ = nullptr;
};

}  // namespace base
