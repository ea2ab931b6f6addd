/*
 * Packs, unpacks and converts 32-bit colours with alpha in the top byte, then red, green and blue.
 * Callers build a straight colour with the Set functions, read channels with the Get functions,
 * and cross to the premultiplied layout and back through the two conversion functions. It is all
 * constexpr arithmetic without shared state, so the named colours are compile-time constants.
 */
#ifndef UI_GFX_SKIA_SKCOLOR_H_
#define UI_GFX_SKIA_SKCOLOR_H_

#include <cstdint>

// Colours are straight-alpha ARGB words, as the drawing code has always used
// them. Cairo's ARGB32 surfaces are premultiplied: convert only at that
// boundary (see gfx::Canvas and SkBitmap).

typedef uint8_t SkAlpha;
typedef uint32_t SkColor;
// The same underlying type as SkColor, so the compiler does not catch a straight colour passed
// where a premultiplied one is expected.
typedef uint32_t SkPMColor;

constexpr SkAlpha SK_AlphaTRANSPARENT = 0x00;
constexpr SkAlpha SK_AlphaOPAQUE = 0xFF;

constexpr SkColor SkColorSetARGB(unsigned a, unsigned r, unsigned g,
                                 unsigned b) {
  // Channels are masked, not clamped: 256 becomes 0 and 0x180 becomes 0x80.
  return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) |
         (b & 0xFF);
}
constexpr SkColor SkColorSetRGB(unsigned r, unsigned g, unsigned b) {
  return SkColorSetARGB(0xFF, r, g, b);
}
constexpr unsigned SkColorGetA(SkColor c) { return (c >> 24) & 0xFF; }
constexpr unsigned SkColorGetR(SkColor c) { return (c >> 16) & 0xFF; }
constexpr unsigned SkColorGetG(SkColor c) { return (c >> 8) & 0xFF; }
constexpr unsigned SkColorGetB(SkColor c) { return c & 0xFF; }
constexpr SkColor SkColorSetA(SkColor c, unsigned a) {
  return (c & 0x00FFFFFF) | ((a & 0xFF) << 24);
}

// Premultiplies a straight colour into Cairo's ARGB32 pixel layout.
constexpr SkPMColor SkPreMultiplyColor(SkColor c) {
  unsigned a = SkColorGetA(c);
  // Adding 127 rounds to the nearest value, and the result never exceeds alpha: 200 at alpha 128
  // gives 25727 / 255 = 100.
  auto mul = [a](unsigned v) { return (v * a + 127) / 255; };
  return (a << 24) | (mul(SkColorGetR(c)) << 16) | (mul(SkColorGetG(c)) << 8) |
         mul(SkColorGetB(c));
}

// Undoes SkPreMultiplyColor (rounding to the nearest straight value).
constexpr SkColor SkUnPreMultiplyColor(SkPMColor p) {
  unsigned a = p >> 24;
  // Zero alpha keeps no colour to recover, and the division below needs a nonzero alpha.
  if (a == 0)
    return 0;
  auto div = [a](unsigned v) {
    // Bits lost in premultiplying do not come back: 100 at alpha 128 gives 25564 / 128 = 199, not
    // 200. A channel above its alpha would pass 255, hence the cap.
    unsigned r = (v * 255 + a / 2) / a;
    return r > 255 ? 255u : r;
  };
  return SkColorSetARGB(a, div((p >> 16) & 0xFF), div((p >> 8) & 0xFF),
                        div(p & 0xFF));
}

constexpr SkColor SK_ColorTRANSPARENT = SkColorSetARGB(0x00, 0x00, 0x00, 0x00);
constexpr SkColor SK_ColorBLACK = SkColorSetARGB(0xFF, 0x00, 0x00, 0x00);
constexpr SkColor SK_ColorDKGRAY = SkColorSetARGB(0xFF, 0x44, 0x44, 0x44);
constexpr SkColor SK_ColorGRAY = SkColorSetARGB(0xFF, 0x88, 0x88, 0x88);
constexpr SkColor SK_ColorLTGRAY = SkColorSetARGB(0xFF, 0xCC, 0xCC, 0xCC);
constexpr SkColor SK_ColorWHITE = SkColorSetARGB(0xFF, 0xFF, 0xFF, 0xFF);
constexpr SkColor SK_ColorRED = SkColorSetARGB(0xFF, 0xFF, 0x00, 0x00);
constexpr SkColor SK_ColorGREEN = SkColorSetARGB(0xFF, 0x00, 0xFF, 0x00);
constexpr SkColor SK_ColorBLUE = SkColorSetARGB(0xFF, 0x00, 0x00, 0xFF);
constexpr SkColor SK_ColorYELLOW = SkColorSetARGB(0xFF, 0xFF, 0xFF, 0x00);
constexpr SkColor SK_ColorCYAN = SkColorSetARGB(0xFF, 0x00, 0xFF, 0xFF);
constexpr SkColor SK_ColorMAGENTA = SkColorSetARGB(0xFF, 0xFF, 0x00, 0xFF);

#endif  // UI_GFX_SKIA_SKCOLOR_H_
