/*
 * Does I/O, text formatting and calendar arithmetic using plain loops and caller-supplied memory.
 * The read and write loops advance through the buffer until everything is transferred or a call
 * fails. Number formatting funnels through AppendChar, which holds the single bounds check, so the
 * other append methods need none.
 */
#include "crash_handler/safe_io.h"

#include <errno.h>
#include <unistd.h>

namespace crash_handler {

bool SafeWriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR)
      continue;
    // Zero counts as failure too, since retrying without progress could loop forever.
    if (n <= 0)
      return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SafeReadAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR)
      continue;
    // Zero means end of input. Bytes read before it stay in the buffer, but their number is not
    // reported.
    if (n <= 0)
      return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

size_t SafeStrLen(const char* text) {
  size_t n = 0;
  while (text[n])
    ++n;
  return n;
}

// The buffer is borrowed and must outlive this object. The capacity must be at least 1 for the
// terminating NUL.
SafeString::SafeString(char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {
  buffer_[0] = '\0';
}

SafeString& SafeString::Append(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    AppendChar(text[i]);
  return *this;
}

SafeString& SafeString::Append(const char* text) {
  return Append(text, SafeStrLen(text));
}

SafeString& SafeString::AppendChar(char c) {
  // One byte stays reserved for the NUL, so a capacity of 32 holds 31 characters.
  if (size_ + 1 >= capacity_) {
    truncated_ = true;
    return *this;
  }
  buffer_[size_++] = c;
  buffer_[size_] = '\0';
  return *this;
}

SafeString& SafeString::AppendPadded(uint64_t value, int width) {
  char digits[24];
  int n = 0;
  // Digits come out lowest first and are emitted backwards below. The do loop gives 0 one digit; 7
  // with width 3 gets two zeros first and becomes 007.
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  for (int i = n; i < width; ++i)
    AppendChar('0');
  while (n)
    AppendChar(digits[--n]);
  return *this;
}

SafeString& SafeString::AppendDecimal(uint64_t value) {
  return AppendPadded(value, 1);
}

SafeString& SafeString::AppendSigned(int64_t value) {
  if (value < 0) {
    AppendChar('-');
    // Negating as unsigned avoids signed overflow for INT64_MIN, whose magnitude does not fit in
    // int64_t.
    return AppendDecimal(0 - static_cast<uint64_t>(value));
  }
  return AppendDecimal(static_cast<uint64_t>(value));
}

SafeString& SafeString::AppendHex(uint64_t value) {
  char digits[16];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[value & 0xf];
    value >>= 4;
  } while (value);
  while (n)
    AppendChar(digits[--n]);
  return *this;
}

SafeCivilTime SafeLocalTime(int64_t utc_seconds, int64_t utc_offset_seconds) {
  int64_t t = utc_seconds + utc_offset_seconds;
  int64_t days = t / 86400;
  int64_t rest = t % 86400;
  // Division truncates toward zero, so times before 1970 need a borrow: -1 becomes day -1, second
  // 86399.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Days since 1970-01-01 to a proleptic Gregorian date.
  days += 719468;
  // Years here start in March, which puts the leap day last, and eras are 400 years of 146097
  // days. For 2000-02-29, day 11016 shifts to 730484, giving era 4, doe 146096, yoe 399 and doy
  // 365.
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  int64_t doe = days - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  SafeCivilTime civil;
  // Continuing that example, mp is 11, so the day is 365 - 337 + 1 = 29, the month 2 and the year
  // 399 + 1600 + 1 = 2000. January and February belong to the next calendar year.
  civil.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  civil.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  civil.year = static_cast<int>(yoe + era * 400 + (civil.month <= 2 ? 1 : 0));
  civil.hour = static_cast<int>(rest / 3600);
  civil.minute = static_cast<int>(rest % 3600 / 60);
  civil.second = static_cast<int>(rest % 60);
  return civil;
}

}  // namespace crash_handler
