#include "base/run_loop.h"

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/incoming_task_queue.h"
#include "base/message_loop/message_loop.h"

namespace base {

RunLoop::RunLoop() : loop_(MessageLoop::current()) { CHECK(loop_) << "A RunLoop needs a MessageLoop"; }

RunLoop::~RunLoop() {
  if (g_loop_) g_main_loop_unref(g_loop_);
}

void RunLoop::Run() {
  if (!BeforeRun()) return;
  g_main_loop_run(g_loop_);
  AfterRun();
}

void RunLoop::RunUntilIdle() {
  quit_when_idle_received_ = true;
  Run();
}

void RunLoop::Quit() {
  quit_called_ = true;
  if (running_) g_main_loop_quit(g_loop_);
}

Closure RunLoop::QuitClosure() { return Bind(&RunLoop::Quit, weak_factory_.GetWeakPtr()); }

bool RunLoop::BeforeRun() {
  CHECK(!run_called_) << "A RunLoop runs once";
  run_called_ = true;
  if (quit_called_) return false;
  g_loop_ = g_main_loop_new(loop_->context(), FALSE);
  previous_run_loop_ = loop_->run_loop_;
  run_depth_ = previous_run_loop_ ? previous_run_loop_->run_depth_ + 1 : 1;
  loop_->run_loop_ = this;
  running_ = true;
  // Dispatch at least once, so an idle loop still notices QuitWhenIdle and
  // a nested loop picks up work its caller left queued.
  loop_->ScheduleWork();
  return true;
}

void RunLoop::AfterRun() {
  running_ = false;
  loop_->run_loop_ = previous_run_loop_;
  // The outer run may have work that waited for this nested run to end.
  if (previous_run_loop_) loop_->ScheduleWork();
}

}  // namespace base
