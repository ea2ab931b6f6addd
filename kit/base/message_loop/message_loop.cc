// The loop is one GSource per context. Before the context sleeps, the
// source's prepare and check read (without locks) whether tasks are queued
// and when the earliest delayed task is due; posting from another thread
// wakes the context. The source may recurse, so nested RunLoops dispatch it
// again inside a task.
#include "base/message_loop/message_loop.h"

#include <unistd.h>

#include <algorithm>

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/incoming_task_queue.h"
#include "base/message_loop/message_loop_proxy.h"
#include "base/run_loop.h"
#include "base/threading/platform_thread.h"

namespace base {

namespace {

thread_local MessageLoop* g_current_loop = nullptr;

// g_source_new returns memory that GLib uses as a GSource, so the GSource must stay the first
// member for the casts between the two types to hold.
struct TaskSource {
  GSource source;
  MessageLoop* loop;
};

void QuitCurrentWhenIdle() { MessageLoop::current()->QuitWhenIdle(); }

void RunDeleter(void (*deleter)(const void*), const void* object) { deleter(object); }

}  // namespace

struct TaskSourceFuncs {
  static MessageLoop* Loop(GSource* source) { return reinterpret_cast<TaskSource*>(source)->loop; }
  static gboolean Prepare(GSource* source, gint* timeout) { return Loop(source)->ShouldDispatch(timeout); }
  static gboolean Check(GSource* source) {
    gint timeout;
    return Loop(source)->ShouldDispatch(&timeout);
  }
  // G_SOURCE_CONTINUE keeps the source attached; G_SOURCE_REMOVE here would end task processing
  // after one dispatch.
  static gboolean Dispatch(GSource* source, GSourceFunc, gpointer) {
    Loop(source)->DoWork();
    return G_SOURCE_CONTINUE;
  }
  static GSourceFuncs funcs;
};

GSourceFuncs TaskSourceFuncs::funcs = {&TaskSourceFuncs::Prepare, &TaskSourceFuncs::Check, &TaskSourceFuncs::Dispatch,
                                       nullptr, nullptr, nullptr};

MessageLoop::MessageLoop(Type type) : type_(type) {
  CHECK(!g_current_loop) << "A thread runs at most one MessageLoop";
  g_current_loop = this;
  bool main_thread = PlatformThread::CurrentId() == getpid();
  if (type_ == TYPE_UI && main_thread) {
    context_ = g_main_context_default();
  } else {
    // This context is also pushed as the thread default, so the destructor has to pop it on the
    // same thread before dropping the reference.
    context_ = g_main_context_new();
    owns_context_ = true;
    g_main_context_push_thread_default(context_);
  }
  source_ = g_source_new(&TaskSourceFuncs::funcs, sizeof(TaskSource));
  reinterpret_cast<TaskSource*>(source_)->loop = this;
  // GLib normally blocks a source while its own dispatch is on the stack. Without this flag a
  // nested RunLoop started by a task could not run tasks at all.
  g_source_set_can_recurse(source_, TRUE);
  g_source_set_name(source_, "base::MessageLoop");
  // The queue and proxy are created before the source is attached, because ShouldDispatch and
  // DoWork use incoming_queue_.
  incoming_queue_ = new internal::IncomingTaskQueue(this, context_);
  proxy_ = new internal::MessageLoopProxyImpl(incoming_queue_);
  g_source_attach(source_, context_);
}

MessageLoop::~MessageLoop() {
  CHECK_EQ(g_current_loop, this);
  CHECK(!run_loop_) << "A MessageLoop must not be destroyed while it runs";
  // Iterates over a copy, so an observer may remove itself from the list during the call.
  for (DestructionObserver* observer : std::vector<DestructionObserver*>(destruction_observers_))
    observer->WillDestroyCurrentMessageLoop();

  std::deque<PendingTask> leftovers;
  incoming_queue_->WillDestroyCurrentMessageLoop(&leftovers);
  // Destroying a task may destroy objects that post more tasks: those posts
  // fail now, so each queue is emptied once.
  leftovers.clear();
  work_queue_.clear();
  deferred_non_nestable_work_queue_.clear();
  while (!delayed_work_queue_.empty()) delayed_work_queue_.pop();

  // Destroying detaches the source from the context; the unref then drops the reference held since
  // g_source_new.
  g_source_destroy(source_);
  g_source_unref(source_);
  if (owns_context_) {
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  // Cleared last, so observers and the destructors of dropped tasks can still reach the loop
  // through current().
  g_current_loop = nullptr;
}

MessageLoop* MessageLoop::current() { return g_current_loop; }

void MessageLoop::PostTask(const tracked_objects::Location& from_here, const Closure& task) {
  incoming_queue_->AddToIncomingQueue(from_here, task, TimeDelta(), true);
}

void MessageLoop::PostDelayedTask(const tracked_objects::Location& from_here, const Closure& task,
                                  TimeDelta delay) {
  incoming_queue_->AddToIncomingQueue(from_here, task, delay, true);
}

void MessageLoop::PostNonNestableTask(const tracked_objects::Location& from_here, const Closure& task) {
  incoming_queue_->AddToIncomingQueue(from_here, task, TimeDelta(), false);
}

void MessageLoop::PostNonNestableDelayedTask(const tracked_objects::Location& from_here,
                                             const Closure& task, TimeDelta delay) {
  incoming_queue_->AddToIncomingQueue(from_here, task, delay, false);
}

// Takes a plain function pointer and an untyped object, so the templates in the header need no
// Bind of their own. The object is touched when the task runs, not when it is bound.
Closure MessageLoop::DeleterTask(void (*deleter)(const void*), const void* object) {
  return Bind(&RunDeleter, deleter, object);
}

void MessageLoop::Run() { RunLoop().Run(); }

void MessageLoop::RunUntilIdle() { RunLoop().RunUntilIdle(); }

void MessageLoop::Quit() { QuitWhenIdle(); }

// Only records the request. The scheduled dispatch makes even an idle loop go through DoWork,
// whose last step, QuitIfIdle, acts on it.
void MessageLoop::QuitWhenIdle() {
  if (!run_loop_) return;
  run_loop_->quit_when_idle_received_ = true;
  ScheduleWork();
}

void MessageLoop::QuitNow() {
  if (run_loop_) run_loop_->Quit();
}

Closure MessageLoop::QuitClosure() { return Bind(&QuitCurrentWhenIdle); }

bool MessageLoop::IsNested() const { return run_loop_ && run_loop_->run_depth_ > 1; }

// Tasks that queued up while nesting was disallowed did not make the source ready, so switching
// from disallowed to allowed asks for a fresh dispatch.
void MessageLoop::SetNestableTasksAllowed(bool allowed) {
  if (allowed && !nestable_tasks_allowed_) ScheduleWork();
  nestable_tasks_allowed_ = allowed;
}

void MessageLoop::ScheduleWork() {
  work_scheduled_ = true;
  incoming_queue_->ScheduleWork();
}

// Shared by prepare and check. While a task runs without nesting allowed it reports nothing ready
// and no timeout, so a nested loop sleeps until some other source needs it.
bool MessageLoop::ShouldDispatch(gint* timeout) {
  *timeout = -1;
  if (!nestable_tasks_allowed_) return false;
  // Deferred non-nestable tasks count only outside nested loops. DoWork leaves them alone while
  // nested, so counting them there would keep the source ready and the context spinning.
  if (work_scheduled_ || incoming_queue_->HasIncoming() || !work_queue_.empty() ||
      (!IsNested() && !deferred_non_nestable_work_queue_.empty()))
    return true;
  if (delayed_work_queue_.empty()) return false;
  // With 10,001 microseconds left the timeout becomes (10,001 + 999) / 1000 = 11 ms; 10,000 gives
  // exactly 10. Longer waits are capped at G_MAXINT, after which the time left is worked out
  // again.
  int64_t until_due_us = (delayed_work_queue_.top().delayed_run_time - TimeTicks::Now()).InMicroseconds();
  if (until_due_us <= 0) return true;
  // Round up, so the context never wakes just before the task is due.
  *timeout = static_cast<gint>(std::min<int64_t>((until_due_us + 999) / 1000, G_MAXINT));
  return false;
}

void MessageLoop::AddDestructionObserver(DestructionObserver* observer) {
  destruction_observers_.push_back(observer);
}

void MessageLoop::RemoveDestructionObserver(DestructionObserver* observer) {
  std::erase(destruction_observers_, observer);
}

void MessageLoop::AddTaskObserver(TaskObserver* observer) { task_observers_.push_back(observer); }

void MessageLoop::RemoveTaskObserver(TaskObserver* observer) { std::erase(task_observers_, observer); }

scoped_refptr<MessageLoopProxy> MessageLoop::message_loop_proxy() const { return proxy_; }

scoped_refptr<SingleThreadTaskRunner> MessageLoop::task_runner() const { return proxy_; }

// Checked before each task, so a quit takes effect between tasks and whatever remains stays queued
// for a later run.
bool MessageLoop::ShouldStopWork() const {
  return !nestable_tasks_allowed_ || (run_loop_ && run_loop_->quit_called_);
}

// One dispatch: sorts the incoming tasks into the immediate and delayed queues, then runs
// deferred, immediate and due delayed tasks in that order. Tasks posted meanwhile land in the
// incoming queue and wait for the next dispatch, which gives other GLib sources a turn.
void MessageLoop::DoWork() {
  // Cleared before any task runs, so a ScheduleWork call made by a task still causes another
  // dispatch.
  work_scheduled_ = false;
  if (!nestable_tasks_allowed_) return;
  std::deque<PendingTask> incoming;
  incoming_queue_->TakeIncoming(&incoming);
  for (PendingTask& task : incoming) {
    if (task.delayed_run_time.is_null())
      work_queue_.push_back(std::move(task));
    else
      delayed_work_queue_.push(std::move(task));
  }

  if (!IsNested()) {
    while (!deferred_non_nestable_work_queue_.empty() && !ShouldStopWork()) {
      // Taken off the queue before it runs, here and below, because the task may start a nested
      // loop that enters DoWork again and works on the same queues.
      PendingTask task = std::move(deferred_non_nestable_work_queue_.front());
      deferred_non_nestable_work_queue_.pop_front();
      RunTask(task);
    }
  }
  while (!work_queue_.empty() && !ShouldStopWork()) {
    PendingTask task = std::move(work_queue_.front());
    work_queue_.pop_front();
    RunPendingTask(task);
  }
  // Read once, so delayed tasks that fall due while this batch runs are left for the next
  // dispatch.
  TimeTicks now = TimeTicks::Now();
  while (!delayed_work_queue_.empty() && !ShouldStopWork() &&
         delayed_work_queue_.top().delayed_run_time <= now) {
    // top() gives const access, hence the cast to move the task out; the pop follows at once,
    // before anything else can look at the emptied entry.
    PendingTask task = std::move(const_cast<PendingTask&>(delayed_work_queue_.top()));
    delayed_work_queue_.pop();
    RunPendingTask(task);
  }
  QuitIfIdle();
}

// Returns false when the task was put aside instead of run. Deferred tasks keep their relative
// order and run first in the next DoWork outside a nested loop.
bool MessageLoop::RunPendingTask(PendingTask& task) {
  if (!task.nestable && IsNested()) {
    deferred_non_nestable_work_queue_.push_back(std::move(task));
    return false;
  }
  RunTask(task);
  return true;
}

// DoWork starts a task only while nesting is allowed, so setting the flag back to true restores
// the state the task began with. In between, a nested loop runs tasks only if the task allows it.
void MessageLoop::RunTask(PendingTask& task) {
  nestable_tasks_allowed_ = false;
  for (TaskObserver* observer : task_observers_) observer->WillProcessTask(task);
  task.task.Run();
  for (TaskObserver* observer : task_observers_) observer->DidProcessTask(task);
  nestable_tasks_allowed_ = true;
}

// Delayed tasks do not count as ready work, so a task due in a minute does not hold up the quit.
// If new tasks have come in, the request stays set and is checked again after the next dispatch.
void MessageLoop::QuitIfIdle() {
  if (!nestable_tasks_allowed_ || !run_loop_ || !run_loop_->quit_when_idle_received_) return;
  bool has_ready_work = !work_queue_.empty() || (!IsNested() && !deferred_non_nestable_work_queue_.empty());
  if (!has_ready_work && !incoming_queue_->HasIncoming()) run_loop_->Quit();
}

MessageLoopForUI* MessageLoopForUI::current() {
  MessageLoop* loop = MessageLoop::current();
  DCHECK(loop && loop->type() == TYPE_UI);
  return static_cast<MessageLoopForUI*>(loop);
}

MessageLoopForIO* MessageLoopForIO::current() {
  MessageLoop* loop = MessageLoop::current();
  DCHECK(loop && loop->type() == TYPE_IO);
  return static_cast<MessageLoopForIO*>(loop);
}

}  // namespace base
