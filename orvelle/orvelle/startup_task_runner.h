// Runs an ordered list of start-up tasks, each returning a result code.
// Run synchronously, it stops after the first task whose result is above 0;
// run asynchronously, each task is a posted task of its own, so the UI
// stays responsive between them. Either way the completion callback, when
// there is one, gets the last result. UI thread only.
#pragma once

#include <list>

#include "base/callback.h"
#include "base/memory/ref_counted.h"
#include "base/single_thread_task_runner.h"

typedef base::Callback<int(void)> StartupTask;

class StartupTaskRunner {
 public:
  // |proxy| is the task runner of the thread the tasks run on.
  StartupTaskRunner(bool allow_asynchronous_start, base::Callback<void(int)> startup_complete_callback,
                    scoped_refptr<base::SingleThreadTaskRunner> proxy);
  StartupTaskRunner(const StartupTaskRunner&) = delete;
  StartupTaskRunner& operator=(const StartupTaskRunner&) = delete;
  ~StartupTaskRunner();

  void AddTask(StartupTask callback);
  void StartRunningTasks();

 private:
  // One asynchronous step: runs the first task and posts the next one.
  void WrappedTask();
  void Complete(int result);

  std::list<StartupTask> task_list_;
  bool asynchronous_start_allowed_;
  base::Callback<void(int)> startup_complete_callback_;
  scoped_refptr<base::SingleThreadTaskRunner> proxy_;
};
