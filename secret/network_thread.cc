/*
 * Runs posted closures on one dedicated thread that iterates its own GLib main context. Each task
 * becomes a one-shot source attached to that context, and the loop in Run dispatches it there.
 * Posting and Stop share a lock and a flag, so a task is either attached before the quit source or
 * refused.
 */
#include "secret/network_thread.h"

#include <pthread.h>

#include <future>
#include <memory>

namespace secret {

namespace {

gboolean RunTaskOnce(gpointer data) {
  (*static_cast<NetworkThread::Task*>(data))();
  return G_SOURCE_REMOVE;
}

// GLib calls this when the source is destroyed, so the heap copy is freed whether or not the task
// ran.
void DeleteTask(gpointer data) {
  delete static_cast<NetworkThread::Task*>(data);
}

}  // namespace

NetworkThread::NetworkThread()
    : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
  std::promise<void> started;
  std::future<void> running = started.get_future();
  thread_ = std::thread([this, &started] {
    thread_id_ = std::this_thread::get_id();
    pthread_setname_np(pthread_self(), "SecretNetwork");
    g_main_context_push_thread_default(context_);
    started.set_value();
    Run();
  });
  // Ensures thread_id_ is set before the constructor returns.
  running.wait();
}

NetworkThread::~NetworkThread() {
  Stop();
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

bool NetworkThread::PostTask(Task task) {
  return PostDelayedTask(std::move(task), 0);
}

bool NetworkThread::PostDelayedTask(Task task, unsigned delay_ms) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!accepting_)
    return false;
  GSource* source = delay_ms ? g_timeout_source_new(delay_ms) : g_idle_source_new();
  // Idle sources default to a lower priority; this puts immediate tasks level with due timers.
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, RunTaskOnce, new Task(std::move(task)), DeleteTask);
  g_source_attach(source, context_);
  g_source_unref(source);
  return true;
}

void NetworkThread::Stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!accepting_)
      return;
    accepting_ = false;
  }
  // The quit runs as the last idle task, after everything posted before it.
  GSource* source = g_idle_source_new();
  // Ready tasks go first, but a timer with 5000 ms left is dropped if the queue empties sooner.
  g_source_set_priority(source, G_PRIORITY_LOW);
  g_source_set_callback(
      source,
      [](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      loop_, nullptr);
  g_source_attach(source, context_);
  g_source_unref(source);
  if (thread_.joinable())
    thread_.join();
}

bool NetworkThread::RunsTasksOnCurrentThread() const {
  return thread_id_.load() == std::this_thread::get_id();
}

void NetworkThread::Run() {
  g_main_loop_run(loop_);
  // Delayed tasks still waiting are destroyed unrun with the context's sources.
  g_main_context_pop_thread_default(context_);
}

}  // namespace secret
