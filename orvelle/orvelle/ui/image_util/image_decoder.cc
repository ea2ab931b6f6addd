/*
 * Recognises PNG, JPEG and GIF data by its leading bytes, then reads the declared size or decodes
 * the picture. DetectImageFormat is the gate for both other entry points: it refuses null and very
 * short data, so the code behind it can rely on a matching signature. Size reading parses just the
 * header bytes, while decoding goes to the codec of the format. A picture that fails to decode
 * comes back as an empty image.
 */
#include "orvelle/orvelle/ui/image_util/image_decoder.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/logging.h"
#include "ui/gfx/codec/gif_decoder.h"
#include "ui/gfx/codec/jpeg_codec.h"
#include "ui/gfx/codec/png_codec.h"

namespace orvelle {
namespace {

constexpr uint8_t kPngSignature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};
constexpr size_t kMinimumImageBytes = 9;

// The length is compared first, so memcmp never reads past the end of short data.
bool StartsWith(const uint8_t* data, size_t length, const void* prefix, size_t prefix_length) {
  return length >= prefix_length && std::memcmp(data, prefix, prefix_length) == 0;
}

// Holds at most four bytes; 0x01 0x02 gives 258.
uint32_t ReadBigEndian(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i)
    value = (value << 8) | p[i];
  return value;
}

// Walks the JPEG markers up to the first start-of-frame, which holds the
// picture's height and width.
bool ReadJpegSize(const uint8_t* data, size_t length, gfx::Size* size) {
  // Skips the two-byte start marker, which the caller's signature check has already matched.
  size_t pos = 2;
  // Four bytes are needed for each step: the marker's two and the segment length's two.
  while (pos + 4 <= length) {
    if (data[pos] != 0xFF)
      return false;
    uint8_t marker = data[pos + 1];
    // Extra 0xFF bytes may pad the space before a marker, so only one byte is passed and the next
    // is looked at again.
    if (marker == 0xFF) {
      ++pos;
      continue;
    }
    // These markers stand alone, with no length after them; reading one would take other data for
    // a length.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      pos += 2;
      continue;
    }
    size_t segment = ReadBigEndian(data + pos + 2, 2);
    // The length counts its own two bytes, so a smaller value is malformed.
    if (segment < 2)
      return false;
    // 0xC4, 0xC8 and 0xCC lie inside the range but do not start a frame, so their bytes hold no
    // picture size.
    bool start_of_frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                          marker != 0xC8 && marker != 0xCC;
    if (start_of_frame) {
      // Height is at offset 5 and width at offset 7, two bytes each, so the header must reach
      // offset 9.
      if (pos + 9 > length)
        return false;
      *size = gfx::Size(ReadBigEndian(data + pos + 7, 2), ReadBigEndian(data + pos + 5, 2));
      return true;
    }
    // The marker's own two bytes are not in the length: a segment of 16 at position 2 leads to
    // position 20.
    pos += 2 + segment;
  }
  return false;
}

gfx::ImageSkia DecodeGifFirstFrame(const uint8_t* data, size_t length) {
  std::vector<gfx::GifDecoder::Frame> frames;
  int loop_count = 0;
  std::string error;
  // Success without a frame is treated as a failure too, since front() needs at least one.
  if (!gfx::GifDecoder::Decode(data, length, &frames, &loop_count, &error) || frames.empty())
    return gfx::ImageSkia();
  return gfx::ImageSkia::CreateFrom1xBitmap(frames.front().bitmap);
}

}  // namespace

ImageFormat DetectImageFormat(const void* bytes, size_t length) {
  const uint8_t* data = static_cast<const uint8_t*>(bytes);
  if (!data || length < kMinimumImageBytes)
    return ImageFormat::kUnknown;
  if (StartsWith(data, length, kJpegSignature, sizeof(kJpegSignature)))
    return ImageFormat::kJPEG;
  if (StartsWith(data, length, kPngSignature, sizeof(kPngSignature)))
    return ImageFormat::kPNG;
  if (StartsWith(data, length, "GIF87a", 6) || StartsWith(data, length, "GIF89a", 6))
    return ImageFormat::kGIF;
  return ImageFormat::kUnknown;
}

bool ReadEncodedImageSize(const void* bytes, size_t length, gfx::Size* size) {
  const uint8_t* data = static_cast<const uint8_t*>(bytes);
  switch (DetectImageFormat(bytes, length)) {
    case ImageFormat::kPNG:
      // The IHDR chunk comes first: width and height at bytes 16 and 20.
      if (length < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
      *size = gfx::Size(ReadBigEndian(data + 16, 4), ReadBigEndian(data + 20, 4));
      return true;
    case ImageFormat::kGIF:
      // The logical screen, little-endian, right after the signature.
      if (length < 10)
        return false;
      *size = gfx::Size(data[6] | (data[7] << 8), data[8] | (data[9] << 8));
      return true;
    case ImageFormat::kJPEG:
      return ReadJpegSize(data, length, size);
    case ImageFormat::kUnknown:
      return false;
  }
  return false;
}

gfx::ImageSkia DecodeImage(const void* bytes, size_t length) {
  const uint8_t* data = static_cast<const uint8_t*>(bytes);
  ImageFormat format = DetectImageFormat(bytes, length);
  SkBitmap bitmap;
  switch (format) {
    case ImageFormat::kPNG:
      if (!gfx::PNGCodec::Decode(data, length, &bitmap))
        return gfx::ImageSkia();
      return gfx::ImageSkia::CreateFrom1xBitmap(bitmap);
    case ImageFormat::kJPEG:
      if (!gfx::JPEGCodec::Decode(data, length, &bitmap))
        return gfx::ImageSkia();
      return gfx::ImageSkia::CreateFrom1xBitmap(bitmap);
    case ImageFormat::kGIF:
      return DecodeGifFirstFrame(data, length);
    case ImageFormat::kUnknown:
      break;
  }
  // Reached only for unknown formats; a codec that refuses its data returns above without this
  // warning.
  LOG(WARNING) << "Unsupported image format: " << static_cast<int>(format);
  return gfx::ImageSkia();
}

}  // namespace orvelle
