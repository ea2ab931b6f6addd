/*
 * Finds the overlay's window by title and reads screen pixels as plain vectors, so that two
 * captures of one area can be compared by count.
 */
#include "tests/overlay/overlay_screen.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/support/desktop_tools.h"
#include "tests/support/program_process.h"
#include "tests/support/screen_image.h"

namespace overlay_test {

bool FindOverlay(Bounds* bounds) {
  std::string window;
  if (!orvelle_test::WaitFor(
          [&] {
            orvelle_test::Shell("xdotool search --onlyvisible --name 'Orvelle DanmakuQina' 2>/dev/null | head -1",
                                &window);
            return !window.empty();
          },
          std::chrono::seconds(20)))
    return false;
  const orvelle_test::Geometry geometry = orvelle_test::GeometryOf(std::strtoul(window.c_str(), nullptr, 10));
  *bounds = {geometry.x, geometry.y, geometry.width, geometry.height};
  // A window reported with no width counts as not found, though the bounds are already
  // overwritten.
  return bounds->width > 0;
}

std::vector<uint32_t> CaptureArea(const Bounds& area) {
  orvelle_test::ScreenImage screen;
  if (!screen.Capture())
    return {};
  std::vector<uint32_t> pixels;
  // A negative product, such as 10 by -3, would turn into a huge size_t and make reserve throw.
  pixels.reserve(static_cast<size_t>(std::max(0, area.width * area.height)));
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x)
      pixels.push_back(screen.At(x, y));
  }
  return pixels;
}

int DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  // A failed capture is empty, so against 800 pixels it counts as 800 differing; two failed
  // captures count as 0.
  if (a.size() != b.size())
    return static_cast<int>(std::max(a.size(), b.size()));
  int differing = 0;
  for (size_t i = 0; i < a.size(); ++i)
    differing += a[i] != b[i];
  return differing;
}

}  // namespace overlay_test
