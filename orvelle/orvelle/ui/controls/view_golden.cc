/*
 * Paints a view into a bitmap and checks it against a stored PNG. PaintView supplies the bitmap;
 * CompareWithGolden shrinks it, then either writes it as the new golden or loads the old one and
 * counts the pixels that differ. Problems are gathered as text, and an empty text means success.
 * Cairo surfaces are owned by hand here, so each one created has to be destroyed on every way out.
 */
#include "orvelle/orvelle/ui/controls/view_golden.h"

#include <cairo.h>

#include <cstdlib>
#include <sstream>

#include "ui/gfx/canvas.h"
#include "ui/views/view.h"

namespace {

// A pixel differs when a channel moves by more than this; an image matches
// while at most 1 % of its pixels differ.
constexpr int kChannelTolerance = 40;
// For a 100 x 50 image, 50 differing pixels still pass and 51 fail.
constexpr double kMaxDifferingShare = 0.01;

// A variable that is set but empty counts as unset.
std::string Folder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? value : fallback;
}

// The stride is in bytes and may exceed four times the width, so the row offset is added before
// the cast to 32-bit pixels.
uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                           y * cairo_image_surface_get_stride(surface))[x];
}

// A new ARGB32 surface of |source| at 1 / |shrink| of its size.
cairo_surface_t* Shrink(cairo_surface_t* source, int shrink) {
  // Finishes pending drawing, so that the pixel memory read below is current.
  cairo_surface_flush(source);
  // The division drops a remainder: a width of 101 at |shrink| 2 gives 50, and the last column is
  // ignored.
  const int width = cairo_image_surface_get_width(source) / shrink;
  const int height = cairo_image_surface_get_height(source) / shrink;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  auto* data = cairo_image_surface_get_data(out);
  const int stride = cairo_image_surface_get_stride(out);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t pixel = 0;
      // Each 8-bit channel is averaged on its own, so no carry spills into its neighbour.
      for (int shift = 0; shift < 32; shift += 8) {
        int sum = 0;
        for (int dy = 0; dy < shrink; ++dy) {
          for (int dx = 0; dx < shrink; ++dx)
            sum += (PixelAt(source, x * shrink + dx, y * shrink + dy) >> shift) & 0xFF;
        }
        pixel |= static_cast<uint32_t>(sum / (shrink * shrink)) << shift;
      }
      reinterpret_cast<uint32_t*>(data + y * stride)[x] = pixel;
    }
  }
  // Cairo must be told that the pixels were written behind its back before it uses the surface
  // again.
  cairo_surface_mark_dirty(out);
  return out;
}

// Walks the size of |a| and reads |b| at the same places, so the caller must have checked that
// both sizes are equal.
int DifferingPixels(cairo_surface_t* a, cairo_surface_t* b) {
  int differing = 0;
  for (int y = 0; y < cairo_image_surface_get_height(a); ++y) {
    for (int x = 0; x < cairo_image_surface_get_width(a); ++x) {
      const uint32_t p = PixelAt(a, x, y), q = PixelAt(b, x, y);
      for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) >
            kChannelTolerance) {
          ++differing;
          // One channel is enough; going on could count the same pixel up to four times.
          break;
        }
      }
    }
  }
  return differing;
}

}  // namespace

std::string CompareWithGolden(const SkBitmap& bitmap, const std::string& golden_dir, const std::string& name,
                              int shrink) {
  cairo_surface_t* actual = Shrink(bitmap.surface(), shrink < 1 ? 1 : shrink);
  const std::string path = Folder("ORVELLE_SOURCE_DIR", ".") + "/" + golden_dir + "/" + name + ".png";
  const char* update = std::getenv("ORVELLE_UPDATE_GOLDENS");
  // Only the exact value "1" updates. Nothing is compared then, and the test passes.
  if (update && std::string(update) == "1") {
    cairo_surface_write_to_png(actual, path.c_str());
    cairo_surface_destroy(actual);
    return "";
  }
  cairo_surface_t* golden = cairo_image_surface_create_from_png(path.c_str());
  const int width = cairo_image_surface_get_width(actual), height = cairo_image_surface_get_height(actual);
  std::ostringstream problem;
  // A failed load still returns a surface, never null, so the status tells whether the file could
  // be read, and the surface is destroyed either way.
  if (cairo_surface_status(golden) != CAIRO_STATUS_SUCCESS) {
    problem << "no golden " << path;
  } else if (cairo_image_surface_get_width(golden) != width || cairo_image_surface_get_height(golden) != height) {
    problem << "size " << width << "x" << height << ", the golden's " << cairo_image_surface_get_width(golden) << "x"
            << cairo_image_surface_get_height(golden);
  } else if (const int differing = DifferingPixels(actual, golden);
             differing > kMaxDifferingShare * width * height) {
    problem << differing << " of " << width * height << " pixels differ";
  }
  cairo_surface_destroy(golden);
  if (!problem.str().empty()) {
    const std::string kept = Folder("ORVELLE_BUILD_DIR", "/tmp") + "/golden_" + name + ".png";
    cairo_surface_write_to_png(actual, kept.c_str());
    problem << "; drawn image kept at " << kept;
  }
  cairo_surface_destroy(actual);
  return problem.str();
}

// The view must have its size before the call, since the canvas takes it from there.
SkBitmap PaintView(views::View* view) {
  gfx::Canvas canvas(view->size(), 1.0f, false);
  view->Paint(&canvas);
  return canvas.ExtractImageRep().sk_bitmap();
}
