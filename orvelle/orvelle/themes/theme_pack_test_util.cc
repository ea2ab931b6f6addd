/*
 * Builds the bytes of a small valid theme pack in memory. GoodPack fills each table through the
 * little-endian append helpers, and Png supplies its one image.
 */
#include "orvelle/orvelle/themes/theme_pack_test_util.h"

#include <cstring>
#include <vector>

#include "orvelle/orvelle/themes/orvelle_theme_pack.h"
#include "ui/gfx/codec/png_codec.h"
#include "ui/gfx/skia/SkBitmap.h"

namespace theme_pack_test {

// Lowest byte first, the order ReadInt32 expects: 39 becomes 27 00 00 00.
void Append32(std::string* out, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

namespace {

// Copies the double's bits into an integer so they can be written lowest byte first, matching
// ReadFloat64.
void AppendDouble(std::string* out, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  for (int i = 0; i < 8; ++i)
    out->push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

}  // namespace

std::string Png(int width, int height, SkColor color) {
  SkBitmap bitmap;
  bitmap.allocN32Pixels(width, height);
  bitmap.eraseColor(color);
  std::vector<unsigned char> png;
  gfx::PNGCodec::Encode(bitmap, &png);
  return std::string(png.begin(), png.end());
}

// The resources of a whole pack; tests change or drop some before writing.
std::map<uint16_t, std::string> GoodPack() {
  std::string header;
  Append32(&header, OrvelleThemePack::kVersion);
  Append32(&header, 0);
  header.append(kThemeId, 16);

  std::string tints;
  // Only the hue varies with the id: tint 2 has hue 0.2.
  for (int id = 0; id < 6; ++id) {
    Append32(&tints, id);
    AppendDouble(&tints, 0.1 * id);
    AppendDouble(&tints, 0.5);
    AppendDouble(&tints, 0.25);
  }
  std::string colors;
  for (int i = 0; i < 18; ++i) {
    // Colour 3 twice: the first record answers.
    Append32(&colors, i == 17 ? 3 : i);
    Append32(&colors, 0xFF000000u | static_cast<uint32_t>(i));
  }
  std::string properties;
  // Values are ten times the id, so property 25 answers 250.
  for (int id : {24, 25, 26}) {
    Append32(&properties, id);
    Append32(&properties, id * 10);
  }
  std::string images;
  // Lists persistent id 39 alone, then the -1 that ReadTables demands.
  Append32(&images, 39);
  Append32(&images, static_cast<uint32_t>(-1));
  std::string scales;
  Append32(&scales, 0x3F800000);  // 1.0f
  Append32(&scales, 0x40000000);  // 2.0f

  // The only PNG is the 200 % one; its odd size of 33 x 21 makes the rounding of the 100 % image
  // visible.
  return {{0xFFFE, header}, {0xFFFD, tints}, {0xFFFC, colors}, {0xFFFB, properties},
          {0xFFFA, images}, {0xFFF9, scales}, {kFrame200, Png(33, 21, SK_ColorBLUE)}};
}

}  // namespace theme_pack_test
