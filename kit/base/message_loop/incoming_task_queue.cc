#include "base/message_loop/incoming_task_queue.h"

#include "base/message_loop/message_loop.h"

namespace base::internal {

IncomingTaskQueue::IncomingTaskQueue(MessageLoop* loop, GSource* source) : loop_(loop), source_(source) {}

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
  if (was_empty) g_source_set_ready_time(source_, 0);
  return true;
}

void IncomingTaskQueue::TakeIncoming(std::deque<PendingTask>* tasks) {
  AutoLock lock(lock_);
  tasks->swap(incoming_);
}

void IncomingTaskQueue::ScheduleNext(gint64 local_ready_time) {
  AutoLock lock(lock_);
  if (!loop_) return;
  g_source_set_ready_time(source_, incoming_.empty() ? local_ready_time : 0);
}

bool IncomingTaskQueue::HasPendingWork() {
  AutoLock lock(lock_);
  return !incoming_.empty();
}

void IncomingTaskQueue::ScheduleWork() {
  AutoLock lock(lock_);
  if (loop_) g_source_set_ready_time(source_, 0);
}

bool IncomingTaskQueue::RunsTasksOnCurrentThread() {
  AutoLock lock(lock_);
  return loop_ && loop_ == MessageLoop::current();
}

void IncomingTaskQueue::WillDestroyCurrentMessageLoop(std::deque<PendingTask>* leftovers) {
  AutoLock lock(lock_);
  loop_ = nullptr;
  source_ = nullptr;
  leftovers->swap(incoming_);
}

}  // namespace base::internal
