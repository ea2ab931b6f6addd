/*
 * Keeps a linked chain of managers whose newest member receives and runs the callbacks.
 * Registration and processing are static and act on that top manager, so managers must be
 * destroyed in reverse order of creation.
 */
#include "base/at_exit.h"

#include "base/bind.h"
#include "base/logging.h"

namespace base {

namespace {
AtExitManager* g_top_manager = nullptr;
}  // namespace

AtExitManager::AtExitManager() : next_manager_(g_top_manager) {
  DCHECK(!g_top_manager) << "Use ShadowingAtExitManager to nest managers";
  g_top_manager = this;
}

AtExitManager::AtExitManager(bool shadow) : next_manager_(g_top_manager) { g_top_manager = this; }

AtExitManager::~AtExitManager() {
  // Callbacks run while this manager is still on top, so they can register more.
  ProcessCallbacksNow();
  g_top_manager = next_manager_;
}

bool AtExitManager::RegisterCallback(AtExitCallbackType func, void* param) {
  return RegisterTask(Bind(func, param));
}

bool AtExitManager::RegisterTask(const Closure& task) {
  if (!g_top_manager) return false;
  std::lock_guard<std::mutex> guard(g_top_manager->lock_);
  g_top_manager->stack_.push(task);
  return true;
}

void AtExitManager::ProcessCallbacksNow() {
  if (!g_top_manager) return;
  while (true) {
    Closure task;
    {
      // The lock is released before the task runs; a task that registers another would otherwise
      // deadlock.
      std::lock_guard<std::mutex> guard(g_top_manager->lock_);
      if (g_top_manager->stack_.empty()) return;
      task = g_top_manager->stack_.top();
      g_top_manager->stack_.pop();
    }
    task.Run();
  }
}

}  // namespace base
