// The thread-safe front of a message loop: tasks posted from any thread
// wait here until the loop's thread takes them. It outlives its loop (task
// runners hold it), and once the loop is gone every post is refused.
#pragma once

#include <glib.h>
#include <sys/types.h>

#include <atomic>
#include <deque>

#include "base/memory/ref_counted.h"
#include "base/pending_task.h"
#include "base/synchronization/lock.h"

namespace base {

class MessageLoop;

namespace internal {

class IncomingTaskQueue : public RefCountedThreadSafe<IncomingTaskQueue> {
 public:
  IncomingTaskQueue(MessageLoop* loop, GMainContext* context);

  // Queues the task; false (the task dropped) once the loop is gone.
  bool AddToIncomingQueue(const tracked_objects::Location& from_here, const Closure& task,
                          TimeDelta delay, bool nestable);

  // Loop thread only: moves every queued task into the empty `tasks`.
  void TakeIncoming(std::deque<PendingTask>* tasks);
  // Lock-free: whether tasks wait to be taken.
  bool HasIncoming() const { return has_incoming_.load(std::memory_order_acquire); }
  // Wakes the loop's context when it sleeps on another thread.
  void ScheduleWork();

  // True when called on the loop's thread while the loop exists.
  bool RunsTasksOnCurrentThread();

  // Called by the loop's destructor: refuses further posts and hands back
  // what was still queued, to be destroyed unrun.
  void WillDestroyCurrentMessageLoop(std::deque<PendingTask>* leftovers);

 private:
  friend class RefCountedThreadSafe<IncomingTaskQueue>;
  ~IncomingTaskQueue() = default;

  Lock lock_;
  MessageLoop* loop_;  // null once the loop is gone
  GMainContext* context_;
  const pid_t loop_thread_id_;
  std::deque<PendingTask> incoming_;
  std::atomic<bool> has_incoming_{false};
  int next_sequence_num_ = 0;
};

}  // namespace internal
}  // namespace base
