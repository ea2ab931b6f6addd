// base::Callback<R(Args...)>: a copyable handle to a function with some of
// its arguments already bound (see base/bind.h for how to make one).
//
//   base::Callback<int(int)> add_two = base::Bind(&Add, 2);
//   int five = add_two.Run(3);
//   base::Closure task = base::Bind(&Counter::Increment, base::Unretained(&c));
//   task.Run();
//
// Copies share one bound state, so bound values live as long as the last
// copy. A null callback (default constructed or Reset) must not be Run.
// Callbacks themselves are not thread safe, but a callback may be handed to
// another thread and run or destroyed there (task posting does this).
#pragma once

#include <memory>
#include <utility>

#include "base/callback_forward.h"

namespace base {

namespace internal {

// The type-erased bound state behind a callback.
template <typename R, typename... Args>
class CallbackState {
 public:
  virtual ~CallbackState() = default;
  virtual R Run(Args&&... args) = 0;
  // True when running it would do nothing because its target is gone.
  virtual bool IsCancelled() const { return false; }
};

}  // namespace internal

template <typename R, typename... Args>
class Callback<R(Args...)> {
 public:
  typedef R RunType(Args...);
  typedef internal::CallbackState<R, Args...> State;

  Callback() = default;
  explicit Callback(std::shared_ptr<State> state) : state_(std::move(state)) {}

  bool is_null() const { return !state_; }
  void Reset() { state_.reset(); }
  bool Equals(const Callback& other) const { return state_ == other.state_; }

  // True for a callback bound to a weak pointer whose target is gone.
  bool IsCancelled() const { return state_ && state_->IsCancelled(); }

  R Run(Args... args) const { return state_->Run(std::forward<Args>(args)...); }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace base
