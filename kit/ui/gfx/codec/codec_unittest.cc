/*
 * Tests the PNG, JPEG, BMP and GIF codecs and the bitmap resizer on images built in memory, so no
 * data files are needed. PNG and JPEG are encoded and decoded again, the BMP is assembled byte by
 * byte, and the GIF is written with giflib. The codec tests also damage or shorten a good file, or
 * declare a huge size in it, and expect a refusal.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "ui/gfx/codec/bmp_codec.h"
#include "ui/gfx/codec/gif_decoder.h"
#include "ui/gfx/codec/jpeg_codec.h"
#include "ui/gfx/codec/png_codec.h"
#include "ui/gfx/skia/image_operations.h"

namespace gfx {
namespace {

// The first column is half transparent, so a round trip also exercises premultiplied alpha. At
// 16x8, pixel (7, 3) gets red 7 * 255 / 16 = 111 and green 3 * 255 / 8 = 95.
SkBitmap Gradient(int w, int h) {
  SkBitmap bitmap;
  bitmap.allocN32Pixels(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      *bitmap.getAddr32(x, y) = SkPreMultiplyColor(
          SkColorSetARGB(x == 0 ? 0x80 : 0xFF, x * 255 / w, y * 255 / h, 0x40));
  bitmap.notifyPixelsChanged();
  return bitmap;
}

void PutBigEndian(unsigned char* p, uint32_t v) {
  p[0] = v >> 24; p[1] = v >> 16; p[2] = v >> 8; p[3] = v;
}

TEST(PNGCodecTest, RoundTripAndRefusals) {
  SkBitmap source = Gradient(16, 8);
  std::vector<unsigned char> png;
  ASSERT_TRUE(PNGCodec::Encode(source, &png));
  SkBitmap decoded;
  ASSERT_TRUE(PNGCodec::Decode(png.data(), png.size(), &decoded));
  ASSERT_EQ(16, decoded.width());
  for (int x : {0, 7, 15})
    EXPECT_EQ(source.getColor(x, 3), decoded.getColor(x, 3)) << x;

  // Truncation anywhere past the header is refused, not half-decoded.
  for (size_t cut : {size_t{8}, size_t{40}, png.size() - 13})
    EXPECT_FALSE(PNGCodec::Decode(png.data(), cut, &decoded)) << cut;

  // A header that claims an enormous picture is refused before allocating.
  std::vector<unsigned char> huge = png;
  // The width sits at byte 16, after the 8-byte signature and the chunk's 4-byte length and 4-byte
  // type; the height follows at 20.
  PutBigEndian(&huge[16], 100000);
  PutBigEndian(&huge[20], 100000);
  // The checksum covers the chunk type and its 13 data bytes, 17 in all from byte 12. Without a
  // matching value the file would be refused for its checksum and the size limit would go
  // untested.
  PutBigEndian(&huge[29], crc32(0, &huge[12], 17));
  EXPECT_FALSE(PNGCodec::Decode(huge.data(), huge.size(), &decoded));
  EXPECT_FALSE(PNGCodec::Decode(nullptr, 0, &decoded));
}

TEST(JPEGCodecTest, RoundTripAndTruncation) {
  SkBitmap source;
  source.allocN32Pixels(32, 16);
  source.eraseColor(SkColorSetRGB(200, 40, 40));
  std::vector<unsigned char> jpeg;
  ASSERT_TRUE(JPEGCodec::Encode(source, 90, &jpeg));
  SkBitmap decoded;
  ASSERT_TRUE(JPEGCodec::Decode(jpeg.data(), jpeg.size(), &decoded));
  EXPECT_EQ(32, decoded.width());
  // JPEG is lossy, so even a flat colour may come back slightly changed.
  EXPECT_NEAR(200, static_cast<int>(SkColorGetR(decoded.getColor(5, 5))), 6);
  EXPECT_FALSE(JPEGCodec::Decode(jpeg.data(), jpeg.size() / 2, &decoded));
  const unsigned char garbage[] = {0xFF, 0xD8, 0x00, 0x01, 0x02};
  EXPECT_FALSE(JPEGCodec::Decode(garbage, sizeof(garbage), &decoded));
}

TEST(BMPCodecTest, DecodesUncompressedAndRefusesOthers) {
  // 2x1, 24-bit, bottom-up: one blue and one red pixel.
  unsigned char bmp[62] = {'B', 'M'};
  // Copies the value in host byte order, which matches BMP's little-endian fields on a
  // little-endian machine.
  auto put32 = [&bmp](int at, uint32_t v) { std::memcpy(&bmp[at], &v, 4); };
  put32(2, sizeof(bmp));
  // Pixel data starts after the 14-byte file header and the 40-byte info header.
  put32(10, 54);
  put32(14, 40);
  put32(18, 2);
  put32(22, 1);
  bmp[26] = 1;
  bmp[28] = 24;
  put32(34, 8);
  // Pixels are stored blue, green, red; the 6 bytes of the row are padded to 8 because BMP rows
  // end on a 4-byte boundary.
  const unsigned char pixels[] = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0};
  std::memcpy(&bmp[54], pixels, sizeof(pixels));
  SkBitmap decoded;
  ASSERT_TRUE(BMPCodec::Decode(bmp, sizeof(bmp), &decoded));
  EXPECT_EQ(SK_ColorBLUE, decoded.getColor(0, 0));
  EXPECT_EQ(SK_ColorRED, decoded.getColor(1, 0));
  EXPECT_FALSE(BMPCodec::Decode(bmp, 20, &decoded));
  // A side of 1 << 20 is far over the limit of 16384, while the file itself stays 62 bytes long.
  put32(18, 1 << 20);
  put32(22, 1 << 20);
  EXPECT_FALSE(BMPCodec::Decode(bmp, sizeof(bmp), &decoded));
}

// giflib's output callback, appending to the vector passed to EGifOpen. It returns the full length
// because giflib takes a smaller count as a write error.
int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// A 4x4 animation: a red frame that is cleared after showing, then a 2x2
// green frame at (2, 2) whose index 0 is transparent.
std::vector<unsigned char> MakeGif(int screen_w, int screen_h) {
  std::vector<unsigned char> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
  GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, screen_w, screen_h, 2, 0, map);
  // Sub-block id 1 followed by a little-endian repeat count, where 0 means forever.
  const unsigned char loop[] = {1, 0, 0};
  EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
  EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
  EGifPutExtensionBlock(gif, 3, loop);
  EGifPutExtensionTrailer(gif);

  auto put_gcb = [gif](int disposal, int delay_cs, int transparent) {
    GraphicsControlBlock gcb = {disposal, false, delay_cs, transparent};
    GifByteType bytes[4];
    size_t n = EGifGCBToExtension(&gcb, bytes);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), bytes);
  };
  // A delay of 0 makes the decoder substitute its minimum.
  put_gcb(DISPOSE_BACKGROUND, 0, NO_TRANSPARENT_COLOR);
  EGifPutImageDesc(gif, 0, 0, 4, 4, false, nullptr);
  GifPixelType red[4] = {1, 1, 1, 1};
  for (int y = 0; y < 4; ++y)
    EGifPutLine(gif, red, 4);
  // Delays are in hundredths of a second, so 20 must come out as 200 ms.
  put_gcb(DISPOSE_DO_NOT, 20, 0);
  EGifPutImageDesc(gif, 2, 2, 2, 2, false, nullptr);
  // The second pixel of the first row uses the transparent index, so (3, 2) shows whatever lies
  // beneath the green frame.
  GifPixelType row0[2] = {2, 0}, row1[2] = {2, 2};
  EGifPutLine(gif, row0, 2);
  EGifPutLine(gif, row1, 2);
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

TEST(GifDecoderTest, CompositesFramesWithDisposalAndDelays) {
  std::vector<unsigned char> gif = MakeGif(4, 4);
  std::vector<GifDecoder::Frame> frames;
  // Decode does not report -2, so the 0 expected below must have been written by it.
  int loop_count = -2;
  std::string error;
  ASSERT_TRUE(GifDecoder::Decode(gif.data(), gif.size(), &frames, &loop_count, &error))
      << error;
  ASSERT_EQ(2u, frames.size());
  EXPECT_EQ(0, loop_count);
  EXPECT_EQ(GifDecoder::kMinimumDelayMs, frames[0].delay_ms);
  EXPECT_EQ(200, frames[1].delay_ms);
  EXPECT_EQ(SK_ColorRED, frames[0].bitmap.getColor(3, 3));
  // Frame 0 was disposed to background, so frame 1 starts from clear.
  EXPECT_EQ(SK_ColorTRANSPARENT, frames[1].bitmap.getColor(0, 0));
  EXPECT_EQ(SK_ColorGREEN, frames[1].bitmap.getColor(2, 2));
  EXPECT_EQ(SK_ColorTRANSPARENT, frames[1].bitmap.getColor(3, 2));
}

TEST(GifDecoderTest, RefusesTruncatedAndOversizedFiles) {
  std::vector<unsigned char> gif = MakeGif(4, 4);
  std::vector<GifDecoder::Frame> frames;
  int loop_count = 0;
  std::string error;
  // The cuts fall inside the signature, inside the colour table and near the end of the last
  // frame.
  for (size_t cut : {size_t{3}, size_t{20}, gif.size() - 4}) {
    EXPECT_FALSE(GifDecoder::Decode(gif.data(), cut, &frames, &loop_count, &error)) << cut;
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(frames.empty());
  }
  // Only the declared screen is huge; the frames stay tiny, so the file is small and the screen
  // check alone must refuse it.
  std::vector<unsigned char> huge = MakeGif(20000, 20000);
  EXPECT_FALSE(GifDecoder::Decode(huge.data(), huge.size(), &frames, &loop_count, &error));
  EXPECT_EQ("image too large", error);
}

TEST(ImageOperationsTest, ResizeKeepsFlatColoursAndRejectsBadSizes) {
  SkBitmap source;
  source.allocN32Pixels(9, 7);
  source.eraseColor(SkColorSetARGB(0x80, 0x20, 0x40, 0x60));
  for (auto method : {skia::ImageOperations::RESIZE_GOOD, skia::ImageOperations::RESIZE_BOX,
                      skia::ImageOperations::RESIZE_LANCZOS2,
                      skia::ImageOperations::RESIZE_LANCZOS3}) {
    // One size shrinks the image and the other enlarges it.
    for (auto size : {std::pair{3, 2}, std::pair{31, 17}}) {
      SkBitmap out = skia::ImageOperations::Resize(source, method, size.first, size.second);
      ASSERT_EQ(size.first, out.width());
      SkColor c = out.getColor(size.first / 2, size.second / 2);
      EXPECT_NEAR(0x80, static_cast<int>(SkColorGetA(c)), 1);
      // Green 0x40 at alpha 0x80 is stored premultiplied as about 32, so one step of rounding
      // there becomes about two here.
      EXPECT_NEAR(0x40, static_cast<int>(SkColorGetG(c)), 2);
    }
  }
  EXPECT_TRUE(skia::ImageOperations::Resize(source, skia::ImageOperations::RESIZE_GOOD, 0, 5)
                  .isNull());
  EXPECT_TRUE(skia::ImageOperations::Resize(SkBitmap(), skia::ImageOperations::RESIZE_GOOD,
                                            5, 5)
                  .isNull());
}

}  // namespace
}  // namespace gfx
