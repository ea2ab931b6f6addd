/*
 * Pins the size arithmetic to worked numbers, with no window or screen involved. The placement and
 * growth tests run tables of named cases, several of them right at a limit, and print the name of
 * a case that fails.
 */
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_geometry.h"

#include <gtest/gtest.h>

namespace main_view {
namespace {

// The toolbar is the widest part of the centre here: the title bar leaves 900 - 275 = 625, less
// than 700.
ChildSizes TypicalChildren() {
  ChildSizes children;
  children.title_bar = {900, 44};
  children.top_toolbar = {600, 48};
  children.toolbar = {700, 64};
  children.tab_area = {275, 500};
  children.status_bar = {300, 29};
  return children;
}

TEST(MainViewGeometryTest, PreferredSizeKeepsThePreviewAtSixteenByNine) {
  ChildSizes children = TypicalChildren();
  // 700 rounds up to 704, exactly 396 high at 16:9.
  EXPECT_EQ(PreferredSize(children), gfx::Size(704 + 275 + 5, 29 + 64 + 48 + 44 + 396));
  EXPECT_EQ(PreviewSizeAtPreferredSize(children), gfx::Size(704, 396));

  // Hiding the tab area drops its width; the centre column stays.
  children.tab_area_visible = false;
  EXPECT_EQ(PreferredSize(children).width(), 704 + 5);

  // A title bar wider than the tab area and toolbars together widens the centre.
  children = TypicalChildren();
  children.title_bar.set_width(1300);
  EXPECT_EQ(PreviewSizeAtPreferredSize(children).width(), 1040);  // 1025 rounded up

  // A multiple of 16 stays as it is.
  children = TypicalChildren();
  children.toolbar.set_width(640);
  // With no title bar its share is 0 - 275, which must lose to the 640 of the toolbar.
  children.title_bar.set_width(0);
  EXPECT_EQ(PreviewSizeAtPreferredSize(children), gfx::Size(640, 360));

  // With all sizes zero only the padding right of the tab area remains.
  EXPECT_EQ(PreferredSize(ChildSizes()), gfx::Size(5, 0));
}

TEST(MainViewGeometryTest, StoredBoundsArePlacedOnTheWorkArea) {
  const gfx::Size minimum(700, 450);
  const gfx::Rect work_area(0, 0, 1920, 1040);
  // In the last case the origin becomes 1920 - 800 = 1120 and 1040 - 600 = 440, while the size
  // stays.
  struct Case {
    const char* name;
    gfx::Rect stored;
    gfx::Rect expected;
  } cases[] = {
      {"as stored", {100, 80, 1300, 800}, {100, 80, 1300, 800}},
      {"nothing stored", {0, 0, 0, 0}, {}},
      {"no height", {10, 10, 800, 0}, {}},
      {"negative width", {10, 10, -5, 600}, {}},
      {"too small grows to the minimum", {50, 50, 200, 100}, {50, 50, 700, 450}},
      {"too large shrinks to the work area", {0, 0, 4000, 3000}, {0, 0, 1920, 1040}},
      {"negative origin goes to the corner", {-300, -20, 800, 600}, {0, 0, 800, 600}},
      {"off the right and bottom comes back", {1800, 1000, 800, 600}, {1120, 440, 800, 600}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RestoredBounds(c.stored, minimum, work_area), c.expected) << c.name;

  // A panel on the left of the screen moves the work area's origin.
  EXPECT_EQ(RestoredBounds({0, 0, 800, 600}, minimum, {64, 24, 1856, 1056}), gfx::Rect(64, 24, 800, 600));
}

TEST(MainViewGeometryTest, FirstStartGrowsThePreviewToFullSizeWhereTheScreenHasRoom) {
  // 984 is 704 + 275 + 5 from the typical sizes. A 704 x 395 preview lacks 576 x 325, and the
  // screen must hold 984, the 2 pixels of frame edges and those 576, so 1562 is enough and 1561 is
  // not. The preview sizes are passed in and need not be 16:9.
  struct Case {
    const char* name;
    int minimum_width;
    gfx::Size preview;
    int screen_width;
    gfx::Size growth;
  } cases[] = {
      {"wide screen", 984, {704, 395}, 1920, {576, 325}},
      {"exactly enough room", 984, {704, 395}, 984 + 2 + 576, {576, 325}},
      {"one pixel short", 984, {704, 395}, 984 + 2 + 575, {}},
      {"screen as wide as the canvas", 984, {704, 395}, 1280, {}},
      {"preview full width already", 1580, {1280, 720}, 2560, {}},
      {"preview wider and tall enough", 1600, {1296, 729}, 2560, {}},
      {"tall preview grows only in width", 600, {1000, 800}, 1920, {280, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstStartGrowth(c.minimum_width, c.preview, c.screen_width), c.growth) << c.name;
}

}  // namespace
}  // namespace main_view
