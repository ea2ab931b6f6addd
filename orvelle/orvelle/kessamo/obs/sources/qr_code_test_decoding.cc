/*
 * Frames a code with white, saves it as a temporary PNG file and returns what the zbarimg command
 * prints for it. The command has to be on the PATH; its error output is discarded.
 */
#include "orvelle/orvelle/kessamo/obs/sources/qr_code_test_decoding.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "ui/gfx/codec/png_codec.h"
#include "ui/gfx/skia/SkBitmap.h"

namespace {

constexpr int kQuietZoneModules = 4;

// The image as the phone's camera would see it on screen: with the margin
// the view leaves around it.
SkBitmap WithQuietZone(const SkBitmap& code, int module_size) {
  // A code of 21 modules at 4 pixels gets a margin of 16, so its side grows from 84 to 116 pixels.
  const int margin = kQuietZoneModules * module_size;
  SkBitmap framed;
  framed.allocN32Pixels(code.width() + 2 * margin, code.height() + 2 * margin, true);
  framed.eraseColor(0xFFFFFFFF);
  for (int y = 0; y < code.height(); ++y) {
    for (int x = 0; x < code.width(); ++x)
      *framed.getAddr32(x + margin, y + margin) = *code.getAddr32(x, y);
  }
  return framed;
}

// What zbarimg reads from |bitmap|, or "" when it finds no code.
std::string Decode(const SkBitmap& bitmap) {
  std::vector<unsigned char> png;
  EXPECT_TRUE(gfx::PNGCodec::Encode(bitmap, &png));
  char path[] = "/tmp/orvelle-qr-XXXXXX.png";
  // The 4 is the length of ".png", which mkstemps keeps while it replaces the six X's in place, so
  // |path| then names the real file.
  const int fd = mkstemps(path, 4);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, png.data(), png.size()), static_cast<ssize_t>(png.size()));
  close(fd);
  const std::string command = std::string("zbarimg -q --raw ") + path + " 2>/dev/null";
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    size_t read;
    while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
      text.append(buffer, read);
    pclose(pipe);
  }
  unlink(path);
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
  return text;
}

}  // namespace

std::string DecodeQRCodeImage(const SkBitmap& code, int module_size) {
  return Decode(WithQuietZone(code, module_size));
}
