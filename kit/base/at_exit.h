// base::AtExitManager: runs registered callbacks, last registered first,
// when the manager is destroyed (or on ProcessCallbacksNow). The program's
// entry creates one on its stack so singletons die in a known order;
// without one, lazy instances and singletons simply live until the end.
// Managers nest only with ShadowingAtExitManager (tests).
#pragma once

#include <mutex>
#include <stack>

#include "base/callback.h"

namespace base {

class AtExitManager {
 public:
  typedef void (*AtExitCallbackType)(void*);

  AtExitManager();
  AtExitManager(const AtExitManager&) = delete;
  AtExitManager& operator=(const AtExitManager&) = delete;
  ~AtExitManager();

  // False (nothing registered) when no manager exists.
  static bool RegisterCallback(AtExitCallbackType func, void* param);
  static bool RegisterTask(const Closure& task);
  static void ProcessCallbacksNow();

 protected:
  // A manager that hides the current one while it lives (tests).
  explicit AtExitManager(bool shadow);

 private:
  std::mutex lock_;
  std::stack<Closure> stack_;
  AtExitManager* next_manager_;
};

class ShadowingAtExitManager : public AtExitManager {
 public:
  ShadowingAtExitManager() : AtExitManager(true) {}
};

}  // namespace base
