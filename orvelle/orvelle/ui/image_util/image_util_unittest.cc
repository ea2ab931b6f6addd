/*
 * Checks the image helpers on solid or two-coloured bitmaps whose expected sizes and pixels can be
 * worked out by hand. Size tests compare the returned dimensions and placement, while circle tests
 * sample pixels in the cut corners and inside the disc. Null and empty inputs are covered beside
 * the normal cases, since callers get an empty result rather than an error.
 */
#include "orvelle/orvelle/ui/image_util/image_util.h"

#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/image_util/test_images.h"

namespace orvelle {
namespace {

// Alpha is the top byte of a 32-bit pixel. The coordinates must lie inside the bitmap.
unsigned AlphaAt(const SkBitmap& b, int x, int y) { return *b.getAddr32(x, y) >> 24; }

TEST(CreateRoundBitmapTest, CropsTheCentredSquareOfTheSmallerTargetSide) {
  // 100x50 scaled by 40/50 is 80x40; the centred 40x40 is kept.
  SkBitmap round = CreateRoundBitmap(SolidBitmap(100, 50, SK_ColorBLUE), gfx::Size(40, 60));
  ASSERT_FALSE(round.isNull());
  EXPECT_EQ(40, round.width());
  EXPECT_EQ(40, round.height());
  EXPECT_EQ(0u, AlphaAt(round, 0, 0));
  EXPECT_EQ(0u, AlphaAt(round, 39, 39));
  EXPECT_EQ(255u, AlphaAt(round, 20, 20));  // full coverage stays opaque
  // The centre of pixel (20, 1) is about 18.5 from the middle of a circle of radius 20, so it is
  // inside.
  EXPECT_GE(AlphaAt(round, 20, 1), 100u);
  SkColor centre = round.getColor(20, 20);
  EXPECT_GE(SkColorGetB(centre), 250u);
  EXPECT_EQ(0u, SkColorGetR(centre));
}

TEST(CreateRoundBitmapTest, EmptyInputsGiveEmptyResults) {
  EXPECT_TRUE(CreateRoundBitmap(SolidBitmap(10, 10, SK_ColorRED), gfx::Size(0, 10)).isNull());
  EXPECT_TRUE(CreateRoundBitmap(SkBitmap(), gfx::Size(10, 10)).isNull());
  EXPECT_TRUE(CreateRoundImage(gfx::ImageSkia(), gfx::Size(10, 10)).isNull());
  // The smaller side of 8x9 sets the diameter, so the result is 8x8 and not the requested size.
  EXPECT_EQ(gfx::Size(8, 8), CreateRoundImage(SolidImage(30, 20, SK_ColorRED), gfx::Size(8, 9)).size());
}

TEST(ResizeImageTest, FitsKeepingTheAspectAndCentres) {
  const struct {
    gfx::Size image;
    gfx::Rect rect;
    gfx::Rect placed;
  } cases[] = {
      {{64, 64}, {0, 0, 16, 16}, {0, 0, 16, 16}},
      {{100, 50}, {10, 10, 40, 40}, {10, 20, 40, 20}},
      {{30, 90}, {0, 0, 20, 20}, {6, 0, 7, 20}},  // 20 / 3 rounds up to 7
      {{10, 10}, {0, 0, 40, 20}, {10, 0, 20, 20}},
  };
  for (const auto& c : cases) {
    gfx::Rect placed;
    // For 100x50 in a 40x40 box at (10, 10) the image becomes 40x20, and the spare 20 rows are
    // halved, giving y = 10 + 10 = 20. The 10x10 case shows that small images are enlarged.
    gfx::ImageSkia fitted =
        ResizeImage(SolidImage(c.image.width(), c.image.height(), SK_ColorGREEN), c.rect, &placed);
    EXPECT_EQ(c.placed, placed) << c.image.ToString();
    EXPECT_EQ(c.placed.size(), fitted.size()) << c.image.ToString();
  }
  EXPECT_TRUE(ResizeImage(SolidImage(4, 4, SK_ColorRED), gfx::Rect(0, 0, 0, 5)).isNull());
  EXPECT_TRUE(ResizeImage(gfx::ImageSkia(), gfx::Rect(0, 0, 5, 5)).isNull());
}

TEST(CreateScaledImageTest, FitsOrCoversTheTarget) {
  gfx::ImageSkia wide = SolidImage(200, 100, SK_ColorRED);
  EXPECT_EQ(gfx::Size(100, 50), CreateScaledImage(wide, gfx::Size(100, 100), false).size());
  // Covering needs a height of 100, which the image already has, so the width stays at 200 and
  // exceeds the target.
  EXPECT_EQ(gfx::Size(200, 100), CreateScaledImage(wide, gfx::Size(100, 100), true).size());
  EXPECT_EQ(gfx::Size(60, 30), CreateScaledImage(wide, gfx::Size(100, 30), false).size());
}

TEST(CreateImageWithShaderTest, CutsTheCentredSquareToACircle) {
  // Left half red, right half blue: the centred square straddles both.
  SkBitmap bitmap;
  bitmap.allocN32Pixels(40, 20);
  bitmap.eraseColor(SK_ColorRED);
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 40; ++x)
      *bitmap.getAddr32(x, y) = SK_ColorBLUE;
  bitmap.notifyPixelsChanged();
  gfx::ImageSkia round = CreateImageWithShader(gfx::ImageSkia::CreateFrom1xBitmap(bitmap));
  ASSERT_EQ(gfx::Size(20, 20), round.size());
  EXPECT_EQ(0u, AlphaAt(*round.bitmap(), 0, 0));
  // The centred 20x20 square starts at source column 10, so x = 5 reads column 15 (red) and x = 15
  // reads column 25 (blue).
  EXPECT_EQ(SK_ColorRED, round.bitmap()->getColor(5, 10));
  EXPECT_EQ(SK_ColorBLUE, round.bitmap()->getColor(15, 10));
}

}  // namespace
}  // namespace orvelle
