/*
 * Runs the thread table against real threads: the test's own loop is adopted as UI, and DB, FILE
 * and IO are started beside it. The tests cover thread identity, posts to a stopped thread,
 * replies, deletion bound to a thread and the blocking pool. Work done elsewhere is waited for
 * through an event, a run loop or a pool flush before its results are checked.
 */
#include "orvelle/orvelle/orvelle_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/notification/notification_service.h"
#include "base/run_loop.h"
#include "base/synchronization/waitable_event.h"
#include "base/threading/platform_thread.h"
#include "base/threading/sequenced_worker_pool.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"

namespace {

// The process's threads as the main loop sets them up.
class OrvelleThreadTest : public testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the UI object is made, whose constructor reads the loop's name.
    loop_.set_thread_name("OrvelleMain");
    // Not started like the others: it stands for the thread running the test.
    ui_ = std::make_unique<OrvelleThreadImpl>(OrvelleThread::UI, &loop_);
    db_ = std::make_unique<OrvelleProcessSubThread>(OrvelleThread::DB);
    file_ = std::make_unique<OrvelleProcessSubThread>(OrvelleThread::FILE);
    io_ = std::make_unique<OrvelleProcessSubThread>(OrvelleThread::IO);
    ASSERT_TRUE(db_->Start());
    ASSERT_TRUE(file_->StartWithOptions(base::Thread::Options(base::MessageLoop::TYPE_UI, 0)));
    ASSERT_TRUE(io_->StartWithOptions(base::Thread::Options(base::MessageLoop::TYPE_IO, 0)));
  }
  void TearDown() override {
    // Highest id first, as the lock-free path in PostTaskHelper relies on lower ids living longer.
    // Resetting an empty pointer does nothing, so a test may stop threads itself.
    io_.reset();
    file_.reset();
    db_.reset();
    ui_.reset();
  }

  // Runs `task` on `id` and waits for it.
  void RunOn(OrvelleThread::ID id, const base::Closure& task) {
    // The event can live on the stack because Wait does not return before the task has signalled.
    // Never pass UI here: the wait blocks the very loop that would have to run the task.
    base::WaitableEvent done(false, false);
    ASSERT_TRUE(OrvelleThread::PostTask(id, FROM_HERE, base::Bind(
                                                           [](const base::Closure& task, base::WaitableEvent* done) {
                                                             task.Run();
                                                             done->Signal();
                                                           },
                                                           task, &done)));
    done.Wait();
  }

  base::MessageLoopForUI loop_;
  std::unique_ptr<OrvelleThreadImpl> ui_;
  std::unique_ptr<OrvelleProcessSubThread> db_, file_, io_;
};

TEST_F(OrvelleThreadTest, ThreadsKnowWhoTheyAre) {
  // True without a running loop, since adopting the loop already set the runner.
  EXPECT_TRUE(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
  EXPECT_FALSE(OrvelleThread::CurrentlyOn(OrvelleThread::IO));
  EXPECT_EQ("FileThread", file_->thread_name());
  RunOn(OrvelleThread::FILE, base::Bind([] {
          OrvelleThread::ID id = OrvelleThread::ID_COUNT;
          EXPECT_TRUE(OrvelleThread::GetCurrentThreadIdentifier(&id));
          EXPECT_EQ(OrvelleThread::FILE, id);
          EXPECT_TRUE(OrvelleThread::CurrentlyOn(OrvelleThread::FILE));
          EXPECT_FALSE(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
          EXPECT_STREQ("FileThread", base::PlatformThread::GetName());
          // Each sub-thread has its own notification service.
          EXPECT_NE(nullptr, NotificationService::current());
        }));

  // An unregistered thread is none of them.
  base::Thread other("other");
  // This thread has a loop but no table entry, so its thread-local id keeps the initial ID_COUNT.
  ASSERT_TRUE(other.Start());
  base::WaitableEvent done(false, false);
  other.task_runner()->PostTask(FROM_HERE, base::Bind(
                                               [](base::WaitableEvent* done) {
                                                 for (int id = 0; id < OrvelleThread::ID_COUNT; ++id)
                                                   EXPECT_FALSE(OrvelleThread::CurrentlyOn(static_cast<OrvelleThread::ID>(id)));
                                                 OrvelleThread::ID ignored;
                                                 EXPECT_FALSE(OrvelleThread::GetCurrentThreadIdentifier(&ignored));
                                                 done->Signal();
                                               },
                                               &done));
  done.Wait();
}

TEST_F(OrvelleThreadTest, PostToAStoppedThreadFailsAndNeverRuns) {
  // IO goes before FILE to keep the order of lifetimes. FILE's entry is null afterwards, so both
  // posts below fail at the lookup.
  io_.reset();
  file_.reset();
  std::atomic<bool> ran{false};
  EXPECT_FALSE(OrvelleThread::PostTask(OrvelleThread::FILE, FROM_HERE, base::Bind([&ran] { ran = true; })));
  // Getting a proxy for a stopped thread still works; only posting through it fails.
  scoped_refptr<base::MessageLoopProxy> proxy = OrvelleThread::GetMessageLoopProxyForThread(OrvelleThread::FILE);
  EXPECT_FALSE(proxy->PostTask(FROM_HERE, base::Bind([&ran] { ran = true; })));
  EXPECT_FALSE(ran);
}

TEST_F(OrvelleThreadTest, PostTaskAndReplyComesBackToUI) {
  // Atomic because the DB thread writes it, whereas reply_on_ui is written and read on UI alone.
  std::atomic<bool> task_on_db{false};
  bool reply_on_ui = false;
  base::RunLoop run_loop;
  base::Closure quit = run_loop.QuitClosure();
  EXPECT_TRUE(OrvelleThread::PostTaskAndReply(
      OrvelleThread::DB, FROM_HERE, base::Bind([&] { task_on_db = OrvelleThread::CurrentlyOn(OrvelleThread::DB); }),
      base::Bind([&reply_on_ui, quit] {
        // The reply ends the run loop, so both flags are set by the time Run returns.
        reply_on_ui = OrvelleThread::CurrentlyOn(OrvelleThread::UI);
        quit.Run();
      })));
  run_loop.Run();
  EXPECT_TRUE(task_on_db);
  EXPECT_TRUE(reply_on_ui);
}

class FileBound : public base::RefCountedThreadSafe<FileBound, OrvelleThread::DeleteOnFileThread> {
 public:
  explicit FileBound(std::atomic<int>* deleted_on) : deleted_on_(deleted_on) {}

 private:
  // The destructor is private, and there are two ways to it: Destruct deletes directly when
  // already on FILE, and DeleteHelper runs the posted deletion.
  friend struct OrvelleThread::DeleteOnThread<OrvelleThread::FILE>;
  friend class base::DeleteHelper<FileBound>;
  // Records the id of the thread it runs on, or ID_COUNT on an unregistered one. The test's -1
  // therefore means not deleted yet.
  ~FileBound() {
    OrvelleThread::ID id = OrvelleThread::ID_COUNT;
    OrvelleThread::GetCurrentThreadIdentifier(&id);
    *deleted_on_ = id;
  }
  std::atomic<int>* deleted_on_;
};

TEST_F(OrvelleThreadTest, DeleteOnFileThreadDeletesThere) {
  std::atomic<int> deleted_on{-1};
  // Released on the FILE thread: deleted synchronously.
  RunOn(OrvelleThread::FILE, base::Bind(
                                 [](std::atomic<int>* deleted_on) {
                                   scoped_refptr<FileBound> bound = new FileBound(deleted_on);
                                   // Drops the last reference, so the destructor has finished
                                   // before the next line reads the result.
                                   bound = nullptr;
                                   EXPECT_EQ(OrvelleThread::FILE, deleted_on->load());
                                 },
                                 &deleted_on));
  // Released on UI: posted to FILE.
  deleted_on = -1;
  {
    scoped_refptr<FileBound> bound = new FileBound(&deleted_on);
  }
  // The empty task queues behind the posted deletion, so once RunOn returns the object is gone.
  RunOn(OrvelleThread::FILE, base::Bind(&base::DoNothing));
  EXPECT_EQ(OrvelleThread::FILE, deleted_on.load());
}

TEST_F(OrvelleThreadTest, BlockingPoolRunsFileWork) {
  base::SequencedWorkerPool* pool = OrvelleThread::GetBlockingPool();
  ASSERT_TRUE(pool);
  EXPECT_EQ(pool, OrvelleThread::GetBlockingPool());
  std::atomic<bool> ran{false};
  pool->PostWorkerTask(FROM_HERE, base::Bind([&ran] { ran = true; }));
  // Waits for the posted work, which also keeps the captured ran alive long enough.
  pool->FlushForTesting();
  EXPECT_TRUE(ran);
}

}  // namespace
