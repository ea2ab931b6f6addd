/*
 * Tests the pool with real threads: order within a sequence, the shutdown rules, and the naming
 * and number of workers. The tasks capture locals by reference, so each test waits for them
 * through FlushForTesting() or Shutdown() before those locals go away.
 */
#include "base/threading/sequenced_worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "base/bind.h"
#include "base/synchronization/waitable_event.h"
#include "base/threading/platform_thread.h"

namespace base {
namespace {

TEST(SequencedWorkerPoolTest, SequenceRunsInOrderOneAtATime) {
  scoped_refptr<SequencedWorkerPool> pool = new SequencedWorkerPool(3, "Blocking");
  // Three workers are allowed, so only the shared token keeps these tasks from overlapping.
  scoped_refptr<SequencedTaskRunner> runner = pool->GetSequencedTaskRunner(pool->GetSequenceToken());
  std::mutex mutex;
  std::vector<int> order;
  std::atomic<int> active{0};
  bool overlapped = false;
  for (int i = 0; i < 50; ++i) {
    runner->PostTask(FROM_HERE, Bind([&, i] {
                       // A previous value other than 0 means another task of the sequence is still
                       // between its two counter updates.
                       if (active.fetch_add(1) != 0) overlapped = true;
                       EXPECT_TRUE(runner->RunsTasksOnCurrentThread());
                       // Yielding in the middle of the task gives other workers a chance to
                       // overlap if the pool let them.
                       PlatformThread::YieldCurrentThread();
                       {
                         std::lock_guard<std::mutex> guard(mutex);
                         order.push_back(i);
                       }
                       active.fetch_sub(1);
                     }));
  }
  pool->FlushForTesting();
  EXPECT_FALSE(overlapped);
  ASSERT_EQ(50u, order.size());
  for (int i = 0; i < 50; ++i) EXPECT_EQ(i, order[i]);
  // The test's own thread is not a worker, so it is never on the sequence.
  EXPECT_FALSE(runner->RunsTasksOnCurrentThread());
  pool->Shutdown();
}

TEST(SequencedWorkerPoolTest, ShutdownRunsBlockingTasksAndDropsTheRest) {
  scoped_refptr<SequencedWorkerPool> pool = new SequencedWorkerPool(1, "Blocking");
  WaitableEvent release(true, false);
  std::atomic<int> blocking_ran{0}, skipped_ran{0};
  // Occupy the only worker so the next tasks stay queued.
  pool->PostWorkerTask(FROM_HERE, Bind([&] {
                         release.Wait();
                         ++blocking_ran;
                       }));
  pool->PostWorkerTaskWithShutdownBehavior(FROM_HERE, Bind([&] { ++skipped_ran; }),
                                           SequencedWorkerPool::SKIP_ON_SHUTDOWN);
  pool->PostWorkerTask(FROM_HERE, Bind([&] {
                         ++blocking_ran;
                         // Writes during shutdown are allowed up to the budget.
                         EXPECT_TRUE(pool->PostWorkerTask(FROM_HERE, Bind([&] { ++blocking_ran; })));
                         EXPECT_FALSE(pool->PostWorkerTask(FROM_HERE, Bind([&] { ++blocking_ran; })));
                       }));
  // Shut down while the worker is still busy, so the queued tasks meet the
  // shutdown rules.
  std::thread shutdown([&] { pool->Shutdown(1); });
  while (!pool->IsShutdownInProgress()) PlatformThread::YieldCurrentThread();
  // Released only once shutdown has begun. Any earlier, the worker could run the whole queue
  // first, and both inner posts would be accepted.
  release.Signal();
  shutdown.join();
  // One from the task that held the worker, one from the queued blocking task and one from the
  // post that used the budget of 1.
  EXPECT_EQ(3, blocking_ran.load());
  EXPECT_EQ(0, skipped_ran.load());
  EXPECT_FALSE(pool->PostWorkerTask(FROM_HERE, Bind([] {})));
}

TEST(SequencedWorkerPoolTest, WorkersAreNamedAndCapped) {
  scoped_refptr<SequencedWorkerPool> pool = new SequencedWorkerPool(3, "Blocking");
  std::mutex mutex;
  std::vector<std::string> names;
  WaitableEvent release(true, false);
  std::atomic<int> started{0};
  // The first three posts each start a worker, which then blocks; the other three stay queued.
  for (int i = 0; i < 6; ++i) {
    pool->PostWorkerTask(FROM_HERE, Bind([&] {
                           {
                             std::lock_guard<std::mutex> guard(mutex);
                             names.push_back(PlatformThread::GetName());
                           }
                           ++started;
                           release.Wait();
                         }));
  }
  while (started.load() < 3) PlatformThread::Sleep(TimeDelta::FromMilliseconds(1));
  // Gives a surplus worker time to start a fourth task, which the next check would catch.
  PlatformThread::Sleep(TimeDelta::FromMilliseconds(10));
  EXPECT_EQ(3, started.load());  // only three workers
  release.Signal();
  pool->Shutdown();
  // Shutdown() also ran the three queued blocking tasks, so all six have recorded a name.
  ASSERT_EQ(6u, names.size());
  for (const std::string& name : names) EXPECT_EQ(0u, name.find("BlockingWorker")) << name;
}

}  // namespace
}  // namespace base
