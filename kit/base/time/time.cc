/*
 * Converts between wall-clock Time and the system's time formats, and reads the real and monotonic
 * clocks. Time counts microseconds from 1601, so conversions from Unix-based values add
 * kTimeTToMicrosecondsOffset and those going back subtract it. Broken-down times pass through the
 * C library's struct tm, for local time or UTC. TimeTicks::Now() first consults a per-thread test
 * clock and falls back to CLOCK_MONOTONIC.
 */
#include "base/time/time.h"
#include "base/time/time_override_for_testing.h"

#include <cmath>

namespace base {

namespace {

// Division that rounds down, where C++ rounds toward zero. FloorDiv(-1500000, 1000000) starts from
// -1, sees a remainder and differing signs, and returns -2. Times before 1970 need this so that
// the leftover part stays non-negative.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

bool Time::Exploded::HasValidValues() const {
  // Second 60 is allowed for leap seconds. The day is checked against 31 whatever the month.
  return month >= 1 && month <= 12 && day_of_month >= 1 && day_of_month <= 31 && hour >= 0 &&
         hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 60 &&
         millisecond >= 0 && millisecond <= 999;
}

Time Time::Now() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return Time(static_cast<int64_t>(ts.tv_sec) * TimeDelta::kMicrosecondsPerSecond +
              ts.tv_nsec / TimeDelta::kNanosecondsPerMicrosecond + kTimeTToMicrosecondsOffset);
}

Time Time::FromTimeT(time_t tt) {
  if (tt == 0) return Time();
  return Time(static_cast<int64_t>(tt) * TimeDelta::kMicrosecondsPerSecond + kTimeTToMicrosecondsOffset);
}

time_t Time::ToTimeT() const {
  // Mirrors FromTimeT(), so 0 and the null Time convert to each other.
  if (is_null()) return 0;
  return static_cast<time_t>(FloorDiv(us_ - kTimeTToMicrosecondsOffset, TimeDelta::kMicrosecondsPerSecond));
}

Time Time::FromDoubleT(double dt) {
  // NaN has to be caught before the cast, since converting it to an integer is undefined.
  if (dt == 0 || std::isnan(dt)) return Time();
  return Time(static_cast<int64_t>(dt * TimeDelta::kMicrosecondsPerSecond) + kTimeTToMicrosecondsOffset);
}

double Time::ToDoubleT() const {
  if (is_null()) return 0;
  return static_cast<double>(us_ - kTimeTToMicrosecondsOffset) / TimeDelta::kMicrosecondsPerSecond;
}

// Zero is not special here: it gives the Unix epoch, not a null Time.
Time Time::FromJsTime(double ms_since_epoch) {
  return Time(static_cast<int64_t>(ms_since_epoch * TimeDelta::kMicrosecondsPerMillisecond) +
              kTimeTToMicrosecondsOffset);
}

double Time::ToJsTime() const {
  if (is_null()) return 0;
  return static_cast<double>(us_ - kTimeTToMicrosecondsOffset) / TimeDelta::kMicrosecondsPerMillisecond;
}

Time Time::FromTimeVal(struct timeval t) {
  if (t.tv_sec == 0 && t.tv_usec == 0) return Time();
  return Time(static_cast<int64_t>(t.tv_sec) * TimeDelta::kMicrosecondsPerSecond + t.tv_usec +
              kTimeTToMicrosecondsOffset);
}

struct timeval Time::ToTimeVal() const {
  struct timeval result;
  int64_t us = us_ - kTimeTToMicrosecondsOffset;
  result.tv_sec = static_cast<time_t>(FloorDiv(us, TimeDelta::kMicrosecondsPerSecond));
  // Because the seconds were rounded down, this lies in 0 to 999999. One microsecond before 1970
  // becomes -1 seconds and 999999 microseconds.
  result.tv_usec = static_cast<suseconds_t>(us - result.tv_sec * TimeDelta::kMicrosecondsPerSecond);
  return result;
}

void Time::Explode(bool is_local, Exploded* exploded) const {
  int64_t us = us_ - kTimeTToMicrosecondsOffset;
  // Rounds down twice, to milliseconds and then to seconds, so the millisecond field stays in 0 to
  // 999 before 1970 as well. For us = -1 both results are -1, and the field becomes -1 + 1000 =
  // 999.
  int64_t ms = FloorDiv(us, TimeDelta::kMicrosecondsPerMillisecond);
  time_t seconds = static_cast<time_t>(FloorDiv(ms, TimeDelta::kMillisecondsPerSecond));
  int millisecond = static_cast<int>(ms - static_cast<int64_t>(seconds) * TimeDelta::kMillisecondsPerSecond);
  struct tm t;
  if (is_local)
    localtime_r(&seconds, &t);
  else
    gmtime_r(&seconds, &t);
  exploded->year = t.tm_year + 1900;
  exploded->month = t.tm_mon + 1;
  exploded->day_of_week = t.tm_wday;
  exploded->day_of_month = t.tm_mday;
  exploded->hour = t.tm_hour;
  exploded->minute = t.tm_min;
  exploded->second = t.tm_sec;
  exploded->millisecond = millisecond;
}

Time Time::FromExploded(bool is_local, const Exploded& exploded) {
  struct tm t = {};
  t.tm_sec = exploded.second;
  t.tm_min = exploded.minute;
  t.tm_hour = exploded.hour;
  t.tm_mday = exploded.day_of_month;
  t.tm_mon = exploded.month - 1;
  t.tm_year = exploded.year - 1900;
  // A negative value makes mktime() work out whether daylight saving applies on that date.
  t.tm_isdst = -1;
  time_t seconds = is_local ? mktime(&t) : timegm(&t);
  return Time(static_cast<int64_t>(seconds) * TimeDelta::kMicrosecondsPerSecond +
              exploded.millisecond * TimeDelta::kMicrosecondsPerMillisecond + kTimeTToMicrosecondsOffset);
}

// Goes through local calendar fields instead of subtracting a time of day, so the UTC offset is
// looked up afresh for midnight and may differ from this time's offset.
Time Time::LocalMidnight() const {
  Exploded exploded;
  LocalExplode(&exploded);
  exploded.hour = 0;
  exploded.minute = 0;
  exploded.second = 0;
  exploded.millisecond = 0;
  return FromLocalExploded(exploded);
}

namespace {

struct TestClock {
  TimeTicks (*now)(void*) = nullptr;
  void* context = nullptr;
};
// One per thread, so a test that steps its own clock leaves other threads on the monotonic clock.
thread_local TestClock g_test_clock;

}  // namespace

void SetTimeTicksNowForCurrentThreadForTesting(TimeTicks (*now)(void* context), void* context) {
  g_test_clock = TestClock{now, context};
}

TimeTicks TimeTicks::Now() {
  if (g_test_clock.now)
    return g_test_clock.now(g_test_clock.context);
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return TimeTicks(static_cast<int64_t>(ts.tv_sec) * TimeDelta::kMicrosecondsPerSecond +
                   ts.tv_nsec / TimeDelta::kNanosecondsPerMicrosecond);
}

}  // namespace base
