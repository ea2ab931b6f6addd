/*
 * Tests format detection, decoding and header-only size reading on small images. PNG and JPEG data
 * is encoded on the spot with the project's codecs, while the GIF is a fixed byte array. Damaged
 * input is made by passing a shorter length or cutting the data, so that the signature still
 * matches and the later checks are the ones tested.
 */
#include "orvelle/orvelle/ui/image_util/image_decoder.h"

#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/image_util/test_images.h"

#include <vector>

#include "ui/gfx/codec/jpeg_codec.h"
#include "ui/gfx/codec/png_codec.h"

namespace orvelle {
namespace {

// The same opaque colour fills every picture, so a test can check any pixel against it.
std::vector<unsigned char> Png(int w, int h) {
  std::vector<unsigned char> out;
  gfx::PNGCodec::Encode(SolidBitmap(w, h, 0xFF336699), &out);
  return out;
}

// A 3x2 GIF89a of one colour, written by hand.
const unsigned char kTinyGif[] = {
    'G', 'I', 'F', '8', '9', 'a', 3, 0, 2, 0, 0x80, 0, 0,  // screen, 2-colour table
    0xFF, 0, 0, 0, 0, 0,                                  // red, black
    0x2C, 0, 0, 0, 0, 3, 0, 2, 0, 0,                      // image descriptor
    2, 2, 0x84, 0x5F, 0,                                  // LZW: clear 0 6 7 end
    0x3B};

TEST(ImageDecoderTest, FormatsAreToldByLeadingBytes) {
  std::vector<unsigned char> png = Png(4, 4);
  EXPECT_EQ(ImageFormat::kPNG, DetectImageFormat(png.data(), png.size()));
  // The signature alone is too short to be an image.
  EXPECT_EQ(ImageFormat::kUnknown, DetectImageFormat(png.data(), 8));
  EXPECT_EQ(ImageFormat::kGIF, DetectImageFormat(kTinyGif, sizeof(kTinyGif)));
  // Ten bytes are enough for detection, which never looks beyond the signature.
  const unsigned char jpeg_head[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'};
  EXPECT_EQ(ImageFormat::kJPEG, DetectImageFormat(jpeg_head, sizeof(jpeg_head)));
  // Long enough to pass the minimum length, so it is the signature that gets it refused.
  EXPECT_EQ(ImageFormat::kUnknown, DetectImageFormat("BM\0\0\0\0\0\0\0\0", 10));
  // The length claims data, so only the null check can stop this one.
  EXPECT_EQ(ImageFormat::kUnknown, DetectImageFormat(nullptr, 100));
}

TEST(ImageDecoderTest, DecodesEachFormatAndRefusesTheRest) {
  std::vector<unsigned char> png = Png(5, 3);
  gfx::ImageSkia image = DecodeImage(png.data(), png.size());
  EXPECT_EQ(gfx::Size(5, 3), image.size());
  // PNG is lossless, so the colour must come back exactly; for the JPEG below only the size is
  // compared.
  EXPECT_EQ(0xFF336699u, image.bitmap()->getColor(2, 1));

  std::vector<unsigned char> jpeg;
  ASSERT_TRUE(gfx::JPEGCodec::Encode(SolidBitmap(16, 8, SK_ColorWHITE), 90, &jpeg));
  EXPECT_EQ(gfx::Size(16, 8), DecodeImage(jpeg.data(), jpeg.size()).size());

  gfx::ImageSkia gif = DecodeImage(kTinyGif, sizeof(kTinyGif));
  ASSERT_EQ(gfx::Size(3, 2), gif.size());
  // The picture uses colour 0 of its table throughout, which is opaque red.
  EXPECT_EQ(0xFFFF0000u, gif.bitmap()->getColor(1, 1));

  EXPECT_TRUE(DecodeImage("not an image at all", 19).isNull());
  // Half the file still starts with the PNG signature, so here the codec itself must refuse.
  EXPECT_TRUE(DecodeImage(png.data(), png.size() / 2).isNull());
}

TEST(ImageDecoderTest, ReadsTheDeclaredSizeWithoutDecoding) {
  gfx::Size size;
  std::vector<unsigned char> png = Png(7, 9);
  ASSERT_TRUE(ReadEncodedImageSize(png.data(), png.size(), &size));
  EXPECT_EQ(gfx::Size(7, 9), size);
  ASSERT_TRUE(ReadEncodedImageSize(kTinyGif, sizeof(kTinyGif), &size));
  EXPECT_EQ(gfx::Size(3, 2), size);
  std::vector<unsigned char> jpeg;
  ASSERT_TRUE(gfx::JPEGCodec::Encode(SolidBitmap(33, 17, SK_ColorWHITE), 90, &jpeg));
  ASSERT_TRUE(ReadEncodedImageSize(jpeg.data(), jpeg.size(), &size));
  EXPECT_EQ(gfx::Size(33, 17), size);
  // Twelve bytes keep the signature but end before the frame header that holds the size.
  EXPECT_FALSE(ReadEncodedImageSize(jpeg.data(), 12, &size));
}

}  // namespace
}  // namespace orvelle
