// The process-wide holder of the three callbacks the main library
// registered. A sender copies the one pointer it needs under a spin lock
// and calls it outside the lock, from an idle source of the UI thread's
// loop: events thus always arrive after the export that raised them has
// returned, and a callback may call any export.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "velum/kessamo/velum_types.h"

namespace velum {

class KessamoVelumEventsDispatcher {
 public:
  static KessamoVelumEventsDispatcher* GetInstance();

  void Register(const VelumCallbacks* callbacks);

  void SendInitStatus(bool success);
  // |args| may be null: events without arguments pass no map.
  void SendCommonEvent(const std::string& name, std::unique_ptr<VelumValueMap> args);
  void SendBrowserMessage(const VelumBrowserKey& key, const std::string& name,
                          std::unique_ptr<VelumValueMap> args);

 private:
  class SpinLock {
   public:
    void Acquire() {
      while (word_.fetch_or(1u, std::memory_order_acquire) & 1u) {
      }
    }
    void Release() { word_.store(0, std::memory_order_release); }

   private:
    std::atomic<uint32_t> word_{0};
  };

  VelumCallbacks Copy();

  SpinLock lock_;
  VelumCallbacks callbacks_;
};

}  // namespace velum
