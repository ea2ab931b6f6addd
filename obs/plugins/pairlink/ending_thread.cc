/*
 * Keeps a task queue, a lazily started worker and a shut-down flag under one mutex. Post queues
 * work, Run takes it from the front, and Shutdown raises the flag and joins.
 */
#include "obs/plugins/pairlink/ending_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace pairlink {
namespace {

std::mutex g_lock;
std::condition_variable g_wake;
std::deque<std::function<void()>> g_tasks;
std::thread g_thread;
bool g_shut_down = false;

void Run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> hold(g_lock);
      g_wake.wait(hold, [] { return g_shut_down || !g_tasks.empty(); });
      // Leaves only when the queue is empty, so a shutdown still runs what was queued.
      if (g_tasks.empty())
        return;
      task = std::move(g_tasks.front());
      g_tasks.pop_front();
    }
    // Run without the lock, so a task may itself call Post.
    task();
  }
}

}  // namespace

void EndingThread::Post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_shut_down) {
      if (!g_thread.joinable())
        g_thread = std::thread(&Run);
      g_tasks.push_back(std::move(task));
      g_wake.notify_one();
      return;
    }
  }
  task();
}

void EndingThread::Shutdown() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_shut_down = true;
    // Moved out so the join happens without the lock, which Run needs to finish.
    thread = std::move(g_thread);
  }
  g_wake.notify_one();
  if (thread.joinable())
    thread.join();
  // The module may be loaded again in this process.
  std::lock_guard<std::mutex> hold(g_lock);
  g_shut_down = false;
}

}  // namespace pairlink
