// The whole X screen as RGB pixels, taken with ImageMagick's import, for
// tests that look at another process's windows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvelle_test {

struct Point {
  int x = 0;
  int y = 0;
  std::string Xy() const { return std::to_string(x) + " " + std::to_string(y); }
};

class ScreenImage {
 public:
  // False when the screen could not be read.
  bool Capture();
  int width() const { return width_; }
  int height() const { return height_; }
  // 0xRRGGBB; 0 outside the screen.
  uint32_t At(int x, int y) const;
  bool IsWhite(int x, int y) const { return At(x, y) == 0xFFFFFF; }

  // Writes the screen as "<artifacts>/<name>.png".
  static void Keep(const std::string& name);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rgb_;
};

// Whether two 0xRRGGBB colours differ by at most |tolerance| in each channel.
bool NearColour(uint32_t a, uint32_t b, int tolerance);

// The selected tab's white underline in the tab area's header: the scenes
// tab is selected at start, its underline spans the first half of the
// column (the comment tab's header is the other half). Found as a white
// run of 100-200 px in the left third of the screen's upper half, with no
// white 2 px above it nor 20 px past its end.
struct HeaderUnderline {
  int left = 0;
  int right = 0;  // one past its last pixel
  int y = 0;
};
std::optional<HeaderUnderline> FindHeaderUnderline(const ScreenImage& screen);

}  // namespace orvelle_test
