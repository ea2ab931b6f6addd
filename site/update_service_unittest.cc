/*
 * Checks version comparison and the cut after the last dash with small cases, including texts that
 * must be refused.
 */
#include "site/update_service.h"

#include <gtest/gtest.h>

namespace site {
namespace {

TEST(UpdateVersionsTest, ComparesDottedPartsWithMissingPartsAsZero) {
  // An expected value of nullopt marks a pair with a text that does not parse; 65536 is refused
  // because a part ends at 65535.
  struct Case {
    const char* a;
    const char* b;
    std::optional<int> expected;
  } cases[] = {
      {"1.0.0.2", "1.0.0.1", 1}, {"1.2", "1.2.0", 0},     {"1.2.0.1", "1.2", 1}, {"1.10", "1.9", 1},
      {"2", "10", -1},           {"1..2", "1.2", std::nullopt}, {"", "1", std::nullopt}, {"1.65536", "1", std::nullopt},
      {"1.x", "1", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(UpdateVersionsTest, TheShownVersionFollowsTheLastDash) {
  EXPECT_EQ(ShownVersion("orvelle-linux-3.6.2"), "3.6.2");
  EXPECT_EQ(ShownVersion("3.6.2"), "3.6.2");
  EXPECT_EQ(ShownVersion("release-"), "release-");
}

}  // namespace
}  // namespace site
