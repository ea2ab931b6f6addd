/*
 * Colour arithmetic on SkColor values: conversion to and from HSL, alpha blending, and luminance
 * and contrast for choosing readable text. The functions are stateless. Two brightness measures
 * exist side by side: GetLuminanceForColor weights the stored bytes directly and feeds IsDark,
 * while RelativeLuminance first converts to linear light and feeds the contrast ratios and
 * GetReadableColor.
 */
#include "ui/gfx/color_utils.h"

#include <algorithm>
#include <cmath>

namespace color_utils {
namespace {

double ToLinear(unsigned channel) {
  double c = channel / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Gives one channel from its offset t on the hue circle, where 1 is a full turn. The value climbs
// from p to q over the first sixth, stays at q until one half, falls back by two thirds and then
// rests at p. Offsets up to one turn outside 0..1 are wrapped first.
double HueToChannel(double p, double q, double t) {
  if (t < 0)
    t += 1;
  if (t > 1)
    t -= 1;
  if (t < 1.0 / 6)
    return p + (q - p) * 6 * t;
  if (t < 0.5)
    return q;
  if (t < 2.0 / 3)
    return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

unsigned ToByte(double v) {
  return static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// The smallest ratio at which text still reads comfortably.
constexpr double kMinimumReadableContrastRatio = 4.5;

}  // namespace

void SkColorToHSL(SkColor c, HSL* hsl) {
  double r = SkColorGetR(c) / 255.0;
  double g = SkColorGetG(c) / 255.0;
  double b = SkColorGetB(c) / 255.0;
  double vmax = std::max({r, g, b});
  double vmin = std::min({r, g, b});
  double delta = vmax - vmin;
  hsl->l = (vmax + vmin) / 2;
  // Greys have no hue, and leaving here also keeps delta and both saturation divisors below from
  // being zero, as they would be for black or white.
  if (delta == 0) {
    hsl->h = 0;
    hsl->s = 0;
    return;
  }
  hsl->s = hsl->l > 0.5 ? delta / (2 - vmax - vmin) : delta / (vmax + vmin);
  double h;
  // h counts sixths of the circle from red. The 6 added when g < b keeps it from going negative:
  // r=1, g=0, b=0.5 gives -0.5 + 6 = 5.5, stored as about 0.917.
  if (vmax == r)
    h = (g - b) / delta + (g < b ? 6 : 0);
  else if (vmax == g)
    h = (b - r) / delta + 2;
  else
    h = (r - g) / delta + 4;
  hsl->h = h / 6;
}

SkColor HSLToSkColor(const HSL& hsl, SkAlpha alpha) {
  // Keeps only the fraction, so 1.25 becomes 0.25 and -0.25 becomes 0.75.
  double h = hsl.h - std::floor(hsl.h);
  double s = std::clamp(hsl.s, 0.0, 1.0);
  double l = std::clamp(hsl.l, 0.0, 1.0);
  if (s == 0) {
    unsigned v = ToByte(l);
    return SkColorSetARGB(alpha, v, v, v);
  }
  double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  double p = 2 * l - q;
  return SkColorSetARGB(alpha, ToByte(HueToChannel(p, q, h + 1.0 / 3)),
                        ToByte(HueToChannel(p, q, h)),
                        ToByte(HueToChannel(p, q, h - 1.0 / 3)));
}

SkColor AlphaBlend(SkColor foreground, SkColor background, SkAlpha alpha) {
  if (alpha == 0)
    return background;
  if (alpha == 255)
    return foreground;
  int f_alpha = SkColorGetA(foreground);
  int b_alpha = SkColorGetA(background);
  // This is the result's alpha on a 0..255 scale. Dividing the weights by it keeps a transparent
  // side from darkening the colour: opaque red over transparent at 128 gives normalizer 128,
  // f_weight 255 and b_weight 0, so red stays 255.
  double normalizer = (f_alpha * alpha + b_alpha * (255 - alpha)) / 255.0;
  if (normalizer == 0.0)
    return SK_ColorTRANSPARENT;
  double f_weight = f_alpha * alpha / normalizer;
  double b_weight = b_alpha * (255 - alpha) / normalizer;
  auto blend = [&](unsigned f, unsigned b) {
    return static_cast<unsigned>(
        std::clamp((f * f_weight + b * b_weight) / 255.0, 0.0, 255.0) + 0.5);
  };
  return SkColorSetARGB(static_cast<unsigned>(normalizer + 0.5),
                        blend(SkColorGetR(foreground), SkColorGetR(background)),
                        blend(SkColorGetG(foreground), SkColorGetG(background)),
                        blend(SkColorGetB(foreground), SkColorGetB(background)));
}

unsigned char GetLuminanceForColor(SkColor color) {
  double v = 0.3 * SkColorGetR(color) + 0.59 * SkColorGetG(color) +
             0.11 * SkColorGetB(color);
  return static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L));
}

double RelativeLuminance(SkColor color) {
  return 0.2126 * ToLinear(SkColorGetR(color)) +
         0.7152 * ToLinear(SkColorGetG(color)) +
         0.0722 * ToLinear(SkColorGetB(color));
}

double GetContrastRatio(double luminance_a, double luminance_b) {
  double lighter = std::max(luminance_a, luminance_b);
  double darker = std::min(luminance_a, luminance_b);
  // The 0.05 terms keep the divisor above zero and cap the ratio at 1.05 / 0.05 = 21.
  return (lighter + 0.05) / (darker + 0.05);
}

double GetContrastRatio(SkColor a, SkColor b) {
  return GetContrastRatio(RelativeLuminance(a), RelativeLuminance(b));
}

SkColor GetReadableColor(SkColor foreground, SkColor background) {
  double bg = RelativeLuminance(background);
  if (GetContrastRatio(RelativeLuminance(foreground), bg) >=
      kMinimumReadableContrastRatio)
    return foreground;
  // The two ratios meet at a background luminance of about 0.18; lighter backgrounds get black,
  // darker ones white.
  return GetContrastRatio(0.0, bg) >= GetContrastRatio(1.0, bg) ? SK_ColorBLACK
                                                                : SK_ColorWHITE;
}

bool IsDark(SkColor color) {
  return GetLuminanceForColor(color) < 128;
}

}  // namespace color_utils
