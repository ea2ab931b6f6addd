/*
 * Exercises the loop through real runs: task order, delays, idle and nested quitting, posts from
 * other threads, destruction and native GLib sources. Most tests post closures that append names
 * to a vector, run the loop until a posted closure quits it, and compare the recorded order.
 * Without such a quit a Run would not return, so each test arranges its own way out.
 */
#include "base/message_loop/message_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/bind.h"
#include "base/message_loop/message_loop_proxy.h"
#include "base/run_loop.h"
#include "base/synchronization/waitable_event.h"
#include "base/thread_task_runner_handle.h"
#include "base/threading/thread.h"

namespace base {
namespace {

void Record(std::vector<std::string>* order, const std::string& name) { order->push_back(name); }

// The vector is bound by pointer and must exist when the task runs. A task destroyed unrun does
// not touch it, so leftovers may outlive the vector.
Closure RecordTask(std::vector<std::string>* order, const std::string& name) {
  return Bind(&Record, order, name);
}

TEST(MessageLoopTest, ImmediateTasksInOrderThenDelayedByDueTime) {
  MessageLoop loop;
  std::vector<std::string> order;
  // The delayed tasks are posted first and out of due order, so the expected result cannot come
  // from posting order alone. The two 10 ms tasks show that posting order is kept between equal
  // delays.
  loop.PostDelayedTask(FROM_HERE, RecordTask(&order, "d30"), TimeDelta::FromMilliseconds(30));
  loop.PostDelayedTask(FROM_HERE, RecordTask(&order, "d10a"), TimeDelta::FromMilliseconds(10));
  loop.PostDelayedTask(FROM_HERE, RecordTask(&order, "d10b"), TimeDelta::FromMilliseconds(10));
  loop.PostTask(FROM_HERE, RecordTask(&order, "1"));
  loop.PostTask(FROM_HERE, RecordTask(&order, "2"));
  RunLoop run_loop;
  loop.PostDelayedTask(FROM_HERE, run_loop.QuitClosure(), TimeDelta::FromMilliseconds(40));
  run_loop.Run();
  EXPECT_EQ((std::vector<std::string>{"1", "2", "d10a", "d10b", "d30"}), order);
}

TEST(MessageLoopTest, DelayedTaskWaitsAtLeastItsDelay) {
  MessageLoop loop;
  TimeTicks ran;
  // Read before the post, so the measured span covers the whole delay.
  TimeTicks posted = TimeTicks::Now();
  RunLoop run_loop;
  Closure quit = run_loop.QuitClosure();
  loop.PostDelayedTask(FROM_HERE, Bind([&ran, quit] {
                         ran = TimeTicks::Now();
                         quit.Run();
                       }),
                       TimeDelta::FromMilliseconds(20));
  run_loop.Run();
  EXPECT_GE((ran - posted).InMilliseconds(), 20);
}

TEST(MessageLoopTest, RunUntilIdleRunsReadyTasksIncludingPostedOnes) {
  MessageLoop loop;
  std::vector<std::string> order;
  // The first dispatch takes only "a". Its post of "b" lands in the incoming queue, which
  // QuitIfIdle sees, so a second dispatch runs "b" before the loop counts as idle.
  loop.PostTask(FROM_HERE, Bind([&order, &loop] {
                  order.push_back("a");
                  loop.PostTask(FROM_HERE, RecordTask(&order, "b"));
                }));
  // Not ready for a minute, so it must neither run nor keep RunUntilIdle waiting; it is still
  // queued when the loop is destroyed.
  loop.PostDelayedTask(FROM_HERE, RecordTask(&order, "later"), TimeDelta::FromSeconds(60));
  loop.RunUntilIdle();
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), order);
  // Idle with nothing queued still returns.
  loop.RunUntilIdle();
}

TEST(MessageLoopTest, PostFromOtherThreadWakesTheLoop) {
  MessageLoop loop;
  scoped_refptr<SingleThreadTaskRunner> runner = loop.task_runner();
  Thread poster("poster");
  ASSERT_TRUE(poster.Start());
  RunLoop run_loop;
  bool ran_here = false;
  Closure quit = run_loop.QuitClosure();
  // Two hops: the outer closure runs on the poster thread and posts the inner one back while this
  // thread may be asleep in Run. The locals captured by reference stay valid because Run returns
  // only after the inner closure has quit it.
  poster.task_runner()->PostTask(FROM_HERE, Bind([runner, &ran_here, quit] {
                                   runner->PostTask(FROM_HERE, Bind([&ran_here, quit] {
                                                      ran_here = ThreadTaskRunnerHandle::Get()->BelongsToCurrentThread();
                                                      quit.Run();
                                                    }));
                                 }));
  run_loop.Run();
  EXPECT_TRUE(ran_here);
}

TEST(MessageLoopTest, TasksPostedToAnEndedLoopAreDestroyedUnrun) {
  struct Flag {
    explicit Flag(bool* destroyed) : destroyed(destroyed) {}
    ~Flag() { *destroyed = true; }
    void Run() { ran = true; }
    bool* destroyed;
    bool ran = false;
  };
  // Declared outside the block so that it outlives the loop.
  scoped_refptr<SingleThreadTaskRunner> runner;
  bool queued_destroyed = false;
  {
    MessageLoop loop;
    runner = loop.task_runner();
    // Owned ties the Flag to the closure, so its destructor reports when the task itself is
    // destroyed. The loop is never run, which leaves that to the loop's destructor.
    loop.PostTask(FROM_HERE, Bind(&Flag::Run, Owned(new Flag(&queued_destroyed))));
  }
  EXPECT_TRUE(queued_destroyed);
  bool late_destroyed = false;
  // The closure is a temporary that dies with this statement, so the next check also shows that
  // the refused post kept no copy.
  EXPECT_FALSE(runner->PostTask(FROM_HERE, Bind(&Flag::Run, Owned(new Flag(&late_destroyed)))));
  EXPECT_TRUE(late_destroyed);
  // False even though this is the thread the loop lived on, because the loop no longer exists.
  EXPECT_FALSE(runner->RunsTasksOnCurrentThread());
}

TEST(MessageLoopTest, NestedRunLoopQuitsOnlyItself) {
  MessageLoop loop;
  std::vector<std::string> order;
  RunLoop outer;
  loop.PostTask(FROM_HERE, Bind([&] {
                  // Must stay in scope across inner.Run(); otherwise the nested loop would run
                  // neither the recording task nor the one that quits it.
                  MessageLoop::ScopedNestableTaskAllower allow(&loop);
                  RunLoop inner;
                  loop.PostTask(FROM_HERE, RecordTask(&order, "in nested loop"));
                  loop.PostTask(FROM_HERE, inner.QuitClosure());
                  inner.Run();
                  order.push_back("nested loop returned");
                  EXPECT_TRUE(outer.running());
                }));
  // Taken in the same batch as the task above, so it runs inside the nested loop, ahead of that
  // loop's own tasks. It must mark only the outer loop: the inner one carries on until its own
  // quit closure.
  loop.PostTask(FROM_HERE, outer.QuitClosure());
  outer.Run();
  EXPECT_EQ((std::vector<std::string>{"in nested loop", "nested loop returned"}), order);
}

TEST(MessageLoopTest, NonNestableTaskWaitsOutTheNestedLoop) {
  MessageLoop loop;
  std::vector<std::string> order;
  RunLoop outer;
  loop.PostTask(FROM_HERE, Bind([&] {
                  MessageLoop::ScopedNestableTaskAllower allow(&loop);
                  RunLoop inner;
                  // Posted ahead of the nestable task but expected last: the nested loop puts it
                  // aside, and the outer loop runs it on its next dispatch.
                  loop.PostNonNestableTask(FROM_HERE, RecordTask(&order, "non-nestable"));
                  loop.PostTask(FROM_HERE, RecordTask(&order, "nestable"));
                  loop.PostTask(FROM_HERE, inner.QuitClosure());
                  inner.Run();
                  order.push_back("nested loop returned");
                }));
  // Quits in two steps on purpose. This closure itself runs inside the nested loop; a direct quit
  // there would stop the outer loop before it reached the deferred task. The quit posted from here
  // waits in the incoming queue, and the outer dispatch that takes it runs deferred tasks first.
  loop.PostTask(FROM_HERE, Bind([&] { loop.PostTask(FROM_HERE, outer.QuitClosure()); }));
  outer.Run();
  EXPECT_EQ((std::vector<std::string>{"nestable", "nested loop returned", "non-nestable"}), order);
}

TEST(MessageLoopTest, NestedLoopRunsNoTasksUnlessAllowed) {
  MessageLoop loop;
  std::vector<std::string> order;
  RunLoop outer;
  loop.PostTask(FROM_HERE, Bind([&] {
                  RunLoop inner;
                  loop.PostTask(FROM_HERE, RecordTask(&order, "queued"));
                  // Nothing can quit the inner loop through a task; a GLib
                  // timeout (a native event) does.
                  GSource* timeout = g_timeout_source_new(30);
                  g_source_set_callback(timeout, [](gpointer data) -> gboolean {
                    static_cast<RunLoop*>(data)->Quit();
                    return G_SOURCE_REMOVE;
                  }, &inner, nullptr);
                  // Attached to this loop's own context. g_timeout_add would use GLib's default
                  // context, which a TYPE_DEFAULT loop does not run.
                  g_source_attach(timeout, loop.context());
                  // The context holds its own reference after the attach, so the creator's can go.
                  g_source_unref(timeout);
                  inner.Run();
                  order.push_back("nested loop returned");
                  // Posted after "queued", so the outer loop runs that task before it quits.
                  loop.PostTask(FROM_HERE, outer.QuitClosure());
                }));
  outer.Run();
  EXPECT_EQ((std::vector<std::string>{"nested loop returned", "queued"}), order);
}

TEST(MessageLoopTest, QuitBeforeRunReturnsAtOnce) {
  MessageLoop loop;
  RunLoop run_loop;
  // Nothing is posted, so Run could return only because the earlier quit is remembered.
  run_loop.Quit();
  run_loop.Run();
  EXPECT_FALSE(run_loop.running());
}

TEST(MessageLoopTest, DeleteSoonDeletesInALaterTask) {
  struct Doomed {
    explicit Doomed(bool* deleted) : deleted(deleted) {}
    ~Doomed() { *deleted = true; }
    bool* deleted;
  };
  MessageLoop loop;
  bool deleted = false;
  loop.task_runner()->DeleteSoon(FROM_HERE, new Doomed(&deleted));
  EXPECT_FALSE(deleted);
  loop.RunUntilIdle();
  EXPECT_TRUE(deleted);
}

TEST(MessageLoopTest, PostTaskAndReplyRunsReplyOnThePostingThread) {
  MessageLoop loop;
  Thread worker("worker");
  ASSERT_TRUE(worker.Start());
  PlatformThreadId task_thread = 0;
  PlatformThreadId reply_thread = 0;
  RunLoop run_loop;
  Closure quit = run_loop.QuitClosure();
  // The reply quits the loop, so by the time Run returns both thread IDs have been written.
  EXPECT_TRUE(worker.task_runner()->PostTaskAndReply(
      FROM_HERE, Bind([&task_thread] { task_thread = PlatformThread::CurrentId(); }),
      Bind([&reply_thread, quit] {
        reply_thread = PlatformThread::CurrentId();
        quit.Run();
      })));
  run_loop.Run();
  EXPECT_EQ(worker.thread_id(), task_thread);
  EXPECT_EQ(PlatformThread::CurrentId(), reply_thread);
}

TEST(MessageLoopTest, UILoopOnMainThreadUsesTheDefaultContext) {
  MessageLoopForUI loop;
  EXPECT_EQ(g_main_context_default(), loop.context());
  // A native source on the default context runs beside the tasks.
  bool native_ran = false;
  // g_idle_add attaches to GLib's default context at a lower priority than the task source, so it
  // runs when no task is ready. The 10 ms before the quit leave room for that.
  g_idle_add([](gpointer data) -> gboolean {
    *static_cast<bool*>(data) = true;
    return G_SOURCE_REMOVE;
  }, &native_ran);
  RunLoop run_loop;
  loop.PostDelayedTask(FROM_HERE, run_loop.QuitClosure(), TimeDelta::FromMilliseconds(10));
  run_loop.Run();
  EXPECT_TRUE(native_ran);
}

}  // namespace
}  // namespace base
