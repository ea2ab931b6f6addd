// Forward declarations of Callback and Closure, for headers that only name them.
#pragma once

namespace base {

template <typename Signature>
class Callback;

typedef Callback<void()> Closure;

}  // namespace base
