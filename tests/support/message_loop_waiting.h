// Waiting on the kit's message loop in a test: runs the current thread's
// loop in short slices until a condition holds or a limit passed.
#pragma once

#include <functional>

#include "base/location.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "base/time/time.h"

namespace orvelle_test {

// True when |condition| held before |limit_ms| passed.
inline bool RunMessageLoopUntil(const std::function<bool()>& condition, int limit_ms) {
  constexpr int kSliceMs = 20;
  for (int waited = 0; !condition() && waited < limit_ms; waited += kSliceMs) {
    base::RunLoop run_loop;
    base::MessageLoop::current()->PostDelayedTask(FROM_HERE, run_loop.QuitClosure(),
                                                  base::TimeDelta::FromMilliseconds(kSliceMs));
    run_loop.Run();
  }
  return condition();
}

}  // namespace orvelle_test
