#include "base/task_runner.h"

#include <memory>

#include "base/bind.h"
#include "base/thread_task_runner_handle.h"

namespace base {

namespace {

// Carries a task and its reply across both threads. It is owned by whichever
// posted closure currently holds it, so a closure destroyed unrun (its loop
// ended) destroys the relay with it.
struct PostTaskAndReplyRelay {
  PostTaskAndReplyRelay(const tracked_objects::Location& from_here, const Closure& task,
                        const Closure& reply)
      : from_here(from_here), origin(ThreadTaskRunnerHandle::Get()), task(task), reply(reply) {}

  tracked_objects::Location from_here;
  scoped_refptr<SingleThreadTaskRunner> origin;
  Closure task;
  Closure reply;
};

void RunReply(std::unique_ptr<PostTaskAndReplyRelay> relay) { relay->reply.Run(); }

void RunTaskAndPostReply(std::unique_ptr<PostTaskAndReplyRelay> relay) {
  relay->task.Run();
  scoped_refptr<SingleThreadTaskRunner> origin = relay->origin;
  tracked_objects::Location from_here = relay->from_here;
  origin->PostTask(from_here, Bind(&RunReply, Passed(std::move(relay))));
}

}  // namespace

void TaskRunnerTraits::Destruct(const TaskRunner* task_runner) { task_runner->OnDestruct(); }

bool TaskRunner::PostTaskAndReply(const tracked_objects::Location& from_here, const Closure& task,
                                  const Closure& reply) {
  auto relay = std::make_unique<PostTaskAndReplyRelay>(from_here, task, reply);
  return PostTask(from_here, Bind(&RunTaskAndPostReply, Passed(std::move(relay))));
}

bool SequencedTaskRunner::DeleteSoonInternal(const tracked_objects::Location& from_here,
                                             void (*deleter)(const void*), const void* object) {
  return PostNonNestableTask(from_here, Bind(deleter, object));
}

}  // namespace base
