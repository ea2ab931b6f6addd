// Weak pointers: references that do not keep an object alive and read as
// null once the object is gone (or its factory invalidated them).
//
//   class Controller {
//    public:
//     void Load() {
//       worker_->PostTaskAndReply(FROM_HERE, base::Bind(&Work),
//           base::Bind(&Controller::OnLoaded, weak_factory_.GetWeakPtr()));
//     }
//    private:
//     void OnLoaded();
//     base::WeakPtrFactory<Controller> weak_factory_{this};  // declare last
//   };
//
// A weak pointer may be copied and passed to any thread, but it must be
// dereferenced (and its factory invalidated) only on the thread that owns the
// object: checking it on another thread races with the object's deletion.
// Declare the factory as the last member, so weak pointers die before the
// members they guard.
#pragma once

#include "base/memory/ref_counted.h"

namespace base {

namespace internal {

class WeakReference {
 public:
  class Flag : public RefCountedThreadSafe<Flag> {
   public:
    void Invalidate() { is_valid_.store(false, std::memory_order_release); }
    bool IsValid() const { return is_valid_.load(std::memory_order_acquire); }

   private:
    friend class RefCountedThreadSafe<Flag>;
    ~Flag() = default;
    std::atomic<bool> is_valid_{true};
  };

  WeakReference() = default;
  explicit WeakReference(const Flag* flag) : flag_(flag) {}
  bool is_valid() const { return flag_ && flag_->IsValid(); }

 private:
  scoped_refptr<const Flag> flag_;
};

class WeakReferenceOwner {
 public:
  WeakReferenceOwner() = default;
  ~WeakReferenceOwner() { Invalidate(); }

  WeakReference GetRef() const {
    if (!HasRefs()) flag_ = new WeakReference::Flag;
    return WeakReference(flag_.get());
  }
  bool HasRefs() const { return flag_.get() && !flag_->HasOneRef(); }
  void Invalidate() {
    if (!flag_.get()) return;
    flag_->Invalidate();
    flag_ = nullptr;
  }

 private:
  mutable scoped_refptr<WeakReference::Flag> flag_;
};

}  // namespace internal

template <typename T>
class WeakPtrFactory;
template <typename T>
class SupportsWeakPtr;

template <typename T>
class WeakPtr {
 public:
  WeakPtr() = default;
  WeakPtr(std::nullptr_t) {}
  // Converts from a weak pointer to a derived class.
  template <typename U>
  WeakPtr(const WeakPtr<U>& other) : ref_(other.ref_), ptr_(other.ptr_) {}

  T* get() const { return ref_.is_valid() ? ptr_ : nullptr; }
  T& operator*() const { return *get(); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

  void reset() {
    ref_ = internal::WeakReference();
    ptr_ = nullptr;
  }

 private:
  template <typename U>
  friend class WeakPtr;
  friend class WeakPtrFactory<T>;
  friend class SupportsWeakPtr<T>;

  WeakPtr(const internal::WeakReference& ref, T* ptr) : ref_(ref), ptr_(ptr) {}

  internal::WeakReference ref_;
  T* ptr_ = nullptr;
};

template <typename T>
bool operator==(const WeakPtr<T>& weak, std::nullptr_t) {
  return weak.get() == nullptr;
}

// Hands out weak pointers to one object; they are invalidated when the
// factory dies or InvalidateWeakPtrs() is called. After invalidation new weak
// pointers can be taken again and are valid.
template <class T>
class WeakPtrFactory {
 public:
  explicit WeakPtrFactory(T* ptr) : ptr_(ptr) {}
  WeakPtrFactory(const WeakPtrFactory&) = delete;
  WeakPtrFactory& operator=(const WeakPtrFactory&) = delete;

  WeakPtr<T> GetWeakPtr() { return WeakPtr<T>(weak_reference_owner_.GetRef(), ptr_); }
  void InvalidateWeakPtrs() { weak_reference_owner_.Invalidate(); }
  bool HasWeakPtrs() const { return weak_reference_owner_.HasRefs(); }

 private:
  internal::WeakReferenceOwner weak_reference_owner_;
  T* ptr_;
};

// A base class for objects that hand out weak pointers to themselves.
template <class T>
class SupportsWeakPtr {
 public:
  SupportsWeakPtr() = default;
  SupportsWeakPtr(const SupportsWeakPtr&) = delete;
  SupportsWeakPtr& operator=(const SupportsWeakPtr&) = delete;

  WeakPtr<T> AsWeakPtr() {
    return WeakPtr<T>(weak_reference_owner_.GetRef(), static_cast<T*>(this));
  }

 protected:
  ~SupportsWeakPtr() = default;

 private:
  internal::WeakReferenceOwner weak_reference_owner_;
};

}  // namespace base
