// The thread-safe front of a message loop: tasks posted from any thread
// wait here until the loop's thread takes them. It outlives its loop (task
// runners hold it), and once the loop is gone every post is refused.
#pragma once

#include <glib.h>

#include <deque>

#include "base/memory/ref_counted.h"
#include "base/pending_task.h"
#include "base/synchronization/lock.h"

namespace base {

class MessageLoop;

namespace internal {

class IncomingTaskQueue : public RefCountedThreadSafe<IncomingTaskQueue> {
 public:
  IncomingTaskQueue(MessageLoop* loop, GSource* source);

  // Queues the task; false (the task dropped) once the loop is gone.
  bool AddToIncomingQueue(const tracked_objects::Location& from_here, const Closure& task,
                          TimeDelta delay, bool nestable);

  // Loop thread only. TakeIncoming moves every queued task into the empty
  // `tasks`. ScheduleNext sets when the loop's source dispatches next:
  // `local_ready_time` is the loop's own earliest due work in monotonic
  // microseconds (0: now, -1: none), overridden when new tasks are queued.
  void TakeIncoming(std::deque<PendingTask>* tasks);
  void ScheduleNext(gint64 local_ready_time);
  bool HasPendingWork();
  // Makes the loop's source dispatch as soon as possible.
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
  GSource* source_;
  std::deque<PendingTask> incoming_;
  int next_sequence_num_ = 0;
};

}  // namespace internal
}  // namespace base
