/*
 * Runs start-up tasks in the order they were added and reports one int to a completion callback. A
 * result above zero skips the remaining tasks and is the one reported; otherwise the last task's
 * result is. Tasks run in a single loop inside StartRunningTasks, or one per posted message so
 * that the thread can do other work in between.
 */
#include "orvelle/orvelle/startup_task_runner.h"

#include <utility>

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"

StartupTaskRunner::StartupTaskRunner(bool allow_asynchronous_start,
                                     base::Callback<void(int)> startup_complete_callback,
                                     scoped_refptr<base::SingleThreadTaskRunner> proxy)
    : asynchronous_start_allowed_(allow_asynchronous_start),
      startup_complete_callback_(std::move(startup_complete_callback)),
      proxy_(std::move(proxy)) {
  DCHECK(proxy_);
}

StartupTaskRunner::~StartupTaskRunner() = default;

void StartupTaskRunner::AddTask(StartupTask callback) {
  task_list_.push_back(std::move(callback));
}

void StartupTaskRunner::StartRunningTasks() {
  DCHECK(proxy_);
  // An empty list takes the synchronous path even if asynchronous start is allowed, so the
  // callback runs with 0 before this returns.
  if (asynchronous_start_allowed_ && !task_list_.empty()) {
    // The runner lives as long as the start-up; its owner keeps it until
    // the completion callback ran.
    proxy_->PostTask(FROM_HERE_WITH_EXPLICIT_FUNCTION("StartupTaskRunner::StartRunningTasks"),
                     base::Bind(&StartupTaskRunner::WrappedTask, base::Unretained(this)));
    return;
  }
  int result = 0;
  // Results 0, 2, 0 skip the third task and report 2; results 0, -1 run to the end and report -1.
  for (StartupTask& task : task_list_) {
    result = task.Run();
    if (result > 0)
      break;
  }
  task_list_.clear();
  Complete(result);
}

void StartupTaskRunner::WrappedTask() {
  if (task_list_.empty()) {
    Complete(0);
    return;
  }
  const int result = task_list_.front().Run();
  task_list_.pop_front();
  if (result > 0 || task_list_.empty()) {
    task_list_.clear();
    Complete(result);
    return;
  }
  proxy_->PostTask(FROM_HERE_WITH_EXPLICIT_FUNCTION("StartupTaskRunner::WrappedTask"),
                   base::Bind(&StartupTaskRunner::WrappedTask, base::Unretained(this)));
}

void StartupTaskRunner::Complete(int result) {
  if (!startup_complete_callback_.is_null())
    startup_complete_callback_.Run(result);
}
