/*
 * Checks that values outside 10 to 20 stop at the nearer end, that NaN leaves 15 in place, and
 * that an empty range does not replace the old one.
 */
#include "ui/views/controls/progress_bar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace views {
namespace {

TEST(ProgressBarTest, ValueIsClampedIntoTheRange) {
  ProgressBar bar;
  bar.SetDisplayRange(10, 20);
  struct { double in, out; } cases[] = {{15, 15}, {-3, 10}, {99, 20}};
  for (auto c : cases) {
    bar.SetValue(c.in);
    EXPECT_EQ(c.out, bar.current_value());
  }
  bar.SetValue(15);
  EXPECT_DOUBLE_EQ(0.5, bar.GetNormalizedValue());
  bar.SetValue(std::nan(""));
  EXPECT_EQ(15, bar.current_value());
  bar.SetDisplayRange(5, 5);  // an empty range is refused
  EXPECT_EQ(10, bar.min_display_value());
}

}  // namespace
}  // namespace views
