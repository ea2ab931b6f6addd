/*
 * Carries tasks from any thread to a message loop running on a GLib context. Posts append under
 * the lock and the loop swaps the whole batch out, while an atomic flag tells it whether anything
 * waits. Once the loop detaches, loop_ is null and posts are refused.
 */
#include "base/message_loop/incoming_task_queue.h"

#include "base/message_loop/message_loop.h"
#include "base/threading/platform_thread.h"

namespace base::internal {

// Construct on the loop's own thread: its id is recorded here.
IncomingTaskQueue::IncomingTaskQueue(MessageLoop* loop, GMainContext* context)
    : loop_(loop), context_(context), loop_thread_id_(PlatformThread::CurrentId()) {}

bool IncomingTaskQueue::AddToIncomingQueue(const tracked_objects::Location& from_here,
                                           const Closure& task, TimeDelta delay, bool nestable) {
  // Built outside the lock, so a refused task is also destroyed outside it.
  PendingTask pending(from_here, task, delay > TimeDelta() ? TimeTicks::Now() + delay : TimeTicks(),
                      nestable);
  AutoLock lock(lock_);
  if (!loop_) return false;
  pending.sequence_num = next_sequence_num_++;
  bool was_empty = incoming_.empty();
  incoming_.push_back(std::move(pending));
  // Whoever made the queue non-empty has already set the flag and seen to the wake-up.
  if (!was_empty) return true;
  has_incoming_.store(true, std::memory_order_release);
  // The loop's own thread checks the flag before it sleeps; only another
  // thread has to wake it.
  if (PlatformThread::CurrentId() != loop_thread_id_) g_main_context_wakeup(context_);
  return true;
}

void IncomingTaskQueue::TakeIncoming(std::deque<PendingTask>* tasks) {
  AutoLock lock(lock_);
  // Pass an empty deque: whatever it holds lands in incoming_ while the flag is cleared.
  tasks->swap(incoming_);
  has_incoming_.store(false, std::memory_order_release);
}

void IncomingTaskQueue::ScheduleWork() {
  AutoLock lock(lock_);
  if (loop_) g_main_context_wakeup(context_);
}

bool IncomingTaskQueue::RunsTasksOnCurrentThread() {
  AutoLock lock(lock_);
  return loop_ && loop_ == MessageLoop::current();
}

void IncomingTaskQueue::WillDestroyCurrentMessageLoop(std::deque<PendingTask>* leftovers) {
  AutoLock lock(lock_);
  loop_ = nullptr;
  leftovers->swap(incoming_);
  has_incoming_.store(false, std::memory_order_release);
}

}  // namespace base::internal
