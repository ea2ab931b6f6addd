// The figures of the user info bubble and the monitor items of the menu.

#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/titlebar/orvelle_user_info_frame.h"

namespace {

TEST(UserInfoFiguresTest, CountsAboveTenThousandShowInTensOfThousands) {
  const struct {
    int count;
    const char16_t* shown;
  } kCases[] = {
      {0, u"0"}, {9999, u"9999"}, {10000, u"1.0万"}, {12345, u"1.2万"}, {123456, u"12.3万"}, {-5, u"-5"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(FormatCount(c.count), c.shown) << c.count;
}

TEST(UserInfoFiguresTest, LevelProgressIsGuardedAgainstAMissingTarget) {
  const struct {
    int64_t points;
    int64_t needed;
    float value;
    int64_t left;
  } kCases[] = {
      {50, 200, 0.25f, 150},
      {200, 200, 1.0f, 0},  // reached: a full bar and nothing left
      {300, 200, 1.0f, 0},  // past the target: never a negative figure
      {50, 0, 0.0f, 0},     // no target from the site: no division by zero
      {50, -10, 0.0f, 0},
  };
  for (const auto& c : kCases) {
    const LevelProgress progress = ComputeLevelProgress(c.points, c.needed);
    EXPECT_FLOAT_EQ(progress.value, c.value) << c.points << "/" << c.needed;
    EXPECT_EQ(progress.points_left, c.left) << c.points << "/" << c.needed;
  }
}

}  // namespace
