/*
 * Tests the colour helpers with values that can be worked out by hand: HSL conversion there and
 * back, blending at the ends and the middle of the alpha range, and the choice of a readable text
 * colour.
 */
#include "ui/gfx/color_utils.h"

#include <gtest/gtest.h>

namespace color_utils {
namespace {

TEST(ColorUtilsTest, HSLRoundTrip) {
  // White, black and the grey take the zero-saturation path; the others go through the hue
  // sectors. The comparison is exact, so rounding to bytes must undo the floating-point error.
  const SkColor colors[] = {SK_ColorRED,   SK_ColorGREEN, SK_ColorBLUE,
                            SK_ColorWHITE, SK_ColorBLACK, SkColorSetRGB(0x12, 0x9A, 0xF3),
                            SkColorSetRGB(0x80, 0x80, 0x80)};
  for (SkColor c : colors) {
    HSL hsl;
    SkColorToHSL(c, &hsl);
    EXPECT_EQ(c, HSLToSkColor(hsl, 0xFF)) << std::hex << c;
  }
  HSL red;
  SkColorToHSL(SK_ColorRED, &red);
  EXPECT_DOUBLE_EQ(0.0, red.h);
  EXPECT_DOUBLE_EQ(1.0, red.s);
  EXPECT_DOUBLE_EQ(0.5, red.l);
}

TEST(ColorUtilsTest, AlphaBlend) {
  EXPECT_EQ(SK_ColorWHITE, AlphaBlend(SK_ColorWHITE, SK_ColorBLACK, 255));
  EXPECT_EQ(SK_ColorBLACK, AlphaBlend(SK_ColorWHITE, SK_ColorBLACK, 0));
  // Both colours are opaque, so each channel is 255 * 128 / 255 = 128.
  EXPECT_EQ(SkColorSetRGB(0x80, 0x80, 0x80), AlphaBlend(SK_ColorWHITE, SK_ColorBLACK, 128));
  // A transparent background takes the foreground's colour, not black.
  SkColor over_clear = AlphaBlend(SK_ColorRED, SK_ColorTRANSPARENT, 128);
  EXPECT_EQ(0xFFu, SkColorGetR(over_clear));
  EXPECT_EQ(128u, SkColorGetA(over_clear));
}

TEST(ColorUtilsTest, LuminanceAndReadableColor) {
  EXPECT_EQ(255, GetLuminanceForColor(SK_ColorWHITE));
  EXPECT_EQ(0, GetLuminanceForColor(SK_ColorBLACK));
  EXPECT_NEAR(21.0, GetContrastRatio(SK_ColorWHITE, SK_ColorBLACK), 1e-9);
  // The first two foregrounds reach contrasts of only about 1.2 and 1.3 and are replaced; the blue
  // below reaches about 13 and is kept.
  EXPECT_EQ(SK_ColorBLACK, GetReadableColor(SkColorSetRGB(0xEE, 0xEE, 0xEE), SK_ColorWHITE));
  EXPECT_EQ(SK_ColorWHITE, GetReadableColor(SkColorSetRGB(0x20, 0x20, 0x20), SK_ColorBLACK));
  SkColor readable_blue = SkColorSetRGB(0x00, 0x00, 0xAA);
  EXPECT_EQ(readable_blue, GetReadableColor(readable_blue, SK_ColorWHITE));
  EXPECT_TRUE(IsDark(SK_ColorBLACK));
  EXPECT_FALSE(IsDark(SK_ColorWHITE));
}

}  // namespace
}  // namespace color_utils
