// Wrappers that change how base::Bind holds a bound argument.
//
//   base::Unretained(p)   hold a raw pointer; the caller guarantees p outlives
//                         every run of the callback.
//   base::Owned(p)        the callback owns p and deletes it with its state.
//   base::Passed(&u) / base::Passed(std::move(u))
//                         move a move-only value (a unique_ptr) into the
//                         function on the first Run; a second Run is fatal.
//   base::IgnoreResult(f) bind f but drop its return value (e.g. to post it).
//   base::DoNothing       a function for callbacks that must do nothing.
//
// Other bound values are moved (or copied) into the callback and handed to
// the function as lvalues on every Run. A raw pointer to a reference-counted
// object takes a reference, a WeakPtr receiver skips the call once its
// target is gone.
#pragma once

#include <cstdlib>
#include <memory>
#include <type_traits>
#include <utility>

namespace base {

namespace internal {

template <typename T>
class UnretainedWrapper {
 public:
  explicit UnretainedWrapper(T* o) : ptr_(o) {}
  T* get() const { return ptr_; }

 private:
  T* ptr_;
};

template <typename T>
class OwnedWrapper {
 public:
  explicit OwnedWrapper(T* o) : ptr_(o) {}
  T* get() const { return ptr_.get(); }

 private:
  std::shared_ptr<T> ptr_;
};

template <typename T>
class PassedWrapper {
 public:
  explicit PassedWrapper(T&& scoper) : scoper_(std::move(scoper)) {}
  PassedWrapper(PassedWrapper&& other) = default;
  T Take() {
    if (!is_valid_) std::abort();  // a Passed() argument can be taken once
    is_valid_ = false;
    return std::move(scoper_);
  }

 private:
  bool is_valid_ = true;
  T scoper_;
};

template <typename F>
struct IgnoreResultHelper {
  explicit IgnoreResultHelper(F functor) : functor_(std::move(functor)) {}
  F functor_;
};

}  // namespace internal

template <typename T>
internal::UnretainedWrapper<T> Unretained(T* o) {
  return internal::UnretainedWrapper<T>(o);
}

template <typename T>
internal::OwnedWrapper<T> Owned(T* o) {
  return internal::OwnedWrapper<T>(o);
}

template <typename T>
internal::PassedWrapper<T> Passed(T* scoper) {
  return internal::PassedWrapper<T>(std::move(*scoper));
}
template <typename T, std::enable_if_t<!std::is_lvalue_reference_v<T>, int> = 0>
internal::PassedWrapper<T> Passed(T&& scoper) {
  return internal::PassedWrapper<T>(std::move(scoper));
}

template <typename F>
internal::IgnoreResultHelper<F> IgnoreResult(F functor) {
  return internal::IgnoreResultHelper<F>(std::move(functor));
}

inline void DoNothing() {}

// Deletes an object: bind it to destroy something on another thread.
template <typename T>
void DeletePointer(T* obj) {
  delete obj;
}

}  // namespace base
