// base::Singleton<T>: the one instance of a class, made on first use (one
// instance even when threads race) and destroyed by the AtExitManager, or
// never with LeakySingletonTraits.
//
//   class Registry {
//    public:
//     static Registry* GetInstance() { return Singleton<Registry>::get(); }
//    private:
//     friend struct DefaultSingletonTraits<Registry>;
//     Registry();
//   };
#pragma once

#include <atomic>
#include <mutex>

#include "base/at_exit.h"

template <typename Type>
struct DefaultSingletonTraits {
  static Type* New() { return new Type(); }
  static void Delete(Type* x) { delete x; }
  static const bool kRegisterAtExit = true;
};

template <typename Type>
struct LeakySingletonTraits : public DefaultSingletonTraits<Type> {
  static const bool kRegisterAtExit = false;
};

template <typename Type, typename Traits = DefaultSingletonTraits<Type>, typename DifferentiatingType = Type>
class Singleton {
 public:
  static Type* get() {
    std::call_once(once_, [] {
      instance_.store(Traits::New(), std::memory_order_release);
      if (Traits::kRegisterAtExit) base::AtExitManager::RegisterCallback(&Singleton::OnExit, nullptr);
    });
    return instance_.load(std::memory_order_acquire);
  }

 private:
  static void OnExit(void*) {
    if (Type* instance = instance_.exchange(nullptr)) Traits::Delete(instance);
  }

  static inline std::once_flag once_;
  static inline std::atomic<Type*> instance_{nullptr};
};
