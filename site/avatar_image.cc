/*
 * Draws a default avatar, a coloured disc on a light grey square, and returns it as JPEG bytes.
 * The picture is built in an RGB buffer and then fed to libjpeg row by row. The colour depends
 * only on uid, so a user gets the same one each time.
 */
#include "site/avatar_image.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace site {

std::string DefaultAvatarJpeg(int64_t uid, int size) {
  // The unsigned product wraps by definition and spreads neighbouring ids apart. Each channel
  // falls in 80..229, darker than the background's 240.
  const uint64_t mix = static_cast<uint64_t>(uid) * 0x9E3779B97F4A7C15ull;
  const unsigned char fg[3] = {static_cast<unsigned char>(80 + (mix >> 8) % 150),
                               static_cast<unsigned char>(80 + (mix >> 24) % 150),
                               static_cast<unsigned char>(80 + (mix >> 40) % 150)};
  std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 3);
  // For size 100 the centre is 49.5 and the radius 42, leaving 8 background pixels at each side of
  // the middle row.
  const double centre = (size - 1) / 2.0, radius = size * 0.42;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double dx = x - centre, dy = y - centre;
      const bool inside = dx * dx + dy * dy <= radius * radius;
      unsigned char* p = &pixels[(static_cast<size_t>(y) * size + x) * 3];
      for (int c = 0; c < 3; ++c)
        p[c] = inside ? fg[c] : 240;
    }
  }

  jpeg_compress_struct info;
  jpeg_error_mgr error;
  // The error handler must be in place before jpeg_create_compress, which may already report
  // through it.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  // A null buffer makes jpeg_mem_dest allocate one with malloc, which is why it is released with
  // free after the copy.
  unsigned char* out = nullptr;
  unsigned long out_size = 0;
  jpeg_mem_dest(&info, &out, &out_size);
  info.image_width = size;
  info.image_height = size;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Reads in_color_space, so that is set first; the quality follows because the defaults would
  // overwrite it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 85, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = &pixels[static_cast<size_t>(info.next_scanline) * size * 3];
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string jpeg(reinterpret_cast<const char*>(out), out_size);
  free(out);
  return jpeg;
}

}  // namespace site
