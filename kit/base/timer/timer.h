// Timers that run a task on the thread that started them.
//
//   base::OneShotTimer timeout_;
//   timeout_.Start(FROM_HERE, base::TimeDelta::FromSeconds(10), this, &Login::OnTimeout);
//
//   base::RepeatingTimer poll_;
//   poll_.Start(FROM_HERE, base::TimeDelta::FromMilliseconds(500),
//               base::Bind(&Sampler::Sample, base::Unretained(this)));
//
// Start() while running re-arms the timer with the new delay and task;
// Stop() cancels it, and destroying the timer stops it. A repeating timer
// schedules its next run before running the task, counted from that moment.
// Use a timer on one thread, which must have a MessageLoop; a method
// started with (receiver, method) runs with the receiver unretained, so the
// receiver must own the timer (then it is stopped before the receiver dies).
#pragma once

#include "base/bind.h"
#include "base/callback.h"
#include "base/location.h"
#include "base/memory/ref_counted.h"
#include "base/time/time.h"

namespace base {

class SingleThreadTaskRunner;

namespace internal {
class TimerTask;
}

class Timer {
 public:
  // `retain_user_task`: keep the task after a one-shot run (so Reset() can
  // run it again).
  Timer(bool retain_user_task, bool is_repeating);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  virtual ~Timer();

  bool IsRunning() const { return is_running_; }
  TimeDelta GetCurrentDelay() const { return delay_; }

  virtual void Start(const tracked_objects::Location& posted_from, TimeDelta delay,
                     const Closure& user_task);
  // Runs receiver->method(); the receiver owns the timer.
  template <class Receiver>
  void Start(const tracked_objects::Location& posted_from, TimeDelta delay, Receiver* receiver,
             void (Receiver::*method)()) {
    Start(posted_from, delay, Bind(method, Unretained(receiver)));
  }
  virtual void Stop();
  // Re-arms the timer with its last delay and task (which must exist).
  virtual void Reset();

  const Closure& user_task() const { return user_task_; }
  // When the task runs next (null when not running).
  TimeTicks desired_run_time() const { return desired_run_time_; }

 private:
  friend class internal::TimerTask;

  void PostNewScheduledTask(TimeDelta delay);
  void AbandonScheduledTask();
  void RunScheduledTask();

  internal::TimerTask* scheduled_task_ = nullptr;
  scoped_refptr<SingleThreadTaskRunner> task_runner_;
  tracked_objects::Location posted_from_;
  TimeDelta delay_;
  Closure user_task_;
  TimeTicks desired_run_time_;
  const bool retain_user_task_;
  const bool is_repeating_;
  bool is_running_ = false;
};

class OneShotTimer : public Timer {
 public:
  OneShotTimer() : Timer(false, false) {}
};

class RepeatingTimer : public Timer {
 public:
  RepeatingTimer() : Timer(true, true) {}
};

}  // namespace base
