/*
 * Checks the preview geometry against tables of worked numbers, covering both fitting directions,
 * empty sizes and item moves.
 */
#include "obs/obs_proxy/ui_proxy/preview/fit_layout.h"

#include <gtest/gtest.h>

namespace obs_proxy_ui {
namespace {

// The base and host sizes are the inputs; the remaining fields are the layout expected for them.
struct FitCase {
  uint32_t base_cx, base_cy;
  int host_cx, host_cy;
  int x, y, cx, cy;
  float scale;
};

// In the 321x181 row the width is the limit: the scale is 321/640, the height 180.56 truncates to
// 180, and 181/2 - 180/2 gives y = 0.
TEST(FitLayoutTest, CentresTheLargestCanvasThatFits) {
  const FitCase cases[] = {
      {1280, 720, 800, 600, 0, 75, 800, 450, 0.625f},          // letterbox
      {1280, 720, 1000, 400, 145, 0, 711, 400, 0.5555556f},    // pillarbox, truncated width
      {1280, 720, 1280, 720, 0, 0, 1280, 720, 1.f},            // exact
      {640, 360, 321, 181, 0, 0, 321, 180, 0.5015625f},        // odd host sizes halve by truncation
  };
  for (const FitCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.host_cx << "x" << c.host_cy);
    FitLayout layout = ComputeFitLayout(c.base_cx, c.base_cy, c.host_cx, c.host_cy);
    EXPECT_EQ(layout.x, c.x);
    EXPECT_EQ(layout.y, c.y);
    EXPECT_EQ(layout.cx, c.cx);
    EXPECT_EQ(layout.cy, c.cy);
    EXPECT_FLOAT_EQ(layout.scale, c.scale);
  }
}

// Each row spoils one dimension, so each part of the guard is exercised alone.
TEST(FitLayoutTest, DegenerateSizesDrawNothing) {
  const int sizes[][4] = {{0, 720, 800, 600}, {1280, 0, 800, 600}, {1280, 720, 0, 600}, {1280, 720, 800, 0},
                          {1280, 720, -5, 600}};
  for (const auto &s : sizes) {
    FitLayout layout = ComputeFitLayout(s[0], s[1], s[2], s[3]);
    EXPECT_EQ(layout.cx, 0);
    EXPECT_EQ(layout.cy, 0);
    EXPECT_EQ(layout.scale, 0.f);
  }
}

// Both coordinates move even when one is outside: 1500 of 1920 becomes 1000 of 1280, and with it
// 200 of 1080 becomes 133.33 of 720.
TEST(FitLayoutTest, ItemsOutsideTheNewOutputMoveProportionally) {
  struct Case {
    float x, y;
    bool moved;
    float new_x, new_y;
  } cases[] = {
      {1500, 200, true, 1000, 133.33333f},
      {-30, 100, true, -20, 66.666664f},  // negative counts as outside
      {100, 100, false, 100, 100},
      {1280, 720, false, 1280, 720},      // on the edge is inside
      {200, 900, true, 133.33333f, 600},
  };
  const OutputSize previous{1920, 1080}, now{1280, 720};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    float x = c.x, y = c.y;
    EXPECT_EQ(RescalePositionToOutput(previous, now, &x, &y), c.moved);
    EXPECT_FLOAT_EQ(x, c.new_x);
    EXPECT_FLOAT_EQ(y, c.new_y);
  }
  // This point lies outside the new output, so the false result comes from the empty previous
  // size, which would otherwise be a divisor.
  float x = 5000, y = 5000;
  EXPECT_FALSE(RescalePositionToOutput({0, 0}, now, &x, &y));
}

}  // namespace
}  // namespace obs_proxy_ui
