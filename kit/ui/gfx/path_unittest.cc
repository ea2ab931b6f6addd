/*
 * Checks native regions by probing single pixels at edges and corners, and checks that rounded
 * rectangles stay within their bounds.
 */
#include "ui/gfx/path.h"

#include <cairo.h>
#include <gtest/gtest.h>

namespace gfx {
namespace {

TEST(PathTest, PolygonRegionAndRoundRectBounds) {
  const Point points[] = {Point(0, 0), Point(10, 0), Point(10, 5), Point(0, 5)};
  Path rect(points, 4);
  cairo_region_t* region = rect.CreateNativeRegion();
  cairo_rectangle_int_t extents;
  cairo_region_get_extents(region, &extents);
  EXPECT_EQ(0, extents.x);
  EXPECT_EQ(10, extents.width);
  EXPECT_EQ(5, extents.height);
  EXPECT_TRUE(cairo_region_contains_point(region, 9, 4));
  // The right edge is exclusive: a 10 wide polygon covers columns 0 to 9.
  EXPECT_FALSE(cairo_region_contains_point(region, 10, 4));
  cairo_region_destroy(region);

  Path round;
  round.addRoundRect(SkRect::MakeXYWH(0, 0, 40, 40), 10, 10);
  region = round.CreateNativeRegion();
  // The radius of 10 cuts off the corner pixel, while the middle of the left edge, at y 20, stays
  // covered.
  EXPECT_FALSE(cairo_region_contains_point(region, 0, 0));
  EXPECT_TRUE(cairo_region_contains_point(region, 20, 20));
  EXPECT_TRUE(cairo_region_contains_point(region, 0, 20));
  cairo_region_destroy(region);

  // Oversized radii shrink to fit instead of crossing over.
  Path pill;
  pill.addRoundRect(SkRect::MakeXYWH(0, 0, 40, 10), 50, 50);
  SkRect b = pill.getBounds();
  // Half a pixel of slack allows for curve rounding in the bounds.
  EXPECT_GE(b.fLeft, -0.5f);
  EXPECT_LE(b.fRight, 40.5f);
  EXPECT_TRUE(Path().CreateNativeRegion() != nullptr);
}

}  // namespace
}  // namespace gfx
