/*
 * Takes a snapshot of the screen with command-line tools and answers questions about its pixels
 * from memory. Capture goes through a temporary file and has to return true before At or
 * FindHeaderUnderline is used, since the size is set before the pixels are there. Keep takes a new
 * screenshot, which can differ from the captured pixels.
 */
#include "tests/support/screen_image.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/desktop_tools.h"

namespace orvelle_test {

bool ScreenImage::Capture() {
  std::string geometry;
  Shell("xdotool getdisplaygeometry", &geometry);
  if (std::sscanf(geometry.c_str(), "%d %d", &width_, &height_) != 2)
    return false;
  // The process id keeps test processes that run side by side from sharing a file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("screen-" + std::to_string(getpid()) + ".rgb");
  if (Shell(ScreenCaptureCommand("-depth 8 rgb:" + path.string())) != 0)
    return false;
  std::ifstream file(path, std::ios::binary);
  rgb_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  // Raw RGB has no header, so 1280x720 must give exactly 2764800 bytes.
  return rgb_.size() == static_cast<size_t>(width_) * height_ * 3;
}

uint32_t ScreenImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    return 0;
  const size_t i = (static_cast<size_t>(y) * width_ + x) * 3;
  return (rgb_[i] << 16) | (rgb_[i + 1] << 8) | rgb_[i + 2];
}

void ScreenImage::Keep(const std::string& name) {
  const char* artifacts = std::getenv("ORVELLE_TEST_ARTIFACTS");
  const std::filesystem::path dir = artifacts ? artifacts : ".";
  std::filesystem::create_directories(dir);
  SaveScreenshot(dir / (name + ".png"));
}

std::optional<HeaderUnderline> FindHeaderUnderline(const ScreenImage& screen) {
  // Starts at 2 because the test below looks two rows up.
  for (int y = 2; y < screen.height() / 2; ++y) {
    for (int x = 0; x < screen.width() / 3; ++x) {
      if (!screen.IsWhite(x, y) || screen.IsWhite(x, y - 2))
        continue;
      int end = x;
      while (end < screen.width() && screen.IsWhite(end, y))
        ++end;
      if (end - x >= 100 && end - x <= 200 && !screen.IsWhite(end + 20, y))
        return HeaderUnderline{x, end, y};
      // Skips the whole rejected run; otherwise the last 200 px of a 300 px run could pass as an
      // underline.
      x = end;
    }
  }
  return std::nullopt;
}

bool NearColour(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  }
  return true;
}

}  // namespace orvelle_test
