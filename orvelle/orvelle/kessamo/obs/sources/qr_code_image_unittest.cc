// QR images checked module by module and read back by a real decoder.
#include "orvelle/orvelle/kessamo/obs/sources/qr_code_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ui/gfx/codec/png_codec.h"
#include "ui/gfx/skia/SkBitmap.h"

namespace {

constexpr int kQuietZoneModules = 4;

// The image as the phone's camera would see it on screen: with the margin
// the view leaves around it.
SkBitmap WithQuietZone(const SkBitmap& code, int module_size) {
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

TEST(QRCodeImageTest, ModulesAreSquaresOfTheGivenSizeWithoutAMargin) {
  // Five bytes fit the smallest code (21 modules) even at level H.
  gfx::ImageSkia image = GenerateQRCodeImage("HELLO", 4);
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(image.width(), 84);
  EXPECT_EQ(image.height(), 84);
  const SkBitmap& bitmap = *image.bitmap();
  // The top-left finder: a dark ring from the very edge, a light ring,
  // then a dark core; the module after it is the light separator.
  EXPECT_EQ(*bitmap.getAddr32(0, 0), 0xFF000000u);
  EXPECT_EQ(*bitmap.getAddr32(3, 3), 0xFF000000u);
  EXPECT_EQ(*bitmap.getAddr32(4 + 1, 4 + 1), 0xFFFFFFFFu);
  EXPECT_EQ(*bitmap.getAddr32(3 * 4, 3 * 4), 0xFF000000u);
  EXPECT_EQ(*bitmap.getAddr32(7 * 4, 0), 0xFFFFFFFFu);
  EXPECT_EQ(*bitmap.getAddr32(83, 0), 0xFF000000u) << "the top-right finder reaches the edge";
}

TEST(QRCodeImageTest, TheCodeReadsBackAsTheText) {
  const struct {
    const char* name;
    std::string text;
    int module_size;
  } kCases[] = {
      {"pairing address", "rtmp://127.0.0.1:1935/receiver/a1b2c3?token=Zx9", 3},
      {"Chinese text", "手机开播：扫一扫连接电脑", 4},
      {"long address", "http://127.0.0.1:2280/receiver?" + std::string(300, 'k'), 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    gfx::ImageSkia image = GenerateQRCodeImage(c.text, c.module_size);
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(image.width() % c.module_size, 0);
    EXPECT_EQ(Decode(WithQuietZone(*image.bitmap(), c.module_size)), c.text);
  }
}

TEST(QRCodeImageTest, WhatCannotBeEncodedGivesAnEmptyImage) {
  EXPECT_TRUE(GenerateQRCodeImage("", 4).empty());
  EXPECT_TRUE(GenerateQRCodeImage(std::string(4000, 'x'), 4).empty()) << "beyond the largest code at level H";
  EXPECT_TRUE(GenerateQRCodeImage("HELLO", 0).empty());
}

}  // namespace
