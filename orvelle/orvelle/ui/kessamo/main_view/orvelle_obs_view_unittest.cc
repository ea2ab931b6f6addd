/*
 * Checks how stored window bounds are fitted to a work area: kept, refused as empty, resized or
 * moved back inside.
 */
#include "orvelle/orvelle/ui/kessamo/main_view/orvelle_obs_view.h"

#include <gtest/gtest.h>

namespace {

TEST(OrvelleOBSViewTest, RestoredBoundsStayOnTheWorkArea) {
  const gfx::Size minimum(700, 450);
  const gfx::Rect work_area(0, 0, 1920, 1040);
  struct Case {
    const char* name;
    gfx::Rect stored;
    // An empty rectangle is expected when the stored width or height is zero. Size is settled
    // before position: 800x600 stored at (1800, 1000) comes back to 1920 - 800 = 1120 and 1040 -
    // 600 = 440.
    gfx::Rect expected;
  } cases[] = {
      {"as stored", {100, 80, 1300, 800}, {100, 80, 1300, 800}},
      {"nothing stored", {0, 0, 0, 0}, {}},
      {"no height", {10, 10, 800, 0}, {}},
      {"too small grows to the minimum", {50, 50, 200, 100}, {50, 50, 700, 450}},
      {"too large shrinks to the work area", {0, 0, 4000, 3000}, {0, 0, 1920, 1040}},
      {"negative origin goes to the corner", {-300, -20, 800, 600}, {0, 0, 800, 600}},
      {"off the right and bottom comes back", {1800, 1000, 800, 600}, {1120, 440, 800, 600}},
  };
  // The case name is printed on failure, since all cases share one assertion.
  for (const Case& c : cases)
    EXPECT_EQ(OrvelleOBSView::RestoredBounds(c.stored, minimum, work_area), c.expected) << c.name;
}

TEST(OrvelleOBSViewTest, RestoredBoundsFollowAnOffsetWorkArea) {
  // A panel on the left of the screen moves the work area's origin.
  EXPECT_EQ(OrvelleOBSView::RestoredBounds({0, 0, 800, 600}, {700, 450}, {64, 24, 1856, 1056}),
            gfx::Rect(64, 24, 800, 600));
}

}  // namespace
