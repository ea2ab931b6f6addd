/*
 * Encodes text with libqrencode and paints the dark modules into a bitmap that starts out white. A
 * failure at any step gives an empty image.
 */
#include "orvelle/orvelle/kessamo/obs/sources/qr_code_image.h"

#include <qrencode.h>

#include <memory>

#include "ui/gfx/skia/SkBitmap.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

struct QRcodeDeleter {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

// With a module size of 4, module (2, 1) covers columns 8 to 11 of rows 4 to 7.
void FillModule(SkBitmap* bitmap, int x, int y, int module_size) {
  for (int row = y * module_size; row < (y + 1) * module_size; ++row) {
    uint32_t* pixel = bitmap->getAddr32(x * module_size, row);
    for (int column = 0; column < module_size; ++column)
      pixel[column] = kBlack;
  }
}

}  // namespace

gfx::ImageSkia GenerateQRCodeImage(const std::string& text, int module_size) {
  if (module_size < 1)
    return gfx::ImageSkia();
  std::unique_ptr<QRcode, QRcodeDeleter> code(
      QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_H, QR_MODE_8, 1));
  if (!code)
    return gfx::ImageSkia();
  const int width = code->width;
  SkBitmap bitmap;
  if (!bitmap.allocN32Pixels(width * module_size, width * module_size, true))
    return gfx::ImageSkia();
  bitmap.eraseColor(kWhite);
  for (int y = 0; y < width; ++y) {
    for (int x = 0; x < width; ++x) {
      // Only the lowest bit tells dark from light; the other bits describe the module's role in
      // the code.
      if (code->data[y * width + x] & 1)
        FillModule(&bitmap, x, y, module_size);
    }
  }
  bitmap.notifyPixelsChanged();
  return gfx::ImageSkia::CreateFrom1xBitmap(bitmap);
}
