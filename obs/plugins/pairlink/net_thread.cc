/*
 * Runs a GLib main loop on its own thread, where the soup session is created and released and
 * posted tasks run.
 */
#include "obs/plugins/pairlink/net_thread.h"

#include <future>

namespace pairlink {

NetThread::NetThread() : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
  // The constructor returns only once session_ is set.
  std::promise<void> ready;
  thread_ = std::thread([this, &ready] {
    g_main_context_push_thread_default(context_);
    session_ = soup_session_new();
    ready.set_value();
    g_main_loop_run(loop_);
    g_object_unref(session_);
    // Lets what the session cancelled finish on this context.
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_pop_thread_default(context_);
  });
  ready.get_future().wait();
}

NetThread::~NetThread() {
  // Posted rather than called directly, so that tasks posted earlier run first.
  Post([this] { g_main_loop_quit(loop_); });
  thread_.join();
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

// Called on the loop's own thread, the task runs at once, before Post returns.
void NetThread::Post(std::function<void()> task) {
  auto* heap = new std::function<void()>(std::move(task));
  g_main_context_invoke_full(
      context_, G_PRIORITY_DEFAULT,
      +[](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      heap, +[](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace pairlink
