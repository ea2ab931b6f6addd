// The task runner of the calling thread's MessageLoop.
#pragma once

#include "base/memory/ref_counted.h"
#include "base/task_runner.h"

namespace base {

class ThreadTaskRunnerHandle {
 public:
  ThreadTaskRunnerHandle() = delete;
  // The calling thread's task runner; fatal when the thread has no loop.
  static scoped_refptr<SingleThreadTaskRunner> Get();
  static bool IsSet();
};

}  // namespace base
