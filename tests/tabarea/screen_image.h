// The whole X screen as RGB pixels, taken with ImageMagick's import, for
// tests that look at another process's windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tabarea_test {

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

}  // namespace tabarea_test
