// Time, TimeDelta and TimeTicks.
//
// Time is wall-clock time (microseconds since 1601-01-01 UTC internally, as
// the kit stores it), for dates shown or saved; it jumps when the clock is
// set. TimeTicks is a monotonic clock (CLOCK_MONOTONIC, the same clock as
// GLib's g_get_monotonic_time) for elapsed times and deadlines. TimeDelta is
// a signed span in microseconds.
#pragma once

#include <sys/time.h>

#include <compare>
#include <cstdint>
#include <ctime>
#include <limits>

namespace base {

// The arithmetic is plain int64_t with no saturation or overflow check, so callers must keep
// results in range. Adding a positive span to Max(), for example, overflows.
class TimeDelta {
 public:
  constexpr TimeDelta() = default;

  static constexpr TimeDelta FromDays(int64_t days) { return TimeDelta(days * kMicrosecondsPerDay); }
  static constexpr TimeDelta FromHours(int64_t hours) { return TimeDelta(hours * kMicrosecondsPerHour); }
  static constexpr TimeDelta FromMinutes(int64_t minutes) {
    return TimeDelta(minutes * kMicrosecondsPerMinute);
  }
  static constexpr TimeDelta FromSeconds(int64_t secs) { return TimeDelta(secs * kMicrosecondsPerSecond); }
  static constexpr TimeDelta FromMilliseconds(int64_t ms) {
    return TimeDelta(ms * kMicrosecondsPerMillisecond);
  }
  static constexpr TimeDelta FromMicroseconds(int64_t us) { return TimeDelta(us); }
  // Keeps fractions of a second down to a microsecond and drops the rest toward zero: 0.0000019
  // seconds becomes 1 microsecond.
  static TimeDelta FromSecondsD(double secs) {
    return TimeDelta(static_cast<int64_t>(secs * kMicrosecondsPerSecond));
  }
  static TimeDelta FromMillisecondsD(double ms) {
    return TimeDelta(static_cast<int64_t>(ms * kMicrosecondsPerMillisecond));
  }
  // Takes the raw count that ToInternalValue() gives, so a span can be stored and restored
  // exactly.
  static constexpr TimeDelta FromInternalValue(int64_t delta) { return TimeDelta(delta); }
  // The largest span that fits, recognised by is_max(). It is an ordinary value to the operators
  // below, so test for it before doing arithmetic.
  static constexpr TimeDelta Max() { return TimeDelta(std::numeric_limits<int64_t>::max()); }

  constexpr int64_t ToInternalValue() const { return delta_; }
  constexpr bool is_max() const { return delta_ == std::numeric_limits<int64_t>::max(); }

  // The whole-unit getters drop the remainder toward zero: 36 hours is 1 day, and -36 hours is -1
  // day.
  int InDays() const { return static_cast<int>(delta_ / kMicrosecondsPerDay); }
  int InHours() const { return static_cast<int>(delta_ / kMicrosecondsPerHour); }
  int InMinutes() const { return static_cast<int>(delta_ / kMicrosecondsPerMinute); }
  // Divides as double, so the fraction survives: 1500 milliseconds gives 1.5, where InSeconds()
  // gives 1.
  double InSecondsF() const { return static_cast<double>(delta_) / kMicrosecondsPerSecond; }
  int64_t InSeconds() const { return delta_ / kMicrosecondsPerSecond; }
  double InMillisecondsF() const { return static_cast<double>(delta_) / kMicrosecondsPerMillisecond; }
  int64_t InMilliseconds() const { return delta_ / kMicrosecondsPerMillisecond; }
  // For spans of zero or more, any part of a millisecond counts as a whole one: 1 microsecond
  // gives (1 + 999) / 1000 = 1, 1000 gives 1 and 1001 gives 2. A wait in whole milliseconds built
  // from this does not end before the span is over.
  int64_t InMillisecondsRoundedUp() const {
    return (delta_ + kMicrosecondsPerMillisecond - 1) / kMicrosecondsPerMillisecond;
  }
  constexpr int64_t InMicroseconds() const { return delta_; }

  constexpr TimeDelta operator+(TimeDelta other) const { return TimeDelta(delta_ + other.delta_); }
  constexpr TimeDelta operator-(TimeDelta other) const { return TimeDelta(delta_ - other.delta_); }
  constexpr TimeDelta operator-() const { return TimeDelta(-delta_); }
  TimeDelta& operator+=(TimeDelta other) { delta_ += other.delta_; return *this; }
  TimeDelta& operator-=(TimeDelta other) { delta_ -= other.delta_; return *this; }
  constexpr TimeDelta operator*(int64_t a) const { return TimeDelta(delta_ * a); }
  constexpr TimeDelta operator/(int64_t a) const { return TimeDelta(delta_ / a); }
  // How many whole times one span fits into another, as a plain number: 5 seconds / 2 seconds is
  // 2. The divisor must not be zero.
  constexpr int64_t operator/(TimeDelta a) const { return delta_ / a.delta_; }
  // Defaulting this also supplies ==, so all six comparisons work on the microsecond count.
  constexpr auto operator<=>(const TimeDelta&) const = default;

  static constexpr int64_t kMillisecondsPerSecond = 1000;
  static constexpr int64_t kMicrosecondsPerMillisecond = 1000;
  static constexpr int64_t kMicrosecondsPerSecond = 1000 * 1000;
  static constexpr int64_t kMicrosecondsPerMinute = kMicrosecondsPerSecond * 60;
  static constexpr int64_t kMicrosecondsPerHour = kMicrosecondsPerMinute * 60;
  // Built up from the int64_t constants above so that the product is computed in 64 bits; a day is
  // 86,400,000,000 microseconds, too many for a 32-bit int.
  static constexpr int64_t kMicrosecondsPerDay = kMicrosecondsPerHour * 24;
  static constexpr int64_t kNanosecondsPerMicrosecond = 1000;

 private:
  // Private and explicit, so that a bare number cannot become a span without a factory that names
  // its unit.
  explicit constexpr TimeDelta(int64_t delta_us) : delta_(delta_us) {}
  int64_t delta_ = 0;
};

// Lets the number come first, as in 3 * delay; the member operator covers delay * 3.
inline constexpr TimeDelta operator*(int64_t a, TimeDelta td) { return td * a; }

class Time {
 public:
  // Broken-down time. month is 1-12, day_of_week 0 (Sunday)-6.
  struct Exploded {
    // The full year, such as 2024, not the years since 1900 that struct tm holds.
    int year;
    int month;
    // Filled in when a Time is exploded, but ignored when one is built from these fields.
    int day_of_week;
    int day_of_month;
    int hour;
    int minute;
    int second;
    int millisecond;
    // True when the fields are in range (day_of_week is not checked).
    bool HasValidValues() const;
  };

  // Microseconds between 1601-01-01 and 1970-01-01.
  static constexpr int64_t kTimeTToMicrosecondsOffset = INT64_C(11644473600000000);

  // Gives the null Time. Its count of 0 stands for 1601 internally, so null is distinct from the
  // Unix epoch and sorts before it.
  constexpr Time() = default;

  static Time Now();
  static Time NowFromSystemTime() { return Now(); }
  // The way to get 1970-01-01 itself, since FromTimeT(0) returns a null Time.
  static Time UnixEpoch() { return Time(kTimeTToMicrosecondsOffset); }
  // 0 gives a null Time.
  static Time FromTimeT(time_t tt);
  // Seconds since the Unix epoch with a fraction. Both 0 and NaN give a null Time.
  static Time FromDoubleT(double dt);
  // Milliseconds since the Unix epoch, as JavaScript counts them.
  static Time FromJsTime(double ms_since_epoch);
  // A timeval with both fields zero gives a null Time.
  static Time FromTimeVal(struct timeval t);
  // Takes the count from 1601 as it is, without adding the Unix offset. Use it with values from
  // ToInternalValue(), not with Unix times.
  static constexpr Time FromInternalValue(int64_t us) { return Time(us); }
  static Time FromLocalExploded(const Exploded& exploded) { return FromExploded(true, exploded); }
  static Time FromUTCExploded(const Exploded& exploded) { return FromExploded(false, exploded); }

  constexpr bool is_null() const { return us_ == 0; }
  time_t ToTimeT() const;
  double ToDoubleT() const;
  double ToJsTime() const;
  struct timeval ToTimeVal() const;
  constexpr int64_t ToInternalValue() const { return us_; }
  void LocalExplode(Exploded* exploded) const { Explode(true, exploded); }
  void UTCExplode(Exploded* exploded) const { Explode(false, exploded); }
  // The start of this time's local day.
  Time LocalMidnight() const;

  // Two times subtract to a span, and a span moves a time. Adding two times has no meaning, so
  // there is no operator for it.
  constexpr TimeDelta operator-(Time other) const { return TimeDelta::FromMicroseconds(us_ - other.us_); }
  constexpr Time operator+(TimeDelta delta) const { return Time(us_ + delta.InMicroseconds()); }
  constexpr Time operator-(TimeDelta delta) const { return Time(us_ - delta.InMicroseconds()); }
  Time& operator+=(TimeDelta delta) { us_ += delta.InMicroseconds(); return *this; }
  Time& operator-=(TimeDelta delta) { us_ -= delta.InMicroseconds(); return *this; }
  constexpr auto operator<=>(const Time&) const = default;

 private:
  explicit constexpr Time(int64_t us) : us_(us) {}
  static Time FromExploded(bool is_local, const Exploded& exploded);
  void Explode(bool is_local, Exploded* exploded) const;
  int64_t us_ = 0;
};

// A separate type from Time with no conversion between them, so the compiler rejects mixing a
// monotonic reading with a wall-clock date. The zero point is the clock's own, which makes
// differences meaningful but not single values.
class TimeTicks {
 public:
  constexpr TimeTicks() = default;

  static TimeTicks Now();
  static TimeTicks HighResNow() { return Now(); }
  static constexpr TimeTicks FromInternalValue(int64_t us) { return TimeTicks(us); }

  // Zero doubles as "not set"; Timer, for example, resets its run time to this when it stops.
  constexpr bool is_null() const { return us_ == 0; }
  constexpr int64_t ToInternalValue() const { return us_; }

  constexpr TimeDelta operator-(TimeTicks other) const {
    return TimeDelta::FromMicroseconds(us_ - other.us_);
  }
  constexpr TimeTicks operator+(TimeDelta delta) const { return TimeTicks(us_ + delta.InMicroseconds()); }
  constexpr TimeTicks operator-(TimeDelta delta) const { return TimeTicks(us_ - delta.InMicroseconds()); }
  TimeTicks& operator+=(TimeDelta delta) { us_ += delta.InMicroseconds(); return *this; }
  TimeTicks& operator-=(TimeDelta delta) { us_ -= delta.InMicroseconds(); return *this; }
  constexpr auto operator<=>(const TimeTicks&) const = default;

 private:
  explicit constexpr TimeTicks(int64_t us) : us_(us) {}
  int64_t us_ = 0;
};

}  // namespace base
