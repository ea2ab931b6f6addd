#include "base/timer/timer.h"

#include "base/logging.h"
#include "base/thread_task_runner_handle.h"

namespace base {

namespace internal {

// The posted part of a timer; the timer forgets it (Abandon) when stopped
// or re-armed, and the task then does nothing when it runs.
class TimerTask {
 public:
  explicit TimerTask(Timer* timer) : timer_(timer) {}
  void Abandon() { timer_ = nullptr; }
  void Run() {
    if (timer_) timer_->RunScheduledTask();
  }

 private:
  Timer* timer_;
};

}  // namespace internal

Timer::Timer(bool retain_user_task, bool is_repeating)
    : retain_user_task_(retain_user_task), is_repeating_(is_repeating) {}

Timer::~Timer() { AbandonScheduledTask(); }

void Timer::Start(const tracked_objects::Location& posted_from, TimeDelta delay, const Closure& user_task) {
  posted_from_ = posted_from;
  delay_ = delay;
  user_task_ = user_task;
  Reset();
}

void Timer::Stop() {
  is_running_ = false;
  desired_run_time_ = TimeTicks();
  AbandonScheduledTask();
  if (!retain_user_task_) user_task_.Reset();
}

void Timer::Reset() {
  DCHECK(!user_task_.is_null());
  AbandonScheduledTask();
  PostNewScheduledTask(delay_);
}

void Timer::PostNewScheduledTask(TimeDelta delay) {
  is_running_ = true;
  desired_run_time_ = TimeTicks::Now() + delay;
  scheduled_task_ = new internal::TimerTask(this);
  if (!task_runner_) task_runner_ = ThreadTaskRunnerHandle::Get();
  task_runner_->PostDelayedTask(posted_from_, Bind(&internal::TimerTask::Run, Owned(scheduled_task_)),
                                delay);
}

void Timer::AbandonScheduledTask() {
  if (!scheduled_task_) return;
  scheduled_task_->Abandon();
  scheduled_task_ = nullptr;
}

void Timer::RunScheduledTask() {
  scheduled_task_ = nullptr;
  // Keep a copy: the task may stop, re-arm or destroy this timer.
  Closure task = user_task_;
  if (is_repeating_)
    PostNewScheduledTask(delay_);
  else
    Stop();
  task.Run();
}

}  // namespace base
