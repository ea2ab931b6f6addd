// The popup's level bar painted offscreen: the grey strip, and the loudest
// peak's share of it only while levels are shown.
#include "orvelle/orvelle/ui/kessamo/volume/orvelle_volume_bar.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/gfx/canvas.h"

namespace {

// 200 x 25: the 15 px strip runs from y 5 to 20.
SkBitmap Paint(OrvelleVolumeBar* bar) {
  gfx::Canvas canvas(bar->size(), 1.0f, false);
  bar->Paint(&canvas);
  return canvas.ExtractImageRep().sk_bitmap();
}

TEST(OrvelleVolumeBarTest, FillsTheShareOfTheLoudestPeakWhileShown) {
  OrvelleVolumeBar bar;
  bar.SetBounds(0, 0, 200, 25);
  bar.UpdateLevels("Mic/Aux", {}, {-30.f, NAN, -70.f, -60.f, -60.f, -60.f, -60.f, -60.f}, {});

  SkBitmap hidden = Paint(&bar);
  EXPECT_EQ(hidden.getColor(10, 12), OrvelleVolumeBar::kStripColor);
  EXPECT_EQ(hidden.getColor(10, 2), 0u);

  bar.set_show_levels(true);
  SkBitmap shown = Paint(&bar);
  EXPECT_EQ(shown.getColor(99, 12), OrvelleVolumeBar::kLevelColor);
  EXPECT_EQ(shown.getColor(100, 12), OrvelleVolumeBar::kStripColor);
  EXPECT_EQ(shown.getColor(99, 4), 0u);
}

TEST(OrvelleVolumeBarTest, OtherDevicesAndSilenceLeaveItEmpty) {
  OrvelleVolumeBar bar;
  bar.SetBounds(0, 0, 200, 25);
  bar.set_show_levels(true);
  bar.UpdateLevels("Desktop Audio", {}, {0.f, 0.f}, {});
  EXPECT_EQ(Paint(&bar).getColor(2, 12), OrvelleVolumeBar::kStripColor);
  bar.UpdateLevels("Mic/Aux", {}, {-80.f, NAN}, {});
  EXPECT_EQ(Paint(&bar).getColor(2, 12), OrvelleVolumeBar::kStripColor);
  bar.UpdateLevels("Mic/Aux", {}, {0.f}, {});
  EXPECT_EQ(Paint(&bar).getColor(199, 12), OrvelleVolumeBar::kLevelColor);
}

}  // namespace
