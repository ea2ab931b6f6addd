// base::Bind(functor, bound args...) -> base::Callback of the remaining
// parameters. The functor may be a function pointer, a method pointer, a
// callback, or a lambda/function object with a single operator().
//
//   base::Bind(&Download::Start, weak_factory_.GetWeakPtr(), url)
//       -> Closure that calls download->Start(url) while the object lives
//          and does nothing once it is gone (only for methods returning void).
//   base::Bind(&Parser::Parse, base::Unretained(parser))
//       -> Callback<bool(const std::string&)>, the text bound at Run.
//   base::Bind(&Frame::Draw, frame)   // frame is reference counted:
//       -> the callback keeps a reference to frame.
//
// A method's receiver must be a WeakPtr, a scoped_refptr, a raw pointer to a
// reference-counted object, base::Unretained(p) or base::Owned(p): binding a
// raw pointer to a plain object does not compile, so lifetimes are stated.
// Bound values are moved into the callback when passed as rvalues; see
// base/bind_helpers.h for Passed(), Owned() and the other wrappers.
#pragma once

#include "base/bind_internal.h"

namespace base {

template <typename Functor, typename... Args>
auto Bind(Functor&& functor, Args&&... args) {
  using F = std::decay_t<Functor>;
  using Traits = internal::FunctorTraits<F>;
  using Params = typename Traits::Params;
  using Unbound = typename internal::DropTypes<sizeof...(Args), Params>::Type;
  using RunType = typename internal::MakeRunType<typename Traits::ReturnType, Unbound>::Type;
  using State = internal::BindState<F, RunType, typename internal::Storage<std::decay_t<Args>>::Type...>;

  if constexpr (Traits::kIsMethod) {
    static_assert(sizeof...(Args) > 0, "a method needs its receiver bound");
    using Receiver = std::decay_t<std::tuple_element_t<0, std::tuple<Args...>>>;
    static_assert(!internal::IsRawPointerToPlainObject<Receiver>::value,
                  "bind a raw receiver with base::Unretained(), base::Owned() or a WeakPtr");
    static_assert(!internal::IsWeakPtr<Receiver>::value || std::is_void_v<typename Traits::ReturnType>,
                  "a method bound to a WeakPtr must return void");
  }
  return Callback<RunType>(
      std::make_shared<State>(std::forward<Functor>(functor), std::forward<Args>(args)...));
}

}  // namespace base
