#ifndef UI_GFX_COLOR_UTILS_H_
#define UI_GFX_COLOR_UTILS_H_

#include "ui/gfx/skia/SkColor.h"

namespace color_utils {

// Hue, saturation and lightness, each in 0..1 (h wraps around).
struct HSL {
  double h = 0;
  double s = 0;
  double l = 0;
};

void SkColorToHSL(SkColor c, HSL* hsl);
SkColor HSLToSkColor(const HSL& hsl, SkAlpha alpha);

// |alpha| of |foreground| over |background| (255 = all foreground). The
// result's alpha blends too.
SkColor AlphaBlend(SkColor foreground, SkColor background, SkAlpha alpha);

// 0..255 luminance with the 0.3/0.59/0.11 weights.
unsigned char GetLuminanceForColor(SkColor color);
// Relative luminance 0..1 in linear light (sRGB transfer removed).
double RelativeLuminance(SkColor color);
// Contrast ratio 1..21 between two relative luminances or colours.
double GetContrastRatio(double luminance_a, double luminance_b);
double GetContrastRatio(SkColor a, SkColor b);

// |foreground| when it reads on |background|; otherwise whichever of black
// and white contrasts more.
SkColor GetReadableColor(SkColor foreground, SkColor background);

// Whether the colour is dark enough for light text on it.
bool IsDark(SkColor color);

}  // namespace color_utils

#endif  // UI_GFX_COLOR_UTILS_H_
