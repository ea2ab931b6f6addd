/*
 * Draws each shape on a small canvas and samples single pixels, expecting full alpha on edges and
 * fills and none outside. The edge table behind the pixel-exact corners is checked first, as the
 * outline tests rely on it. Most samples sit in corners, at the middle of edges and at the centre,
 * where a shift of one pixel would show.
 */
#include "orvelle/orvelle/ui/image_util/round_shapes.h"

#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/image_util/circle_edge_table.h"
#include "ui/gfx/canvas.h"

namespace orvelle {
namespace {

// Takes the pixels out of the canvas on each call, so it sees what has been drawn so far. The
// coordinates are device pixels, not canvas units.
unsigned AlphaAt(const gfx::Canvas& canvas, int x, int y) {
  gfx::ImageSkiaRep rep = canvas.ExtractImageRep();
  return *rep.sk_bitmap().getAddr32(x, y) >> 24;
}

SkPaint Paint(SkColor color, SkPaint::Style style = SkPaint::kFill_Style) {
  SkPaint paint;
  paint.setColor(color);
  paint.setStyle(style);
  paint.setAntiAlias(true);
  return paint;
}

TEST(CircleEdgeTableTest, OneTablePerRadiusWithCoverageInRange) {
  const CircleEdgeTable& table = GetCircleEdgeTable(4);
  // Equal addresses show that repeated calls for one radius share a table and do not build a new
  // one.
  EXPECT_EQ(&table, &GetCircleEdgeTable(4));
  // A table has radius + 2 rows and columns, so 4 gives 6.
  ASSERT_EQ(6u, table.size());
  for (const auto& row : table) {
    ASSERT_EQ(6u, row.size());
    for (double c : row) {
      EXPECT_GE(c, 0.0);
      EXPECT_LE(c, 1.0);
    }
  }
  // The edge passes through (r, 0) and (0, r), fully covered at both ends
  // of the quarter; the centre is inside.
  EXPECT_DOUBLE_EQ(1.0, table[4][0]);
  EXPECT_GT(table[0][4], 0.99);
  EXPECT_EQ(0.0, table[0][0]);
}

TEST(StrokeRoundRectTest, AtOneXTheOutlineIsOnePixelWideWithRoundCorners) {
  gfx::Canvas canvas(gfx::Size(40, 20), 1.0f, false);
  StrokeRoundRect(&canvas, 0, 0, 40, 20, 4, Paint(SK_ColorBLACK, SkPaint::kStroke_Style));
  EXPECT_EQ(255u, AlphaAt(canvas, 20, 0));   // top edge
  EXPECT_EQ(0u, AlphaAt(canvas, 20, 1));     // crisp: nothing inside it
  EXPECT_EQ(255u, AlphaAt(canvas, 20, 19));  // bottom edge
  EXPECT_EQ(255u, AlphaAt(canvas, 0, 10));   // left edge
  EXPECT_EQ(255u, AlphaAt(canvas, 39, 10));  // right edge
  EXPECT_EQ(0u, AlphaAt(canvas, 0, 0));      // the corners are cut
  EXPECT_EQ(0u, AlphaAt(canvas, 39, 19));
  EXPECT_EQ(0u, AlphaAt(canvas, 20, 10));
}

TEST(StrokeRoundRectTest, ScaledCanvasesTakeTheAntiAliasedPath) {
  // A 40x20 canvas at scale 2 has 80x40 device pixels, so (40, 0) is the middle of the top edge
  // and (40, 20) the centre.
  gfx::Canvas canvas(gfx::Size(40, 20), 2.0f, false);
  StrokeRoundRect(&canvas, 0, 0, 40, 20, 4, Paint(SK_ColorBLACK, SkPaint::kStroke_Style));
  EXPECT_GT(AlphaAt(canvas, 40, 0), 0u);
  EXPECT_EQ(0u, AlphaAt(canvas, 40, 20));
  EXPECT_EQ(0u, AlphaAt(canvas, 0, 0));
}

TEST(DrawRoundRectBorderTest, FillsInsideAOnePixelMargin) {
  gfx::Canvas canvas(gfx::Size(30, 20), 1.0f, false);
  DrawRoundRectBorder(&canvas, 0, 0, 30, 20, 4, Paint(SK_ColorRED));
  // The one-pixel inset leaves rows 0 and 19 untouched and fills rows 1 to 18.
  EXPECT_EQ(0u, AlphaAt(canvas, 15, 0));
  EXPECT_EQ(255u, AlphaAt(canvas, 15, 1));
  EXPECT_EQ(255u, AlphaAt(canvas, 15, 18));
  EXPECT_EQ(0u, AlphaAt(canvas, 15, 19));
  // The corner radius is 4 - 1 = 3 around (4, 4). Of pixel (1, 1) only the tip near (2, 2) lies
  // inside, so its alpha is small but need not be zero.
  EXPECT_LT(AlphaAt(canvas, 1, 1), 32u);  // the rounded corner
}

TEST(FillCapsuleTest, EndsAreHalfCirclesAndShortCapsulesStayCircles) {
  gfx::Canvas canvas(gfx::Size(60, 20), 1.0f, false);
  SkPath path;
  FillCapsule(&canvas, 0, 0, 60, 20, Paint(SK_ColorBLUE), true, &path);
  EXPECT_EQ(255u, AlphaAt(canvas, 30, 0));
  EXPECT_EQ(255u, AlphaAt(canvas, 30, 19));
  EXPECT_EQ(255u, AlphaAt(canvas, 1, 10));
  EXPECT_EQ(0u, AlphaAt(canvas, 0, 0));
  EXPECT_EQ(0u, AlphaAt(canvas, 59, 19));
  EXPECT_FALSE(path.isEmpty());

  // With a length of 6 and a radius of 10 only one circle is drawn, centred at x = 10. Column 7
  // lies within that circle, so its zero alpha proves the clip.
  gfx::Canvas short_canvas(gfx::Size(60, 20), 1.0f, false);
  FillCapsule(&short_canvas, 0, 0, 6, 20, Paint(SK_ColorBLUE), true);
  EXPECT_GT(AlphaAt(short_canvas, 3, 10), 0u);
  EXPECT_EQ(0u, AlphaAt(short_canvas, 7, 10));  // clipped to the given width

  // Vertical capsules take the radius from the width, here 10, so the round ends are at the top
  // and bottom.
  gfx::Canvas vertical(gfx::Size(20, 60), 1.0f, false);
  FillCapsule(&vertical, 0, 0, 20, 60, Paint(SK_ColorBLUE), false);
  EXPECT_EQ(255u, AlphaAt(vertical, 10, 30));
  EXPECT_EQ(0u, AlphaAt(vertical, 0, 0));
}

}  // namespace
}  // namespace orvelle
