/*
 * Decides whether a file name is one of the site's own pictures and draws a PNG for a name in
 * memory. The drawing does not check the name itself, so callers ask IsBuiltInStaticImage first.
 * libpng hands the encoded bytes to a callback that appends them to a string, so no file is
 * written.
 */
#include "site/static_image.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace site {
namespace {

constexpr std::string_view kNamedImages[] = {"lucky_gift.png", "rank_gold.png", "star.png", "battle_opponent.png"};

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

bool IsBuiltInStaticImage(const std::string& name) {
  if (std::find(std::begin(kNamedImages), std::end(kNamedImages), name) != std::end(kNamedImages))
    return true;
  // "area_<id>.png"
  constexpr std::string_view kAreaPrefix = "area_", kSuffix = ".png";
  // The length check comes first: it keeps the subtraction below from wrapping and rejects
  // "area_.png", whose empty id would pass all_of. "area_12.png" leaves the id "12".
  if (name.size() <= kAreaPrefix.size() + kSuffix.size() || name.rfind(kAreaPrefix, 0) != 0 ||
      name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
    return false;
  }
  const std::string_view id(name.data() + kAreaPrefix.size(), name.size() - kAreaPrefix.size() - kSuffix.size());
  return std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string BuiltInStaticImagePng(const std::string& name, int size) {
  uint64_t mix = 1469598103934665603ull;
  for (unsigned char c : name)
    mix = (mix ^ c) * 1099511628211ull;
  // Three separate parts of the hash, each brought into 60 to 229, so the colour is neither near
  // black nor near white.
  const png_byte fg[3] = {static_cast<png_byte>(60 + (mix >> 8) % 170), static_cast<png_byte>(60 + (mix >> 24) % 170),
                          static_cast<png_byte>(60 + (mix >> 40) % 170)};
  // A rounded badge on a transparent ground.
  std::vector<png_byte> pixels(static_cast<size_t>(size) * size * 4, 0);
  // For size 48 the centre is 23.5 and the radius 22.08: rows 0 and 1 stay transparent, and row 2
  // is filled from x 19 to 28.
  const double centre = (size - 1) / 2.0, radius = size * 0.46;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double dx = x - centre, dy = y - centre;
      if (dx * dx + dy * dy > radius * radius)
        continue;
      png_byte* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
      std::copy(fg, fg + 3, p);
      p[3] = 255;
    }
  }

  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp, so the branch serves failed creation as
  // well as a failure in a later png_ call; both give an empty string.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return std::string();
  }
  png_set_write_fn(png, &out, &AppendToString, nullptr);
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y)
    png_write_row(png, &pixels[static_cast<size_t>(y) * size * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace site
