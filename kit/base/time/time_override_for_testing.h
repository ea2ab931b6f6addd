// Lets a test make TimeTicks::Now() on its own thread read a clock it steps
// by hand, so timers' deadlines and animations follow made-up time.
#pragma once

#include "base/time/time.h"

namespace base {

// Now() on the calling thread reads |now|(|context|); null restores the
// monotonic clock.
void SetTimeTicksNowForCurrentThreadForTesting(TimeTicks (*now)(void* context), void* context);

}  // namespace base
