/*
 * Checks the rectangle operations against fixed expected values. Two tests loop over tables and
 * name the failing input, the others check single results. Equality covers origin and size
 * together, so a case with an empty result also fixes the origin it must have.
 */
#include "ui/gfx/rect.h"

#include <gtest/gtest.h>

#include "ui/gfx/rect_f.h"

namespace gfx {
namespace {

struct SetOpCase {
  Rect a;
  Rect b;
  Rect intersection;
  Rect united;
  bool intersects;
};

TEST(RectTest, IntersectAndUnion) {
  const SetOpCase cases[] = {
      {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), Rect(5, 5, 5, 5), Rect(0, 0, 15, 15), true},
      // Touching edges do not intersect.
      {Rect(0, 0, 10, 10), Rect(10, 0, 5, 10), Rect(), Rect(0, 0, 15, 10), false},
      // An empty rectangle intersects nothing and is ignored by Union.
      {Rect(0, 0, 10, 10), Rect(3, 3, 0, 5), Rect(), Rect(0, 0, 10, 10), false},
      {Rect(2, 2, 4, 4), Rect(0, 0, 10, 10), Rect(2, 2, 4, 4), Rect(0, 0, 10, 10), true},
      {Rect(-5, -5, 10, 10), Rect(0, 0, 10, 10), Rect(0, 0, 5, 5), Rect(-5, -5, 15, 15), true},
  };
  for (const SetOpCase& c : cases) {
    SCOPED_TRACE(c.a.ToString() + " / " + c.b.ToString());
    EXPECT_EQ(c.intersects, c.a.Intersects(c.b));
    // Swapping the operands must not change the answer.
    EXPECT_EQ(c.intersects, c.b.Intersects(c.a));
    EXPECT_EQ(c.intersection, IntersectRects(c.a, c.b));
    EXPECT_EQ(c.united, UnionRects(c.a, c.b));
  }
}

TEST(RectTest, ContainsIsHalfOpen) {
  Rect r(10, 20, 30, 40);
  EXPECT_TRUE(r.Contains(10, 20));
  // The last point inside is (39, 59), because right() is 10 + 30 = 40 and bottom() is 20 + 40 =
  // 60.
  EXPECT_TRUE(r.Contains(39, 59));
  EXPECT_FALSE(r.Contains(40, 20));
  EXPECT_FALSE(r.Contains(10, 60));
  EXPECT_TRUE(r.Contains(Rect(10, 20, 30, 40)));
  EXPECT_FALSE(r.Contains(Rect(9, 20, 30, 40)));
  // With width 0, right() equals x(), so no x can satisfy both bounds.
  EXPECT_FALSE(Rect(5, 5, 0, 10).Contains(5, 5));
}

TEST(RectTest, NegativeSizesClampAndInsetShrinks) {
  Rect r(0, 0, -5, 7);
  EXPECT_EQ(0, r.width());
  EXPECT_TRUE(r.IsEmpty());

  Rect box(0, 0, 100, 50);
  // Insets takes top, left, bottom, right: x moves by 2, y by 1, and the size becomes 100 - 2 - 4
  // by 50 - 1 - 3.
  box.Inset(Insets(1, 2, 3, 4));
  EXPECT_EQ(Rect(2, 1, 94, 46), box);
  // 94 - 120 and 46 - 60 are both negative, so each side must stop at 0.
  box.Inset(60, 30);
  EXPECT_EQ(Size(0, 0), box.size());
}

TEST(RectTest, AdjustToFitMovesThenShrinks) {
  const struct {
    Rect r;
    Rect bounds;
    Rect expected;
  } cases[] = {
      {Rect(90, 10, 20, 20), Rect(0, 0, 100, 100), Rect(80, 10, 20, 20)},
      {Rect(-10, -10, 20, 20), Rect(0, 0, 100, 100), Rect(0, 0, 20, 20)},
      {Rect(10, 10, 200, 20), Rect(0, 0, 100, 100), Rect(0, 10, 100, 20)},
  };
  for (const auto& c : cases) {
    Rect r = c.r;
    r.AdjustToFit(c.bounds);
    EXPECT_EQ(c.expected, r) << c.r.ToString();
  }
}

TEST(RectTest, SubtractCenterAndEnclosing) {
  EXPECT_EQ(Rect(0, 0, 5, 10), SubtractRects(Rect(0, 0, 10, 10), Rect(5, -1, 10, 20)));
  // A hole in the middle leaves the rectangle as it was.
  EXPECT_EQ(Rect(0, 0, 10, 10), SubtractRects(Rect(0, 0, 10, 10), Rect(2, 2, 2, 2)));
  // Integer division drops the half: 11 / 2 is 5 and 15 / 2 is 7.
  EXPECT_EQ(Point(5, 7), Rect(0, 0, 11, 15).CenterPoint());
  // The edges are 1.5 and 3.5 across, 2.2 and 6.2 down. Outward they become 1 to 4 and 2 to 7;
  // inward, in the next check, 2 to 3 and 3 to 6.
  EXPECT_EQ(Rect(1, 2, 3, 5), ToEnclosingRect(RectF(1.5f, 2.2f, 2.0f, 4.0f)));
  EXPECT_EQ(Rect(2, 3, 1, 3), ToEnclosedRect(RectF(1.5f, 2.2f, 2.0f, 4.0f)));
  EXPECT_EQ(Rect(1, 1, 4, 4), ScaleToEnclosingRect(Rect(1, 1, 2, 2), 1.5f));
}

}  // namespace
}  // namespace gfx
