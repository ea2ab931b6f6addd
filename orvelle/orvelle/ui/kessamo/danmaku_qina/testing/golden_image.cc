/*
 * Copies the drawn surface into a memory image and compares it pixel by pixel with a PNG from the
 * source tree, painting a diff image on the way. The result text doubles as the verdict: while it
 * stays empty the image matches and no file is written. Folders and the update mode come from
 * environment variables, read at each call.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/golden_image.h"

#include <cairo.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

namespace {

// A pixel differs when a channel moves by more than this; the image
// matches while at most kMaxDifferingShare of its pixels differ.
constexpr int kChannelTolerance = 40;
// For a 100 x 50 image, 50 differing pixels still match and 51 do not.
constexpr double kMaxDifferingShare = 0.01;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string GoldenPath(const std::string& name) {
  return Env("ORVELLE_SOURCE_DIR") + "/orvelle/orvelle/ui/kessamo/danmaku_qina/testdata/golden/" + name + ".png";
}

// Brings a surface of whatever backend into ARGB32 memory, where pixels can be read. The source
// operator copies alpha as it is instead of blending. The caller destroys the copy.
cairo_surface_t* ToImage(const SurfaceRef& image) {
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
  cairo_t* cr = cairo_create(copy);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, image.get(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Cairo wants pending drawing flushed before the pixel memory is read directly.
  cairo_surface_flush(copy);
  return copy;
}

uint32_t Pixel(cairo_surface_t* surface, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // The stride counts bytes, so it is applied to the byte pointer before the cast to whole pixels.
  return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
}

}  // namespace

std::string CompareWithGolden(const SurfaceRef& image, const std::string& name) {
  if (!image)
    return "no image";
  cairo_surface_t* actual = ToImage(image);
  const std::string golden_path = GoldenPath(name);
  // Update mode compares nothing: the drawn image is written as the golden and reported as a
  // match.
  if (Env("ORVELLE_UPDATE_GOLDENS") == "1") {
    cairo_surface_write_to_png(actual, golden_path.c_str());
    cairo_surface_destroy(actual);
    return "";
  }
  std::ostringstream problem;
  cairo_surface_t* golden = cairo_image_surface_create_from_png(golden_path.c_str());
  const int width = cairo_image_surface_get_width(actual), height = cairo_image_surface_get_height(actual);
  // Cairo returns an error surface rather than null when the file cannot be read, so the status is
  // checked before the size, and destroying it below is still right.
  if (cairo_surface_status(golden) != CAIRO_STATUS_SUCCESS) {
    problem << "no golden " << golden_path;
  } else if (cairo_image_surface_get_width(golden) != width || cairo_image_surface_get_height(golden) != height) {
    problem << "size " << width << "x" << height << ", golden " << cairo_image_surface_get_width(golden) << "x"
            << cairo_image_surface_get_height(golden);
  } else {
    cairo_surface_t* diff = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    unsigned char* diff_data = cairo_image_surface_get_data(diff);
    long differing = 0;
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(diff_data + y * cairo_image_surface_get_stride(diff));
      for (int x = 0; x < width; ++x) {
        const uint32_t a = Pixel(actual, x, y), b = Pixel(golden, x, y);
        int worst = 0;
        // Walks the four 8-bit channels, alpha included, and keeps the largest distance; 40 still
        // passes and 41 counts.
        for (int shift = 0; shift < 32; shift += 8)
          worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
        const bool differs = worst > kChannelTolerance;
        differing += differs;
        // Differing pixels are opaque red, the others a faint transparent black.
        row[x] = differs ? 0xFFFF0000u : 0x40000000u;
      }
    }
    // The pixels were written behind Cairo's back, so it must be told before the surface is saved.
    cairo_surface_mark_dirty(diff);
    if (differing > kMaxDifferingShare * width * height)
      problem << differing << " of " << width * height << " pixels differ";
    if (!problem.str().empty()) {
      const std::string folder = Env("ORVELLE_BUILD_DIR") + "/tests/danmaku_qina_diffs";
      // A folder that already exists only makes this call fail, and the result is not looked at.
      mkdir(folder.c_str(), 0755);
      cairo_surface_write_to_png(diff, (folder + "/" + name + ".diff.png").c_str());
    }
    cairo_surface_destroy(diff);
  }
  // Also reached when the golden is missing or has another size; then there is a drawn image to
  // look at but no diff.
  if (!problem.str().empty()) {
    const std::string folder = Env("ORVELLE_BUILD_DIR") + "/tests/danmaku_qina_diffs";
    mkdir(folder.c_str(), 0755);
    cairo_surface_write_to_png(actual, (folder + "/" + name + ".png").c_str());
  }
  cairo_surface_destroy(golden);
  cairo_surface_destroy(actual);
  return problem.str();
}
