/*
 * Looks up the calling thread's MessageLoop anew on each call, so the answer depends on which
 * thread asks; nothing is cached.
 */
#include "base/thread_task_runner_handle.h"

#include "base/logging.h"
#include "base/message_loop/message_loop.h"

namespace base {

scoped_refptr<SingleThreadTaskRunner> ThreadTaskRunnerHandle::Get() {
  MessageLoop* loop = MessageLoop::current();
  CHECK(loop) << "This thread has no MessageLoop";
  return loop->task_runner();
}

bool ThreadTaskRunnerHandle::IsSet() { return MessageLoop::current() != nullptr; }

}  // namespace base
