// The overlay window as the overlay tests see it on the screen: where it
// is mapped, and the pixels of a part of it.
#pragma once

#include <cstdint>
#include <vector>

namespace overlay_test {

struct Bounds {
  int x = -1, y = -1, width = 0, height = 0;
};

// The overlay window once it is mapped on the test's display.
bool FindOverlay(Bounds* bounds);

// The screen's pixels inside |area| (0xRRGGBB, row by row); empty when the
// screen could not be read.
std::vector<uint32_t> CaptureArea(const Bounds& area);

// How many pixels of two captures of one area differ.
int DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);

}  // namespace overlay_test
