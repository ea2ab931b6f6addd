/*
 * Exercises the life cycle of Thread with real threads: start-up and shutdown hooks, queued work,
 * restart and the GLib context. HookedThread records what its hooks saw in plain fields without a
 * lock, so the tests rely on Start and Stop returning after the matching hook has finished. The
 * other tests post lambdas that write to locals by reference, then stop the thread or wait on an
 * event before reading them.
 */
#include "base/threading/thread.h"

#include <gtest/gtest.h>

#include <string>

#include "base/bind.h"
#include "base/synchronization/waitable_event.h"

namespace base {
namespace {

class HookedThread : public Thread {
 public:
  HookedThread() : Thread("HookedThread") {}
  // Stops here and not just in the base destructor, because by then the HookedThread part is gone
  // and CleanUp() would no longer reach this override.
  ~HookedThread() override { Stop(); }

  std::string init_name;
  bool init_had_loop = false;
  bool cleaned_up = false;

 protected:
  void Init() override {
    init_name = PlatformThread::GetName();
    init_had_loop = MessageLoop::current() != nullptr;
  }
  void CleanUp() override { cleaned_up = MessageLoop::current() != nullptr; }
};

TEST(ThreadTest, StartRunsInitOnTheNewThreadAndStopRunsCleanUp) {
  HookedThread thread;
  ASSERT_TRUE(thread.StartWithOptions(Thread::Options(MessageLoop::TYPE_IO, 0)));
  EXPECT_TRUE(thread.IsRunning());
  EXPECT_EQ("HookedThread", thread.init_name);
  EXPECT_TRUE(thread.init_had_loop);
  EXPECT_EQ(MessageLoop::TYPE_IO, thread.message_loop()->type());
  EXPECT_NE(PlatformThread::CurrentId(), thread.thread_id());
  thread.Stop();
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_TRUE(thread.cleaned_up);
  EXPECT_EQ(nullptr, thread.message_loop());
}

TEST(ThreadTest, StopRunsQueuedTasksAndLaterPostsFail) {
  Thread thread("worker");
  ASSERT_TRUE(thread.Start());
  // Holding a reference keeps the runner usable after Stop(), which the late post below needs.
  scoped_refptr<SingleThreadTaskRunner> runner = thread.task_runner();
  int ran = 0;
  // Nothing waits for these tasks, so the count reaches 100 only if Stop() drains the queue before
  // it returns.
  for (int i = 0; i < 100; ++i) runner->PostTask(FROM_HERE, Bind([&ran] { ++ran; }));
  thread.Stop();
  EXPECT_EQ(100, ran);
  bool late_ran = false;
  EXPECT_FALSE(runner->PostTask(FROM_HERE, Bind([&late_ran] { late_ran = true; })));
  EXPECT_FALSE(late_ran);
}

TEST(ThreadTest, CanRestartAfterStop) {
  Thread thread("again");
  ASSERT_TRUE(thread.Start());
  thread.Stop();
  ASSERT_TRUE(thread.Start());
  WaitableEvent done(false, false);
  thread.task_runner()->PostTask(FROM_HERE, Bind(&WaitableEvent::Signal, Unretained(&done)));
  EXPECT_TRUE(done.TimedWait(TimeDelta::FromSeconds(5)));
}

TEST(ThreadTest, OwnLoopIsTheThreadDefaultContext) {
  Thread thread("ctx");
  ASSERT_TRUE(thread.Start());
  GMainContext* seen = nullptr;
  WaitableEvent done(false, false);
  thread.task_runner()->PostTask(FROM_HERE, Bind([&] {
                                   seen = g_main_context_get_thread_default();
                                   done.Signal();
                                 }));
  done.Wait();
  EXPECT_EQ(thread.message_loop()->context(), seen);
  // Guards against the check above passing because both sides are the process-wide default
  // context.
  EXPECT_NE(g_main_context_default(), seen);
}

}  // namespace
}  // namespace base
