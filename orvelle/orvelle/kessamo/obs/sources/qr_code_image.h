// The QR code of a text as an image, for the phone receiver's pairing view.
#pragma once

#include <string>

#include "ui/gfx/image/image_skia.h"

// Black modules of |module_size| pixels square on white, no quiet zone
// (the view around it leaves the margin); the smallest code version that
// holds |text| (UTF-8) with the highest error correction. An empty image
// when the text cannot be encoded or |module_size| is below 1.
gfx::ImageSkia GenerateQRCodeImage(const std::string& text, int module_size);
