/*
 * Runs posted closures on a limited number of threads, started on demand, and keeps tasks of one
 * sequence from overlapping. Posts end in PostTaskInternal, which applies the shutdown rules,
 * queues the task by due time and starts or wakes a worker. Each worker stays in WorkerLoop: it
 * picks a task through FindRunnableTask, runs it with the lock released, then frees its sequence.
 * One mutex guards the queue, counters and flags; has_work_ wakes workers, idle_ wakes threads
 * waiting in FlushForTesting or Shutdown. Shutdown goes in two steps: shutdown_called_ restricts
 * posting, and exiting_ ends the workers once blocking work is done.
 */
#include "base/threading/sequenced_worker_pool.h"

#include <algorithm>
#include <chrono>

#include "base/logging.h"
#include "base/strings/stringprintf.h"
#include "base/threading/platform_thread.h"

namespace base {

namespace {

// 0 means no sequence: it is the value outside pool tasks and also during unsequenced ones.
thread_local int g_current_sequence_id = 0;
thread_local const SequencedWorkerPool* g_current_pool = nullptr;

class PoolSequencedTaskRunner : public SequencedTaskRunner {
 public:
  // The runner holds a reference to the pool, so it may outlive the caller's own pointer; after
  // shutdown its posts simply return false.
  PoolSequencedTaskRunner(scoped_refptr<SequencedWorkerPool> pool, SequencedWorkerPool::SequenceToken token,
                          SequencedWorkerPool::WorkerShutdown shutdown_behavior)
      : pool_(std::move(pool)), token_(token), shutdown_behavior_(shutdown_behavior) {}

  bool PostDelayedTask(const tracked_objects::Location& from_here, const Closure& task, TimeDelta delay) override {
    // A positive delay takes the path that is SKIP_ON_SHUTDOWN, so shutdown_behavior_ applies only
    // to tasks without a delay.
    if (delay > TimeDelta()) return pool_->PostDelayedSequencedWorkerTask(token_, from_here, task, delay);
    return pool_->PostSequencedWorkerTaskWithShutdownBehavior(token_, from_here, task, shutdown_behavior_);
  }
  // Pool tasks never nest, so every task is non-nestable already.
  bool PostNonNestableDelayedTask(const tracked_objects::Location& from_here, const Closure& task,
                                  TimeDelta delay) override {
    return PostDelayedTask(from_here, task, delay);
  }
  bool RunsTasksOnCurrentThread() const override { return pool_->IsRunningSequenceOnCurrentThread(token_); }

 private:
  ~PoolSequencedTaskRunner() override = default;
  scoped_refptr<SequencedWorkerPool> pool_;
  SequencedWorkerPool::SequenceToken token_;
  SequencedWorkerPool::WorkerShutdown shutdown_behavior_;
};

class PoolTaskRunner : public TaskRunner {
 public:
  PoolTaskRunner(scoped_refptr<SequencedWorkerPool> pool, SequencedWorkerPool::WorkerShutdown shutdown_behavior)
      : pool_(std::move(pool)), shutdown_behavior_(shutdown_behavior) {}

  bool PostDelayedTask(const tracked_objects::Location& from_here, const Closure& task, TimeDelta delay) override {
    if (delay > TimeDelta()) return pool_->PostDelayedWorkerTask(from_here, task, delay);
    return pool_->PostWorkerTaskWithShutdownBehavior(from_here, task, shutdown_behavior_);
  }
  bool RunsTasksOnCurrentThread() const override { return pool_->RunsTasksOnCurrentThread(); }

 private:
  ~PoolTaskRunner() override = default;
  scoped_refptr<SequencedWorkerPool> pool_;
  SequencedWorkerPool::WorkerShutdown shutdown_behavior_;
};

}  // namespace

// At least one thread is allowed, because with a maximum of 0 tasks would queue up and never run.
SequencedWorkerPool::SequencedWorkerPool(size_t max_threads, const std::string& thread_name_prefix)
    : max_threads_(std::max<size_t>(max_threads, 1)), thread_name_prefix_(thread_name_prefix) {}

SequencedWorkerPool::~SequencedWorkerPool() {
  // Each worker holds a reference, so the last one out may run this; the
  // others have left their loops by then.
  for (std::thread& thread : threads_) {
    // A thread cannot join itself, so a worker that runs this destructor detaches its own handle.
    // After Shutdown() the vector is empty and the loop does nothing.
    if (thread.get_id() == std::this_thread::get_id())
      thread.detach();
    else if (thread.joinable())
      thread.join();
  }
}

SequencedWorkerPool::SequenceToken SequencedWorkerPool::GetSequenceToken() {
  std::lock_guard<std::mutex> guard(lock_);
  return SequenceToken(next_sequence_id_++);
}

SequencedWorkerPool::SequenceToken SequencedWorkerPool::GetNamedSequenceToken(const std::string& name) {
  std::lock_guard<std::mutex> guard(lock_);
  // The next id is offered but used up only if the name is new. With next_sequence_id_ at 4, a new
  // name gets 4 and the counter moves to 5; asking again returns 4 and leaves it at 5.
  auto [it, inserted] = named_sequences_.emplace(name, next_sequence_id_);
  if (inserted) ++next_sequence_id_;
  return SequenceToken(it->second);
}

SequencedWorkerPool::SequenceToken SequencedWorkerPool::GetSequenceTokenForCurrentThread() {
  return SequenceToken(g_current_sequence_id);
}

scoped_refptr<SequencedTaskRunner> SequencedWorkerPool::GetSequencedTaskRunner(SequenceToken token) {
  return GetSequencedTaskRunnerWithShutdownBehavior(token, BLOCK_SHUTDOWN);
}

scoped_refptr<SequencedTaskRunner> SequencedWorkerPool::GetSequencedTaskRunnerWithShutdownBehavior(
    SequenceToken token, WorkerShutdown shutdown_behavior) {
  return new PoolSequencedTaskRunner(this, token, shutdown_behavior);
}

scoped_refptr<TaskRunner> SequencedWorkerPool::GetTaskRunnerWithShutdownBehavior(WorkerShutdown shutdown_behavior) {
  return new PoolTaskRunner(this, shutdown_behavior);
}

bool SequencedWorkerPool::PostWorkerTask(const tracked_objects::Location& from_here, const Closure& task) {
  return PostTaskInternal(0, from_here, task, BLOCK_SHUTDOWN, TimeDelta());
}

bool SequencedWorkerPool::PostDelayedWorkerTask(const tracked_objects::Location& from_here, const Closure& task,
                                                TimeDelta delay) {
  return PostTaskInternal(0, from_here, task, SKIP_ON_SHUTDOWN, delay);
}

bool SequencedWorkerPool::PostWorkerTaskWithShutdownBehavior(const tracked_objects::Location& from_here,
                                                             const Closure& task, WorkerShutdown shutdown_behavior) {
  return PostTaskInternal(0, from_here, task, shutdown_behavior, TimeDelta());
}

bool SequencedWorkerPool::PostSequencedWorkerTask(SequenceToken token, const tracked_objects::Location& from_here,
                                                  const Closure& task) {
  return PostTaskInternal(token.id_, from_here, task, BLOCK_SHUTDOWN, TimeDelta());
}

bool SequencedWorkerPool::PostNamedSequencedWorkerTask(const std::string& token_name,
                                                       const tracked_objects::Location& from_here,
                                                       const Closure& task) {
  return PostSequencedWorkerTask(GetNamedSequenceToken(token_name), from_here, task);
}

bool SequencedWorkerPool::PostDelayedSequencedWorkerTask(SequenceToken token,
                                                         const tracked_objects::Location& from_here,
                                                         const Closure& task, TimeDelta delay) {
  return PostTaskInternal(token.id_, from_here, task, SKIP_ON_SHUTDOWN, delay);
}

bool SequencedWorkerPool::PostSequencedWorkerTaskWithShutdownBehavior(SequenceToken token,
                                                                      const tracked_objects::Location& from_here,
                                                                      const Closure& task,
                                                                      WorkerShutdown shutdown_behavior) {
  return PostTaskInternal(token.id_, from_here, task, shutdown_behavior, TimeDelta());
}

bool SequencedWorkerPool::PostDelayedTask(const tracked_objects::Location& from_here, const Closure& task,
                                          TimeDelta delay) {
  if (delay > TimeDelta()) return PostDelayedWorkerTask(from_here, task, delay);
  return PostWorkerTask(from_here, task);
}

bool SequencedWorkerPool::RunsTasksOnCurrentThread() const { return g_current_pool == this; }

bool SequencedWorkerPool::IsRunningSequenceOnCurrentThread(SequenceToken sequence_token) const {
  // The pool is compared as well because each pool numbers its sequences from 1, so equal ids in
  // two pools mean different sequences.
  return g_current_pool == this && sequence_token.IsValid() && g_current_sequence_id == sequence_token.id_;
}

bool SequencedWorkerPool::PostTaskInternal(int sequence_id, const tracked_objects::Location& from_here,
                                           const Closure& task, WorkerShutdown shutdown_behavior, TimeDelta delay) {
  // Built before locking, so a refused task is destroyed outside the lock.
  Task pending{sequence_id, task, from_here, shutdown_behavior, TimeTicks::Now() + std::max(delay, TimeDelta())};
  bool start_thread = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (exiting_) return false;
    if (shutdown_called_) {
      // Only blocking tasks may use the budget. With a budget of 1, the first such post lowers it
      // to 0 and is accepted, and the next is refused.
      if (shutdown_behavior != BLOCK_SHUTDOWN || blocking_tasks_allowed_after_shutdown_ <= 0) return false;
      --blocking_tasks_allowed_after_shutdown_;
    }
    // The running number breaks ties between equal due times in posting order. std::move is only a
    // cast here, so pending.due is still intact when the key is built, whichever argument is
    // evaluated first.
    pending_.emplace(std::make_pair(pending.due, next_task_number_++), std::move(pending));
    // A new worker starts only when none is idle and the limit is not reached; otherwise the task
    // waits in the queue for an existing one.
    if (idle_threads_ == 0 && threads_.size() < max_threads_) {
      start_thread = true;
      size_t index = threads_.size() + 1;
      // Taken before the thread exists, so the pool cannot be destroyed before the worker runs.
      // The matching Release() is the worker's last use of the pool.
      AddRef();
      threads_.emplace_back([this, index] {
        PlatformThread::SetName(StringPrintf("%sWorker%zu", thread_name_prefix_.c_str(), index).c_str());
        WorkerLoop();
        Release();
      });
    }
  }
  // A newly started worker scans the queue before it ever waits, so it needs no wakeup.
  if (!start_thread) has_work_.notify_one();
  return true;
}

SequencedWorkerPool::TaskQueue::iterator SequencedWorkerPool::FindRunnableTask(TimeTicks now,
                                                                               TimeTicks* wait_until) {
  *wait_until = TimeTicks();
  std::set<int> blocked_sequences;
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    const Task& task = it->second;
    // The queue is sorted by due time, so everything after the first task that is not yet due can
    // wait too.
    if (task.due > now) {
      *wait_until = task.due;
      return pending_.end();
    }
    int seq = task.sequence_id;
    // A task whose sequence is busy is passed over, not waited for. If sequence 5 is running and
    // the queue holds tasks of sequences 5, 5 and 0, the third one is returned.
    if (seq != 0 && (running_sequences_.count(seq) || blocked_sequences.count(seq))) {
      blocked_sequences.insert(seq);
      continue;
    }
    return it;
  }
  return pending_.end();
}

void SequencedWorkerPool::WorkerLoop() {
  // Set for the whole life of the worker, so RunsTasksOnCurrentThread() holds for sequenced and
  // unsequenced tasks alike.
  g_current_pool = this;
  std::unique_lock<std::mutex> lock(lock_);
  while (!exiting_) {
    TimeTicks wait_until;
    auto it = FindRunnableTask(TimeTicks::Now(), &wait_until);
    // Nothing can run now: the queue is empty, its due tasks belong to busy sequences, or the rest
    // is delayed. The worker sleeps until notified, or at most until the earliest delayed task is
    // due, and then scans again, so a spurious wakeup does no harm.
    if (it == pending_.end()) {
      ++idle_threads_;
      idle_.notify_all();
      if (wait_until.is_null())
        has_work_.wait(lock);
      else
        has_work_.wait_for(lock, std::chrono::microseconds((wait_until - TimeTicks::Now()).InMicroseconds()));
      --idle_threads_;
      continue;
    }
    // The lock has been held since the search, so the iterator is still valid. The task is moved
    // out before its entry is erased.
    Task task = std::move(it->second);
    pending_.erase(it);
    // The sequence is marked busy before the lock is released; otherwise another worker could
    // start its next task at the same time. The counters change under the same lock, so a waiter
    // never finds the task neither queued nor running.
    if (task.sequence_id) running_sequences_.insert(task.sequence_id);
    ++running_tasks_;
    if (task.shutdown_behavior == BLOCK_SHUTDOWN) ++running_blocking_tasks_;
    lock.unlock();

    g_current_sequence_id = task.sequence_id;
    task.task.Run();
    g_current_sequence_id = 0;
    // Destroys the bound arguments while the lock is free, since their destructors may post to
    // this pool. The sequence still counts as busy, so its next task starts only after this
    // cleanup.
    task.task.Reset();

    lock.lock();
    if (task.sequence_id) {
      running_sequences_.erase(task.sequence_id);
      // Another worker may wait for this sequence.
      has_work_.notify_all();
    }
    --running_tasks_;
    if (task.shutdown_behavior == BLOCK_SHUTDOWN) --running_blocking_tasks_;
    // Both wait conditions depend on the counters just lowered, so waiters must check them again.
    idle_.notify_all();
  }
  g_current_pool = nullptr;
}

// The caller must hold lock_. Queued blocking tasks count even if no worker has picked them up
// yet.
bool SequencedWorkerPool::HasBlockingWorkLocked() const {
  if (running_blocking_tasks_ > 0) return true;
  return std::any_of(pending_.begin(), pending_.end(),
                     [](const auto& entry) { return entry.second.shutdown_behavior == BLOCK_SHUTDOWN; });
}

void SequencedWorkerPool::FlushForTesting() {
  std::unique_lock<std::mutex> lock(lock_);
  // Fixed once, so tasks that fall due later do not prolong the wait while queued. Running tasks
  // are checked separately because they have left the queue. A pool task must not call this: it
  // would wait for itself.
  TimeTicks now = TimeTicks::Now();
  idle_.wait(lock, [this, now] {
    bool ready_left = std::any_of(pending_.begin(), pending_.end(),
                                  [now](const auto& entry) { return entry.second.due <= now; });
    return !ready_left && running_tasks_ == 0;
  });
}

void SequencedWorkerPool::Shutdown(int max_new_blocking_tasks_after_shutdown) {
  // Dropped tasks are collected here and destroyed after the lock is released, because destroying
  // a closure can run code that calls back into the pool.
  TaskQueue dropped;
  {
    std::unique_lock<std::mutex> lock(lock_);
    if (shutdown_called_) return;
    shutdown_called_ = true;
    // The budget is set under the same lock as the flag, so no post can see one without the other.
    blocking_tasks_allowed_after_shutdown_ = max_new_blocking_tasks_after_shutdown;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->second.shutdown_behavior == BLOCK_SHUTDOWN) {
        ++it;
        continue;
      }
      dropped.insert(std::move(*it));
      it = pending_.erase(it);
    }
  }
  dropped.clear();
  std::vector<std::thread> threads;
  {
    std::unique_lock<std::mutex> lock(lock_);
    has_work_.notify_all();
    // Waiting releases the lock, so workers can finish the blocking tasks and those tasks can
    // still post within the budget.
    idle_.wait(lock, [this] { return !HasBlockingWorkLocked(); });
    // Set under the lock under which the wait condition was found true, so no blocking task can be
    // accepted in between and then left unrun.
    exiting_ = true;
    // Emptying threads_ leaves the destructor nothing to join.
    threads.swap(threads_);
  }
  has_work_.notify_all();
  // Workers now leave their loops; one still running a CONTINUE_ON_SHUTDOWN
  // task ends after it, and its reference keeps the pool alive until then.
  for (std::thread& thread : threads) thread.detach();
}

bool SequencedWorkerPool::IsShutdownInProgress() {
  std::lock_guard<std::mutex> guard(lock_);
  return shutdown_called_;
}

}  // namespace base
