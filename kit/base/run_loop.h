// base::RunLoop: one run of the current thread's MessageLoop.
//
//   base::RunLoop run_loop;
//   window->set_on_close(run_loop.QuitClosure());
//   run_loop.Run();   // returns after the closure ran
//
// Run() may be called from inside a task: the loop then runs nested, and
// Quit() ends only this innermost run. Quit() before Run() makes Run()
// return at once. Nested runs started inside a task take no tasks unless
// nestable tasks are allowed (see MessageLoop::ScopedNestableTaskAllower).
// Use a RunLoop on the thread that created it; post QuitClosure() to quit it
// from elsewhere.
#pragma once

#include <glib.h>

#include "base/callback.h"
#include "base/memory/weak_ptr.h"

namespace base {

class MessageLoop;

class RunLoop {
 public:
  RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;
  ~RunLoop();

  // Runs until Quit(). A RunLoop runs once.
  void Run();
  // Runs the tasks that are ready (not the delayed ones still to come),
  // then returns.
  void RunUntilIdle();

  bool running() const { return running_; }

  // Returns from Run() after the current task.
  void Quit();
  // A closure that calls Quit() while this RunLoop exists.
  Closure QuitClosure();

 private:
  friend class MessageLoop;

  bool BeforeRun();
  void AfterRun();

  MessageLoop* loop_;
  GMainLoop* g_loop_ = nullptr;
  RunLoop* previous_run_loop_ = nullptr;
  int run_depth_ = 0;
  bool run_called_ = false;
  bool quit_called_ = false;
  bool running_ = false;
  bool quit_when_idle_received_ = false;

  WeakPtrFactory<RunLoop> weak_factory_{this};
};

}  // namespace base
