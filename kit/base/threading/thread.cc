/*
 * Starts a pthread that builds a MessageLoop on its own stack, and hands the loop's proxy back to
 * the starter. StartWithOptions and ThreadMain meet through StartupData; Stop posts a quit task
 * through the proxy and joins.
 */
#include "base/threading/thread.h"

#include "base/bind.h"
#include "base/logging.h"
#include "base/run_loop.h"
#include "base/synchronization/waitable_event.h"

namespace base {

struct Thread::StartupData {
  Thread* thread;
  Options options;
  WaitableEvent started{false, false};
};

namespace {

void QuitWhenIdle() { MessageLoop::current()->QuitWhenIdle(); }

}  // namespace

Thread::Thread(const std::string& name) : name_(name) {}

Thread::~Thread() { Stop(); }

bool Thread::Start() { return StartWithOptions(Options()); }

bool Thread::StartWithOptions(const Options& options) {
  CHECK(!started_) << "Thread \"" << name_ << "\" started twice";
  StartupData data{this, options};
  startup_data_ = &data;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (options.stack_size > 0) pthread_attr_setstacksize(&attr, options.stack_size);
  int err = pthread_create(&thread_, &attr, &Thread::ThreadMain, this);
  pthread_attr_destroy(&attr);
  if (err != 0) {
    startup_data_ = nullptr;
    LOG(ERROR) << "Cannot create thread \"" << name_ << "\": error " << err;
    return false;
  }
  // Keeps `data` alive on this stack while the new thread reads it, and ensures message_loop_ and
  // proxy_ are set before the caller can use them.
  data.started.Wait();
  startup_data_ = nullptr;
  started_ = true;
  return true;
}

void Thread::Stop() {
  if (!started_) return;
  StopSoon();
  // The proxy and flags are reset only after the join, when CleanUp() is done and the thread no
  // longer touches the object.
  pthread_join(thread_, nullptr);
  started_ = false;
  stopping_ = false;
  proxy_ = nullptr;
}

void Thread::StopSoon() {
  if (!started_ || stopping_) return;
  stopping_ = true;
  // Quitting is posted as a task so that it takes effect on the loop's own thread, behind tasks
  // already queued.
  proxy_->PostTask(FROM_HERE, Bind(&QuitWhenIdle));
}

void Thread::Run(MessageLoop* message_loop) { RunLoop().Run(); }

void* Thread::ThreadMain(void* arg) {
  Thread* self = static_cast<Thread*>(arg);
  StartupData* data = self->startup_data_;
  self->thread_id_ = PlatformThread::CurrentId();
  PlatformThread::SetName(self->name_.c_str());
  {
    MessageLoop message_loop(data->options.message_loop_type);
    message_loop.set_thread_name(self->name_);
    self->message_loop_ = &message_loop;
    self->proxy_ = message_loop.message_loop_proxy();
    self->Init();
    self->running_ = true;
    data->started.Signal();  // `data` dies with the starter's frame after this

    self->Run(&message_loop);

    self->running_ = false;
    self->CleanUp();
    self->message_loop_ = nullptr;
  }
  return nullptr;
}

}  // namespace base
