// base::MessageLoop: the task queue of one thread, run on a GLib main
// context.
//
// Kinds:
//   TYPE_UI       on the process's main thread it runs GLib's default
//                 context, where GTK's event sources live, so windows work
//                 while tasks run; on another thread it is TYPE_DEFAULT.
//   TYPE_DEFAULT  a context of its own, made the thread-default context, so
//   TYPE_IO       GLib I/O sources (and libsoup) started on this thread attach
//                 to it.
// At most one loop per thread; create it on the thread that runs it.
//
// Task order: immediate tasks run in posting order; delayed tasks when due,
// by due time and then posting order. A task posted to a loop that has been
// destroyed is destroyed unrun (the post returns false); tasks still queued
// when the loop is destroyed are destroyed unrun too.
//
// Nesting: a task may run a nested RunLoop (a modal dialog, a menu). While a
// task runs, the loop runs no further tasks in nested loops unless nestable
// tasks are allowed (ScopedNestableTaskAllower); native events keep being
// dispatched either way. Non-nestable tasks wait until no nested loop runs.
//
// Post from any thread through a task runner (task_runner() or
// ThreadTaskRunnerHandle::Get()); the MessageLoop object itself is used on
// its own thread.
#pragma once

#include <glib.h>

#include <deque>
#include <queue>
#include <string>
#include <vector>

#include "base/callback.h"
#include "base/location.h"
#include "base/memory/ref_counted.h"
#include "base/pending_task.h"
#include "base/sequenced_task_runner_helpers.h"
#include "base/time/time.h"

namespace base {

class MessageLoopProxy;
class RunLoop;
class SingleThreadTaskRunner;

namespace internal {
class IncomingTaskQueue;
}

class MessageLoop {
 public:
  enum Type { TYPE_DEFAULT, TYPE_UI, TYPE_IO };

  explicit MessageLoop(Type type = TYPE_DEFAULT);
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;
  virtual ~MessageLoop();

  // The calling thread's loop, or null.
  static MessageLoop* current();

  // Posting ---
  void PostTask(const tracked_objects::Location& from_here, const Closure& task);
  void PostDelayedTask(const tracked_objects::Location& from_here, const Closure& task, TimeDelta delay);
  void PostNonNestableTask(const tracked_objects::Location& from_here, const Closure& task);
  void PostNonNestableDelayedTask(const tracked_objects::Location& from_here, const Closure& task,
                                  TimeDelta delay);
  // Deletes or releases the object in a later non-nestable task.
  template <class T>
  void DeleteSoon(const tracked_objects::Location& from_here, const T* object) {
    PostNonNestableTask(from_here, DeleterTask(&DeleteHelper<T>::DoDelete, object));
  }
  template <class T>
  void ReleaseSoon(const tracked_objects::Location& from_here, const T* object) {
    PostNonNestableTask(from_here, DeleterTask(&ReleaseHelper<T>::DoRelease, object));
  }

  // Running ---
  // Runs until quit (RunLoop().Run()).
  void Run();
  // Runs the tasks that are ready, then returns.
  void RunUntilIdle();
  // Makes the innermost Run return once no task is ready (Quit and
  // QuitWhenIdle), or right after the current task (QuitNow).
  void Quit();
  void QuitWhenIdle();
  void QuitNow();
  // A closure that calls QuitWhenIdle on the loop current where it runs.
  static Closure QuitClosure();
  static Closure QuitWhenIdleClosure() { return QuitClosure(); }

  bool is_running() const { return run_loop_ != nullptr; }
  // True while a nested RunLoop runs.
  bool IsNested() const;

  void SetNestableTasksAllowed(bool allowed);
  bool NestableTasksAllowed() const { return nestable_tasks_allowed_; }

  // Allows nestable tasks in nested loops for a scope, then restores the
  // previous setting.
  class ScopedNestableTaskAllower {
   public:
    explicit ScopedNestableTaskAllower(MessageLoop* loop)
        : loop_(loop), old_state_(loop->NestableTasksAllowed()) {
      loop_->SetNestableTasksAllowed(true);
    }
    ~ScopedNestableTaskAllower() { loop_->SetNestableTasksAllowed(old_state_); }

   private:
    MessageLoop* loop_;
    bool old_state_;
  };

  // Observers ---
  // Told just before the loop is destroyed, on its thread.
  class DestructionObserver {
   public:
    virtual void WillDestroyCurrentMessageLoop() = 0;

   protected:
    virtual ~DestructionObserver() = default;
  };
  void AddDestructionObserver(DestructionObserver* observer);
  void RemoveDestructionObserver(DestructionObserver* observer);

  // Told around every task the loop runs.
  class TaskObserver {
   public:
    virtual void WillProcessTask(const PendingTask& pending_task) = 0;
    virtual void DidProcessTask(const PendingTask& pending_task) = 0;

   protected:
    virtual ~TaskObserver() = default;
  };
  void AddTaskObserver(TaskObserver* observer);
  void RemoveTaskObserver(TaskObserver* observer);

  // Facts ---
  Type type() const { return type_; }
  void set_thread_name(const std::string& name) { thread_name_ = name; }
  const std::string& thread_name() const { return thread_name_; }
  scoped_refptr<MessageLoopProxy> message_loop_proxy() const;
  scoped_refptr<SingleThreadTaskRunner> task_runner() const;
  // The GLib context this loop runs (GLib's default one for the UI loop).
  GMainContext* context() const { return context_; }

 private:
  friend class RunLoop;
  friend struct TaskSourceFuncs;

  static Closure DeleterTask(void (*deleter)(const void*), const void* object);

  // The loop's GLib source: whether to dispatch now, else how long the
  // context may sleep (-1: until woken).
  bool ShouldDispatch(gint* timeout);
  // Runs ready tasks; called by the loop's GLib source.
  void DoWork();
  bool RunPendingTask(PendingTask& task);
  void RunTask(PendingTask& task);
  bool ShouldStopWork() const;
  void QuitIfIdle();
  // Makes the source dispatch once more soon (to notice a quit request or
  // work that may run again).
  void ScheduleWork();

  const Type type_;
  std::string thread_name_;
  GMainContext* context_ = nullptr;
  bool owns_context_ = false;
  GSource* source_ = nullptr;
  scoped_refptr<internal::IncomingTaskQueue> incoming_queue_;
  scoped_refptr<MessageLoopProxy> proxy_;

  std::deque<PendingTask> work_queue_;
  std::priority_queue<PendingTask> delayed_work_queue_;
  std::deque<PendingTask> deferred_non_nestable_work_queue_;

  bool nestable_tasks_allowed_ = true;
  bool work_scheduled_ = false;
  RunLoop* run_loop_ = nullptr;
  std::vector<DestructionObserver*> destruction_observers_;
  std::vector<TaskObserver*> task_observers_;
};

class MessageLoopForUI : public MessageLoop {
 public:
  MessageLoopForUI() : MessageLoop(TYPE_UI) {}
  // The calling thread's loop, which must be of the UI kind.
  static MessageLoopForUI* current();
};

class MessageLoopForIO : public MessageLoop {
 public:
  MessageLoopForIO() : MessageLoop(TYPE_IO) {}
  // The calling thread's loop, which must be of the IO kind.
  static MessageLoopForIO* current();
};

}  // namespace base
