// base::SequencedWorkerPool: a few worker threads for blocking work (files)
// that needs no particular thread.
//
//   scoped_refptr<SequencedWorkerPool> pool = new SequencedWorkerPool(3, "Blocking");
//   pool->PostWorkerTask(FROM_HERE, task);                 // any worker, any order
//   scoped_refptr<SequencedTaskRunner> prefs =
//       pool->GetSequencedTaskRunnerWithShutdownBehavior(
//           pool->GetSequenceToken(), SequencedWorkerPool::BLOCK_SHUTDOWN);
//   prefs->PostTask(FROM_HERE, write);   // one at a time, in posting order
//   ...
//   pool->Shutdown(1000);
//
// Tasks with the same sequence token never run at the same time and run in
// posting order (delayed ones by due time). Workers start on demand, up to
// the maximum; they have no MessageLoop.
//
// Shutdown: queued SKIP_ON_SHUTDOWN and CONTINUE_ON_SHUTDOWN tasks are
// dropped; BLOCK_SHUTDOWN tasks (queued or running) finish before Shutdown
// returns, and up to `max_new_blocking_tasks_after_shutdown` more of them may
// be posted meanwhile (work that saving at exit still posts). Every other
// post fails once shutdown has begun. Delayed tasks cannot block shutdown:
// they are SKIP_ON_SHUTDOWN. Call Shutdown before dropping the pool: its
// workers hold references to it until then.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/callback.h"
#include "base/location.h"
#include "base/task_runner.h"
#include "base/time/time.h"

namespace base {

class SequencedWorkerPool : public TaskRunner {
 public:
  enum WorkerShutdown { CONTINUE_ON_SHUTDOWN, SKIP_ON_SHUTDOWN, BLOCK_SHUTDOWN };

  class SequenceToken {
   public:
    SequenceToken() = default;
    bool Equals(const SequenceToken& other) const { return id_ == other.id_; }
    bool IsValid() const { return id_ != 0; }

   private:
    friend class SequencedWorkerPool;
    explicit SequenceToken(int id) : id_(id) {}
    int id_ = 0;
  };

  SequencedWorkerPool(size_t max_threads, const std::string& thread_name_prefix);

  SequenceToken GetSequenceToken();
  // The same token for the same name, for the pool's lifetime.
  SequenceToken GetNamedSequenceToken(const std::string& name);
  // The token of the task running on this thread, or an invalid one.
  static SequenceToken GetSequenceTokenForCurrentThread();

  scoped_refptr<SequencedTaskRunner> GetSequencedTaskRunner(SequenceToken token);
  scoped_refptr<SequencedTaskRunner> GetSequencedTaskRunnerWithShutdownBehavior(SequenceToken token,
                                                                                WorkerShutdown shutdown_behavior);
  scoped_refptr<TaskRunner> GetTaskRunnerWithShutdownBehavior(WorkerShutdown shutdown_behavior);

  // Each returns false (the task destroyed unrun) when the pool refuses it.
  // The plain forms are BLOCK_SHUTDOWN, as the kit's are.
  bool PostWorkerTask(const tracked_objects::Location& from_here, const Closure& task);
  bool PostDelayedWorkerTask(const tracked_objects::Location& from_here, const Closure& task, TimeDelta delay);
  bool PostWorkerTaskWithShutdownBehavior(const tracked_objects::Location& from_here, const Closure& task,
                                          WorkerShutdown shutdown_behavior);
  bool PostSequencedWorkerTask(SequenceToken token, const tracked_objects::Location& from_here,
                               const Closure& task);
  bool PostNamedSequencedWorkerTask(const std::string& token_name, const tracked_objects::Location& from_here,
                                    const Closure& task);
  bool PostDelayedSequencedWorkerTask(SequenceToken token, const tracked_objects::Location& from_here,
                                      const Closure& task, TimeDelta delay);
  bool PostSequencedWorkerTaskWithShutdownBehavior(SequenceToken token, const tracked_objects::Location& from_here,
                                                   const Closure& task, WorkerShutdown shutdown_behavior);

  // TaskRunner:
  bool PostDelayedTask(const tracked_objects::Location& from_here, const Closure& task, TimeDelta delay) override;
  bool RunsTasksOnCurrentThread() const override;

  bool IsRunningSequenceOnCurrentThread(SequenceToken sequence_token) const;

  // Blocks until every task queued so far (not delayed ones) has run.
  void FlushForTesting();
  // See the class comment. Call once, from the thread that owns the pool.
  void Shutdown(int max_new_blocking_tasks_after_shutdown);
  void Shutdown() { Shutdown(0); }
  bool IsShutdownInProgress();

 protected:
  ~SequencedWorkerPool() override;

 private:
  struct Task {
    int sequence_id;
    Closure task;
    tracked_objects::Location posted_from;
    WorkerShutdown shutdown_behavior;
    TimeTicks due;
  };
  // Ordered by due time, then posting order.
  typedef std::multimap<std::pair<TimeTicks, uint64_t>, Task> TaskQueue;

  bool PostTaskInternal(int sequence_id, const tracked_objects::Location& from_here, const Closure& task,
                        WorkerShutdown shutdown_behavior, TimeDelta delay);
  void WorkerLoop();
  // Under lock_: the next runnable task, or end() (with `wait_until` set to
  // the earliest due time of a delayed task, or null).
  TaskQueue::iterator FindRunnableTask(TimeTicks now, TimeTicks* wait_until);
  bool HasBlockingWorkLocked() const;

  const size_t max_threads_;
  const std::string thread_name_prefix_;

  mutable std::mutex lock_;
  std::condition_variable has_work_;
  std::condition_variable idle_;
  TaskQueue pending_;
  uint64_t next_task_number_ = 0;
  std::set<int> running_sequences_;
  std::map<std::string, int> named_sequences_;
  int next_sequence_id_ = 1;
  std::vector<std::thread> threads_;
  size_t idle_threads_ = 0;
  size_t running_tasks_ = 0;
  size_t running_blocking_tasks_ = 0;
  bool shutdown_called_ = false;
  bool exiting_ = false;
  int blocking_tasks_allowed_after_shutdown_ = 0;
};

}  // namespace base
