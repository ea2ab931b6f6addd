/*
 * Checks the stored value and the returned flag separately, since a failed conversion still has to
 * store something definite. The first test runs one table through both the 8-bit and the UTF-16
 * overload. The others cover 64-bit and unsigned limits, hex, and doubles.
 */
#include "base/strings/string_number_conversions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "base/strings/utf_string_conversions.h"

namespace base {
namespace {

TEST(StringNumberConversionsTest, StringToIntStoresLeadingDigitsButReportsImperfection) {
  struct Case {
    const char* input;
    int value;
    bool ok;
  } cases[] = {
      {"12", 12, true},          {"-12", -12, true},   {"+7", 7, true},
      {"12abc", 12, false},      {" 12", 12, false},   {"12 ", 12, false},
      {"", 0, false},            {"abc", 0, false},    {"-", 0, false},
      {"2147483647", 2147483647, true},
      {"2147483648", std::numeric_limits<int>::max(), false},
      {"-2147483649", std::numeric_limits<int>::min(), false},
      {"0x10", 0, false},
  };
  for (const Case& c : cases) {
    // No case expects -99, so a call that stores nothing is noticed.
    int value = -99;
    EXPECT_EQ(c.ok, StringToInt(c.input, &value)) << c.input;
    EXPECT_EQ(c.value, value) << c.input;
    int value16 = -99;
    EXPECT_EQ(c.ok, StringToInt(UTF8ToUTF16(c.input), &value16)) << c.input;
    EXPECT_EQ(c.value, value16) << c.input;
  }
}

TEST(StringNumberConversionsTest, OtherWidths) {
  int64_t v64 = 0;
  // This is 2^53 + 1, which a double cannot hold, so a detour through floating point would fail
  // here.
  EXPECT_TRUE(StringToInt64("9007199254740993", &v64));
  EXPECT_EQ(INT64_C(9007199254740993), v64);
  // Starts away from 0 to show that the rejected sign still stores 0.
  unsigned u = 5;
  EXPECT_FALSE(StringToUint("-1", &u));
  EXPECT_EQ(0u, u);
  uint64_t u64 = 0;
  // 2^64, one more than the type can hold.
  EXPECT_FALSE(StringToUint64("18446744073709551616", &u64));
  EXPECT_EQ(std::numeric_limits<uint64_t>::max(), u64);
}

TEST(StringNumberConversionsTest, HexAndDouble) {
  int value = 0;
  EXPECT_TRUE(HexStringToInt("0x1F", &value));
  EXPECT_EQ(31, value);
  EXPECT_TRUE(HexStringToInt("FFFFFFFF", &value));
  EXPECT_EQ(-1, value);
  EXPECT_FALSE(HexStringToInt("1G", &value));
  // Reading stopped at the G, keeping the 1 before it.
  EXPECT_EQ(1, value);
  EXPECT_EQ("01AB", HexEncode("\x01\xab", 2));

  double d = 0;
  EXPECT_TRUE(StringToDouble("1.5", &d));
  EXPECT_EQ(1.5, d);
  EXPECT_FALSE(StringToDouble("1.5x", &d));
  EXPECT_EQ(1.5, d);
  EXPECT_FALSE(StringToDouble(" 2", &d));
  EXPECT_EQ("0.1", DoubleToString(0.1));
}

}  // namespace
}  // namespace base
