// base::LazyInstance<T>: a global object made on first use, safely when
// several threads race to use it first (exactly one instance is made).
//
//   base::LazyInstance<Registry> g_registry = LAZY_INSTANCE_INITIALIZER;
//   g_registry.Get().Add(...);
//
// The plain form is destroyed by the AtExitManager (if one exists);
// LazyInstance<T>::Leaky is never destroyed, for objects other threads may
// still use during exit.
#pragma once

#include <atomic>
#include <mutex>
#include <new>

#include "base/at_exit.h"

namespace base {

template <typename Type, bool kLeaky = false>
class LazyInstance {
 public:
  typedef LazyInstance<Type, true> Leaky;

  constexpr LazyInstance() = default;
  LazyInstance(const LazyInstance&) = delete;
  LazyInstance& operator=(const LazyInstance&) = delete;

  Type& Get() { return *Pointer(); }
  Type* Pointer() {
    std::call_once(once_, [this] {
      Type* instance = new (storage_) Type();
      if (!kLeaky) AtExitManager::RegisterCallback(&LazyInstance::Destroy, this);
      instance_.store(instance, std::memory_order_release);
    });
    return instance_.load(std::memory_order_acquire);
  }
  // True once the instance exists (and was not destroyed).
  bool IsCreated() const { return instance_.load(std::memory_order_acquire) != nullptr; }

 private:
  static void Destroy(void* lazy_instance) {
    auto* self = static_cast<LazyInstance*>(lazy_instance);
    Type* instance = self->instance_.exchange(nullptr);
    if (instance) instance->~Type();
  }

  alignas(Type) unsigned char storage_[sizeof(Type)] = {};
  std::once_flag once_;
  std::atomic<Type*> instance_{nullptr};
};

}  // namespace base

#define LAZY_INSTANCE_INITIALIZER \
  {}
