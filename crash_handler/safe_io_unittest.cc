/*
 * Checks the calendar arithmetic against gmtime_r, and the number formatting against one fixed
 * string that overflows its buffer.
 */
#include "crash_handler/safe_io.h"

#include <gtest/gtest.h>

#include <ctime>

namespace crash_handler {
namespace {

TEST(SafeIoTest, LocalTimeMatchesTheCLibrary) {
  const int64_t offsets[] = {0, 8 * 3600, -5 * 3600 - 1800};
  // These cover the epoch, a leap day in a century year, the last second of 2099 and a time before
  // 1970 that needs the borrow.
  const int64_t times[] = {0, 951782400 /* 2000-02-29 */, 1700000000, 4102444799, -86401};
  for (int64_t offset : offsets) {
    for (int64_t t : times) {
      SCOPED_TRACE(t);
      // Adding the offset first lets gmtime_r give local fields without depending on the host's
      // time zone.
      time_t shifted = static_cast<time_t>(t + offset);
      tm expected = {};
      gmtime_r(&shifted, &expected);
      SafeCivilTime got = SafeLocalTime(t, offset);
      EXPECT_EQ(expected.tm_year + 1900, got.year);
      EXPECT_EQ(expected.tm_mon + 1, got.month);
      EXPECT_EQ(expected.tm_mday, got.day);
      EXPECT_EQ(expected.tm_hour, got.hour);
      EXPECT_EQ(expected.tm_min, got.minute);
      EXPECT_EQ(expected.tm_sec, got.second);
    }
  }
}

TEST(SafeIoTest, FormatsNumbersAndTruncatesSafely) {
  char buffer[32];
  SafeString s(buffer, sizeof(buffer));
  s.AppendSigned(-42).AppendChar(' ').AppendHex(0xdeadbeef).AppendChar(' ').AppendPadded(7, 3).AppendChar(' ');
  // The first four numbers and their spaces take 19 characters, leaving room for 12 of INT64_MIN's
  // 20.
  s.AppendDecimal(0).AppendChar(' ').AppendSigned(INT64_MIN);
  EXPECT_STREQ("-42 deadbeef 007 0 -92233720368", s.c_str());
  EXPECT_TRUE(s.truncated());
  EXPECT_EQ(31u, s.size());
}

}  // namespace
}  // namespace crash_handler
