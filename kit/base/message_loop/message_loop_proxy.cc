/*
 * Forwards posts and thread checks from a task runner to the loop's incoming queue. The runner
 * holds a reference to the queue and none to the loop, so it can be kept and used after the loop
 * is destroyed; the queue then refuses the post.
 */
#include "base/message_loop/message_loop_proxy.h"

#include "base/message_loop/incoming_task_queue.h"
#include "base/message_loop/message_loop.h"

namespace base {

scoped_refptr<MessageLoopProxy> MessageLoopProxy::current() {
  MessageLoop* loop = MessageLoop::current();
  return loop ? loop->message_loop_proxy() : nullptr;
}

namespace internal {

MessageLoopProxyImpl::MessageLoopProxyImpl(scoped_refptr<IncomingTaskQueue> incoming_queue)
    : incoming_queue_(std::move(incoming_queue)) {}

// Defined here, where IncomingTaskQueue is a complete type, since releasing the reference may
// delete the queue.
MessageLoopProxyImpl::~MessageLoopProxyImpl() = default;

bool MessageLoopProxyImpl::PostDelayedTask(const tracked_objects::Location& from_here,
                                           const Closure& task, TimeDelta delay) {
  return incoming_queue_->AddToIncomingQueue(from_here, task, delay, true);
}

bool MessageLoopProxyImpl::PostNonNestableDelayedTask(const tracked_objects::Location& from_here,
                                                      const Closure& task, TimeDelta delay) {
  return incoming_queue_->AddToIncomingQueue(from_here, task, delay, false);
}

bool MessageLoopProxyImpl::RunsTasksOnCurrentThread() const {
  return incoming_queue_->RunsTasksOnCurrentThread();
}

}  // namespace internal
}  // namespace base
