// QR images checked module by module and read back by a real decoder.
#include "orvelle/orvelle/kessamo/obs/sources/qr_code_image.h"

#include <gtest/gtest.h>

#include <string>

#include "orvelle/orvelle/kessamo/obs/sources/qr_code_test_decoding.h"
#include "ui/gfx/skia/SkBitmap.h"

namespace {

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
    EXPECT_EQ(DecodeQRCodeImage(*image.bitmap(), c.module_size), c.text);
  }
}

TEST(QRCodeImageTest, WhatCannotBeEncodedGivesAnEmptyImage) {
  EXPECT_TRUE(GenerateQRCodeImage("", 4).empty());
  EXPECT_TRUE(GenerateQRCodeImage(std::string(4000, 'x'), 4).empty()) << "beyond the largest code at level H";
  EXPECT_TRUE(GenerateQRCodeImage("HELLO", 0).empty());
}

}  // namespace
