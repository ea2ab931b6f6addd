// Machinery behind base::Bind; see base/bind.h. Nothing here is for direct use.
#pragma once

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/bind_helpers.h"
#include "base/callback.h"
#include "base/memory/ref_counted.h"
#include "base/memory/weak_ptr.h"

namespace base::internal {

// Carries a parameter list as a type; it holds no data.
template <typename... T>
struct TypeList {};

template <size_t N, typename List>
struct DropTypes;
template <typename... List>
struct DropTypes<0, TypeList<List...>> {
  using Type = TypeList<List...>;
};
// Peels one type per step: dropping 1 from (int, char) leaves (char). Binding more arguments than
// the function takes runs into the undefined primary template and fails to compile.
template <size_t N, typename T, typename... List>
  requires(N > 0)
struct DropTypes<N, TypeList<T, List...>> : DropTypes<N - 1, TypeList<List...>> {};

template <typename R, typename List>
struct MakeRunType;
// Turns the list back into a signature: void with (int) becomes void(int).
template <typename R, typename... A>
struct MakeRunType<R, TypeList<A...>> {
  using Type = R(A...);
};

// FunctorTraits<F>: the full run type of a bindable functor, and whether its
// first parameter is a receiver (a method).
template <typename F, typename = void>
struct FunctorTraits;

template <typename R, typename... A>
struct FunctorTraits<R (*)(A...)> {
  using ReturnType = R;
  using Params = TypeList<A...>;
  static constexpr bool kIsMethod = false;
};

// The receiver is put first in Params so that it counts as a bound argument. For void (C::*)(int),
// binding just the receiver leaves void(int).
template <typename R, typename C, typename... A>
struct FunctorTraits<R (C::*)(A...)> {
  using ReturnType = R;
  using Params = TypeList<C*, A...>;
  static constexpr bool kIsMethod = true;
};

template <typename R, typename C, typename... A>
struct FunctorTraits<R (C::*)(A...) const> {
  using ReturnType = R;
  using Params = TypeList<const C*, A...>;
  static constexpr bool kIsMethod = true;
};

template <typename R, typename... A>
struct FunctorTraits<Callback<R(A...)>> {
  using ReturnType = R;
  using Params = TypeList<A...>;
  static constexpr bool kIsMethod = false;
};

// Only the return type is replaced; parameters and kIsMethod come from the wrapped functor. This
// lets a method that returns a value pass Bind's void check for WeakPtr receivers.
template <typename F>
struct FunctorTraits<IgnoreResultHelper<F>> : FunctorTraits<F> {
  using ReturnType = void;
};

// Lambdas and other function objects with one operator().
template <typename F>
struct FunctorTraits<F, std::void_t<decltype(&F::operator())>>
    : FunctorTraits<decltype(&F::operator())> {
  using Params = typename DropTypes<1, typename FunctorTraits<decltype(&F::operator())>::Params>::Type;
  // operator() is itself a method, so its object pointer is dropped above and the flag reset here.
  // Otherwise the first bound argument would be taken for a receiver.
  static constexpr bool kIsMethod = false;
};

// std::invoke covers plain functions, function objects and method pointers, taking the receiver of
// a method as the first argument.
template <typename F, typename... A>
decltype(auto) InvokeFunctor(F& functor, A&&... args) {
  return std::invoke(functor, std::forward<A>(args)...);
}
template <typename R, typename... P, typename... A>
R InvokeFunctor(Callback<R(P...)>& callback, A&&... args) {
  return callback.Run(std::forward<A>(args)...);
}
template <typename F, typename... A>
void InvokeFunctor(IgnoreResultHelper<F>& helper, A&&... args) {
  InvokeFunctor(helper.functor_, std::forward<A>(args)...);
}

// Matches by shape, not by base class. T must be complete where this is checked, since a merely
// forward-declared class does not satisfy it.
template <typename T>
concept RefCountedType = requires(T* t) {
  t->AddRef();
  t->Release();
};

// A raw pointer to a reference-counted object, held with a reference.
template <typename T>
class RetainedPointer {
 public:
  explicit RetainedPointer(T* p) : ref_(p) {}
  T* get() const { return ref_.get(); }

 private:
  // Holds the reference for as long as the callback state exists, not just during a run.
  scoped_refptr<T> ref_;
};

// Chooses how a decayed argument is kept: as its own type, except that a raw pointer to a
// reference-counted object becomes a RetainedPointer.
template <typename T>
struct Storage {
  using Type = T;
};
template <typename T>
  requires RefCountedType<T>
struct Storage<T*> {
  using Type = RetainedPointer<T>;
};

// Unwrap: what a stored value hands to the function on Run.
template <typename T>
T& Unwrap(T& value) {
  return value;
}
template <typename T>
T* Unwrap(UnretainedWrapper<T>& w) {
  return w.get();
}
template <typename T>
T* Unwrap(OwnedWrapper<T>& w) {
  // Ownership stays with the wrapper, so the object survives for later runs.
  return w.get();
}
template <typename T>
T* Unwrap(RetainedPointer<T>& w) {
  return w.get();
}
template <typename T>
T Unwrap(PassedWrapper<T>& w) {
  // Moves the value out, so a second run reaches the abort in Take().
  return w.Take();
}

// The receiver of a method may also be a smart pointer.
template <typename T>
decltype(auto) UnwrapReceiver(T& value) {
  return Unwrap(value);
}
template <typename T>
T* UnwrapReceiver(scoped_refptr<T>& value) {
  return value.get();
}
// May yield null, so RunImpl tests the pointer before it gets this far.
template <typename T>
T* UnwrapReceiver(WeakPtr<T>& value) {
  return value.get();
}

template <typename T>
struct IsWeakPtr : std::false_type {};
template <typename T>
struct IsWeakPtr<WeakPtr<T>> : std::true_type {};

template <typename T>
struct IsRawPointerToPlainObject : std::false_type {};
// True only for a pointer whose target lacks AddRef and Release; Bind uses this to reject such
// receivers.
template <typename T>
struct IsRawPointerToPlainObject<T*> : std::bool_constant<!RefCountedType<T>> {};

template <typename Functor, typename RunType, typename... Bound>
class BindState;

// Holds the functor and bound values behind the CallbackState interface, which exposes just the
// unbound parameters. Run passes the bound values first, then the caller's arguments.
template <typename Functor, typename R, typename... Unbound, typename... Bound>
class BindState<Functor, R(Unbound...), Bound...> final : public CallbackState<R, Unbound...> {
 public:
  // The extra void keeps element 0 valid when nothing is bound, because the type is formed even if
  // the size test is false.
  static constexpr bool kIsWeakCall =
      FunctorTraits<Functor>::kIsMethod && sizeof...(Bound) > 0 &&
      IsWeakPtr<std::tuple_element_t<0, std::tuple<Bound..., void>>>::value;

  template <typename F, typename... B>
  explicit BindState(F&& functor, B&&... bound)
      : functor_(std::forward<F>(functor)), bound_(std::forward<B>(bound)...) {}

  // A by-value parameter arrives as an rvalue reference and can be moved on, while an lvalue
  // reference parameter collapses to itself.
  R Run(Unbound&&... args) override {
    return RunImpl(std::index_sequence_for<Bound...>(), std::forward<Unbound>(args)...);
  }

  // Only a method bound to a WeakPtr can be cancelled, and it is once the target is gone.
  bool IsCancelled() const override {
    if constexpr (kIsWeakCall) {
      return !std::get<0>(bound_);
    } else {
      return false;
    }
  }

 private:
  template <size_t... I>
  R RunImpl(std::index_sequence<I...>, Unbound&&... args) {
    if constexpr (kIsWeakCall) {
      // The bare return compiles only for a void R, which Bind's static_assert ensures for weak
      // receivers.
      if (!std::get<0>(bound_)) return;
    }
    if constexpr (FunctorTraits<Functor>::kIsMethod) {
      return RunMethod(std::index_sequence<I...>(), std::forward<Unbound>(args)...);
    } else {
      // Bound values are passed from the tuple as lvalues, so they stay in place for the next run.
      // Passed() values are the exception.
      return InvokeFunctor(functor_, Unwrap(std::get<I>(bound_))..., std::forward<Unbound>(args)...);
    }
  }

  // Splits off the first index because only the receiver goes through UnwrapReceiver. A
  // scoped_refptr or WeakPtr in a later position reaches the method as the smart pointer itself.
  template <size_t First, size_t... Rest>
  R RunMethod(std::index_sequence<First, Rest...>, Unbound&&... args) {
    return InvokeFunctor(functor_, UnwrapReceiver(std::get<First>(bound_)),
                         Unwrap(std::get<Rest>(bound_))..., std::forward<Unbound>(args)...);
  }

  Functor functor_;
  // Holds the types chosen by Storage, so destroying the state also drops retained references and
  // owned objects.
  std::tuple<Bound...> bound_;
};

}  // namespace base::internal
