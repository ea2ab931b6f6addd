/*
 * Carries two callbacks through a GTask: work runs on a worker thread, then the completion
 * callback runs done and frees the Job holding both.
 */
#include "site/background_task.h"

#include <gio/gio.h>

namespace site {
namespace {

struct Job {
  std::function<void()> work;
  std::function<void()> done;
};

}  // namespace

void RunInBackground(std::function<void()> work, std::function<void()> done) {
  auto* job = new Job{std::move(work), std::move(done)};
  GTask* task = g_task_new(
      nullptr, nullptr,
      +[](GObject*, GAsyncResult* result, gpointer data) {
        auto* job = static_cast<Job*>(data);
        job->done();
        delete job;
      },
      job);
  g_task_set_task_data(task, job, nullptr);
  g_task_run_in_thread(task, +[](GTask*, gpointer, gpointer data, GCancellable*) {
    static_cast<Job*>(data)->work();
  });
  // The running task holds its own reference, so this drops only ours.
  g_object_unref(task);
}

}  // namespace site
