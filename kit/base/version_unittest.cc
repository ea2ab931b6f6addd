/*
 * Checks parsing, the way back to text and comparison, including texts that must be rejected.
 */
#include "base/version.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(VersionTest, ParseAndCompare) {
  EXPECT_EQ("1.0.0.1", Version("1.0.0.1").GetString());
  for (const char* bad : {"", "1.", ".1", "1..2", "a.b", "1.-2", "1.65536", "01.2", "1.+2"})
    EXPECT_FALSE(Version(bad).IsValid()) << bad;
  EXPECT_TRUE(Version("1.2").Equals(Version("1.2.0")));
  // Decided at the second part, where 2 < 10 as numbers.
  EXPECT_TRUE(Version("1.2.9").IsOlderThan("1.10"));
  EXPECT_FALSE(Version("1.2").IsOlderThan("garbage"));
  EXPECT_FALSE(Version("garbage").IsOlderThan("1.2"));
}

}  // namespace
}  // namespace base
