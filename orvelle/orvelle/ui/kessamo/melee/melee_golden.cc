/*
 * Compares a drawn bitmap with a stored PNG and returns a description of the mismatch, or an empty
 * string on a match. In update mode it writes the PNG instead. PaintView produces such a bitmap
 * from a view.
 */
#include "orvelle/orvelle/ui/kessamo/melee/melee_golden.h"

#include <cairo.h>

#include <cstdlib>
#include <sstream>

#include "ui/gfx/canvas.h"
#include "ui/views/view.h"

namespace {

// A pixel differs when a channel moves by more than this; an image matches
// while at most 1 % of its pixels differ.
constexpr int kChannelTolerance = 40;
// A 100x50 image has 5000 pixels, so 50 may differ and 51 fail.
constexpr double kMaxDifferingShare = 0.01;

std::string GoldenPath(const std::string& name) {
  const char* source = std::getenv("ORVELLE_SOURCE_DIR");
  return std::string(source ? source : ".") + "/orvelle/orvelle/ui/kessamo/melee/testdata/golden/" + name + ".png";
}

}  // namespace

std::string CompareWithGolden(const SkBitmap& bitmap, const std::string& name) {
  cairo_surface_t* actual = bitmap.surface();
  // Finishes pending cairo drawing before the pixels are read directly from memory.
  cairo_surface_flush(actual);
  const char* update = std::getenv("ORVELLE_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    cairo_surface_write_to_png(actual, GoldenPath(name).c_str());
    return "";
  }
  // On failure cairo returns an error surface, not null, so the status is checked and the destroy
  // call below fits every path.
  cairo_surface_t* golden = cairo_image_surface_create_from_png(GoldenPath(name).c_str());
  std::ostringstream problem;
  const int width = bitmap.width(), height = bitmap.height();
  if (cairo_surface_status(golden) != CAIRO_STATUS_SUCCESS) {
    problem << "no golden " << GoldenPath(name);
  } else if (cairo_image_surface_get_width(golden) != width || cairo_image_surface_get_height(golden) != height) {
    problem << "size " << width << "x" << height;
  } else {
    int differing = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t a = *bitmap.getAddr32(x, y);
        // The stride is in bytes and may exceed width * 4, so the row is found in bytes before
        // indexing by pixel.
        const uint32_t b = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(golden) +
                                                             y * cairo_image_surface_get_stride(golden))[x];
        // Compares the four 8-bit channels; the break counts a pixel once however many channels
        // are off. A channel of 100 against 140 passes, against 141 differs.
        for (int shift = 0; shift < 32; shift += 8) {
          if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
              kChannelTolerance) {
            ++differing;
            break;
          }
        }
      }
    }
    if (differing > kMaxDifferingShare * width * height)
      problem << differing << " of " << width * height << " pixels differ";
  }
  cairo_surface_destroy(golden);
  if (!problem.str().empty()) {
    const std::string kept = std::string(std::getenv("ORVELLE_BUILD_DIR") ? std::getenv("ORVELLE_BUILD_DIR") : "/tmp") +
                             "/melee_" + name + ".png";
    cairo_surface_write_to_png(actual, kept.c_str());
    problem << "; drawn image kept at " << kept;
  }
  return problem.str();
}

// The canvas takes the view's current size, so the view must have its bounds before this call.
SkBitmap PaintView(views::View* view) {
  gfx::Canvas canvas(view->size(), 1.0f, false);
  view->Paint(&canvas);
  return canvas.ExtractImageRep().sk_bitmap();
}
