// base::MessageLoopProxy: the task runner of one thread's MessageLoop. It
// stays valid after the loop ends; posts then fail.
#pragma once

#include "base/memory/ref_counted.h"
#include "base/task_runner.h"

namespace base {

namespace internal {
class IncomingTaskQueue;
}

class MessageLoopProxy : public SingleThreadTaskRunner {
 public:
  // The proxy of the calling thread's loop, or null when it has none.
  static scoped_refptr<MessageLoopProxy> current();

 protected:
  MessageLoopProxy() = default;
  ~MessageLoopProxy() override = default;
};

namespace internal {

class MessageLoopProxyImpl : public MessageLoopProxy {
 public:
  explicit MessageLoopProxyImpl(scoped_refptr<IncomingTaskQueue> incoming_queue);

  // SingleThreadTaskRunner:
  bool PostDelayedTask(const tracked_objects::Location& from_here, const Closure& task,
                       TimeDelta delay) override;
  bool PostNonNestableDelayedTask(const tracked_objects::Location& from_here, const Closure& task,
                                  TimeDelta delay) override;
  bool RunsTasksOnCurrentThread() const override;

 private:
  ~MessageLoopProxyImpl() override;
  scoped_refptr<IncomingTaskQueue> incoming_queue_;
};

}  // namespace internal
}  // namespace base
