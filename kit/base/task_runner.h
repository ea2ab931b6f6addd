// Task runners: where tasks can be posted.
//
//   TaskRunner              runs tasks somewhere (maybe in parallel).
//   SequencedTaskRunner     runs them one at a time, in posting order
//                           (delayed ones by due time); adds non-nestable
//                           posts and DeleteSoon/ReleaseSoon.
//   SingleThreadTaskRunner  runs them on one thread (a message loop).
//
// Every post returns false, and destroys the task unrun, when the target no
// longer runs tasks (its loop has ended). Task runners are thread-safe and
// reference-counted: keep them in scoped_refptr.
#pragma once

#include "base/callback.h"
#include "base/location.h"
#include "base/memory/ref_counted.h"
#include "base/time/time.h"

namespace base {

class TaskRunner;

struct TaskRunnerTraits {
  static void Destruct(const TaskRunner* task_runner);
};

class TaskRunner : public RefCountedThreadSafe<TaskRunner, TaskRunnerTraits> {
 public:
  bool PostTask(const tracked_objects::Location& from_here, const Closure& task) {
    return PostDelayedTask(from_here, task, TimeDelta());
  }
  virtual bool PostDelayedTask(const tracked_objects::Location& from_here, const Closure& task,
                               TimeDelta delay) = 0;
  virtual bool RunsTasksOnCurrentThread() const = 0;

  // Runs `task` here, then `reply` on the calling thread's loop. Both are
  // destroyed on the calling thread. The reply is dropped when the calling
  // thread's loop is gone by then. Must be called on a thread with a loop.
  bool PostTaskAndReply(const tracked_objects::Location& from_here, const Closure& task,
                        const Closure& reply);

 protected:
  friend struct TaskRunnerTraits;
  TaskRunner() = default;
  virtual ~TaskRunner() = default;
  // Called when the last reference goes; deletes this by default.
  virtual void OnDestruct() const { delete this; }
};

class SequencedTaskRunner : public TaskRunner {
 public:
  bool PostNonNestableTask(const tracked_objects::Location& from_here, const Closure& task) {
    return PostNonNestableDelayedTask(from_here, task, TimeDelta());
  }
  // A non-nestable task waits until no nested loop runs on the target.
  virtual bool PostNonNestableDelayedTask(const tracked_objects::Location& from_here,
                                          const Closure& task, TimeDelta delay) = 0;

  // Deletes (or releases) `object` in a later non-nestable task here. When
  // the post fails the object is leaked rather than deleted on the wrong
  // thread.
  template <class T>
  bool DeleteSoon(const tracked_objects::Location& from_here, const T* object);
  template <class T>
  bool ReleaseSoon(const tracked_objects::Location& from_here, const T* object);

 protected:
  ~SequencedTaskRunner() override = default;

 private:
  bool DeleteSoonInternal(const tracked_objects::Location& from_here, void (*deleter)(const void*),
                          const void* object);
};

class SingleThreadTaskRunner : public SequencedTaskRunner {
 public:
  bool BelongsToCurrentThread() const { return RunsTasksOnCurrentThread(); }

 protected:
  ~SingleThreadTaskRunner() override = default;
};

}  // namespace base

#include "base/sequenced_task_runner_helpers.h"

namespace base {

template <class T>
bool SequencedTaskRunner::DeleteSoon(const tracked_objects::Location& from_here, const T* object) {
  return DeleteSoonInternal(from_here, &DeleteHelper<T>::DoDelete, object);
}

template <class T>
bool SequencedTaskRunner::ReleaseSoon(const tracked_objects::Location& from_here, const T* object) {
  return DeleteSoonInternal(from_here, &ReleaseHelper<T>::DoRelease, object);
}

}  // namespace base
