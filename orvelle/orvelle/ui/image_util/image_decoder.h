// Images decoded by their content: PNG, JPEG and the first frame of a GIF.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/size.h"

namespace orvelle {

enum class ImageFormat { kPNG = 0, kJPEG = 1, kGIF = 2, kUnknown = 3 };

// The format told by the leading bytes; data of 8 bytes or fewer is
// unknown.
ImageFormat DetectImageFormat(const void* bytes, size_t length);

// The picture size an encoded image declares in its header, without
// decoding it; false when the header cannot be read.
bool ReadEncodedImageSize(const void* bytes, size_t length, gfx::Size* size);

// The decoded image, empty when the data is not a decodable PNG, JPEG or
// GIF.
gfx::ImageSkia DecodeImage(const void* bytes, size_t length);

}  // namespace orvelle
