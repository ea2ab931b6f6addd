#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmakuqina_window_place.h"

#include <gtest/gtest.h>

namespace {

constexpr gfx::Size kOverlay(320, 600);
constexpr gfx::Size kMinimum(320, 344);
constexpr int kMargin = 20;

OverlayPlaceRequest Request(const gfx::Rect& work_area, std::vector<gfx::Rect> windows, const gfx::Rect& preview) {
  OverlayPlaceRequest request;
  request.size = kOverlay;
  request.minimum = kMinimum;
  request.work_area = work_area;
  request.program_windows = std::move(windows);
  request.coverable = preview;
  request.margin = kMargin;
  return request;
}

// Main windows as the first start sizes them (centred, as wide as the
// screen allows) and the preview inside them.
TEST(OverlayFirstPlaceTest, CoversNoWindowOfTheProgramWhereTheScreenHasRoom) {
  struct Case {
    const char* screen;
    gfx::Rect work_area;
    std::vector<gfx::Rect> windows;
    gfx::Rect preview;
    gfx::Rect expected;
  } cases[] = {
      // Nothing else is open: the top right corner, as always.
      {"empty 1280x800", gfx::Rect(0, 0, 1280, 800), {}, gfx::Rect(), gfx::Rect(940, 20, 320, 600)},
      // A wide screen leaves the corner free beside the main window.
      {"2560x1440", gfx::Rect(0, 0, 2560, 1440), {gfx::Rect(495, 200, 1570, 1040)}, gfx::Rect(780, 300, 1280, 720),
       gfx::Rect(2220, 20, 320, 600)},
      // The corner is taken by the main window's right end; its left side
      // is free.
      {"1920x1080, main window at the right", gfx::Rect(0, 0, 1920, 1080), {gfx::Rect(900, 0, 1020, 900)},
       gfx::Rect(1200, 100, 700, 394), gfx::Rect(560, 0, 320, 600)},
      // A low screen: only the window's minimum height fits.
      {"1366x500", gfx::Rect(0, 0, 1366, 500), {}, gfx::Rect(), gfx::Rect(1026, 20, 320, 344)},
  };
  for (const Case& c : cases) {
    const gfx::Rect place = OverlayFirstPlace(Request(c.work_area, c.windows, c.preview));
    EXPECT_EQ(c.expected, place) << c.screen;
    for (const gfx::Rect& window : c.windows)
      EXPECT_FALSE(window.Intersects(place)) << c.screen;
  }
}

// 1280x800 and 1366x768: the main window leaves no room for the overlay,
// which then lies over the preview's top right, shortened to fit, and so
// never over the title bar's buttons or the toolbars below the preview.
TEST(OverlayFirstPlaceTest, WithoutRoomItLiesOverThePreviewOnly) {
  struct Case {
    const char* screen;
    gfx::Rect work_area, main_window, preview, expected;
  } cases[] = {
      {"1280x800", gfx::Rect(0, 0, 1280, 800), gfx::Rect(140, 40, 1000, 720), gfx::Rect(420, 140, 700, 394),
       gfx::Rect(780, 160, 320, 354)},
      {"1366x768 with a panel", gfx::Rect(0, 0, 1366, 740), gfx::Rect(183, 10, 1000, 720),
       gfx::Rect(463, 110, 700, 394), gfx::Rect(823, 130, 320, 354)},
      // A preview lower than the overlay's minimum: the minimum, from the
      // preview's top down.
      {"short preview", gfx::Rect(0, 0, 1280, 800), gfx::Rect(140, 40, 1000, 720), gfx::Rect(420, 140, 700, 300),
       gfx::Rect(780, 160, 320, 344)},
  };
  for (const Case& c : cases) {
    const gfx::Rect place = OverlayFirstPlace(Request(c.work_area, {c.main_window}, c.preview));
    EXPECT_EQ(c.expected, place) << c.screen;
    EXPECT_GE(place.y(), c.preview.y()) << c.screen;
    EXPECT_LE(place.right(), c.preview.right()) << c.screen;
  }
  // With nothing it may cover, the overlay keeps its old corner.
  EXPECT_EQ(gfx::Rect(940, 20, 320, 600),
            OverlayFirstPlace(Request(gfx::Rect(0, 0, 1280, 800), {gfx::Rect(140, 40, 1000, 720)}, gfx::Rect())));
}

TEST(OverlayFirstPlaceTest, AKeptPlaceCountsWhileAScreenShowsItWhole) {
  const std::vector<gfx::Rect> screens = {gfx::Rect(0, 0, 1280, 800), gfx::Rect(1280, 0, 1920, 1080)};
  EXPECT_TRUE(IsOverlayPlaceShown(gfx::Rect(960, 100, 320, 600), screens));
  EXPECT_TRUE(IsOverlayPlaceShown(gfx::Rect(2800, 400, 320, 600), screens));
  // Across two screens, or where a screen was taken away.
  EXPECT_FALSE(IsOverlayPlaceShown(gfx::Rect(1100, 100, 320, 600), screens));
  EXPECT_FALSE(IsOverlayPlaceShown(gfx::Rect(3300, 100, 320, 600), screens));
  EXPECT_FALSE(IsOverlayPlaceShown(gfx::Rect(960, 300, 320, 600), screens));
}

}  // namespace
