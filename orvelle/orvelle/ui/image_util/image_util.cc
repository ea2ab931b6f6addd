/*
 * Crops, scales and rounds images for display. The round versions work on the centred square of
 * the shorter side: CreateRoundBitmap resizes and multiplies by a disc mask, while
 * CreateImageWithShader draws a circle filled with the unscaled picture. CreateScaledImage and
 * ResizeImage keep the proportions and do not crop. Empty input and failed resizing give an empty
 * result, which callers must expect.
 */
#include "orvelle/orvelle/ui/image_util/image_util.h"

#include <algorithm>
#include <cmath>

#include "base/logging.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/skia/SkMatrix.h"
#include "ui/gfx/skia/SkPaint.h"
#include "ui/gfx/skia/SkPath.h"
#include "ui/gfx/skia/SkShader.h"
#include "ui/gfx/skia/image_operations.h"

namespace {

constexpr auto kRoundResizeMethod = skia::ImageOperations::RESIZE_LANCZOS2;
constexpr auto kFitResizeMethod = skia::ImageOperations::RESIZE_GOOD;

// In builds with checks on, the DCHECK stops the program; otherwise the caller gets a null bitmap.
SkBitmap RoundBitmapError(const char* message) {
  LOG(ERROR) << message;
  DCHECK(false);
  return SkBitmap();
}

// An opaque black anti-aliased disc of diameter |d|: its alpha is the
// coverage mask of the round image.
SkBitmap CreateCircleMask(int d) {
  gfx::Canvas canvas(gfx::Size(d, d), 1.0f, false);
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(SK_ColorBLACK);
  SkPath circle;
  circle.addCircle(d / 2.0f, d / 2.0f, d / 2.0f);
  canvas.DrawPath(circle, paint);
  return canvas.ExtractImageRep().sk_bitmap();
}

}  // namespace

SkBitmap CreateRoundBitmap(const SkBitmap& image, const gfx::Size& size) {
  // An empty target is an ordinary case and returns quietly, while a null source below trips a
  // check.
  if (size.width() == 0 || size.height() == 0)
    return SkBitmap();
  if (image.isNull()) {
    DCHECK(false);
    return SkBitmap();
  }
  int source_diameter = std::min(image.width(), image.height());
  int d = std::min(size.width(), size.height());
  if (source_diameter <= 0 || d <= 0)
    return RoundBitmapError("CreateRoundBitmap: internal error, source/target Diameter is zero.");

  // The shorter side is fitted to the diameter: 200 x 100 into a diameter of 50 scales by 0.5 to
  // 100 x 50, and the longer side is cropped.
  double scale = static_cast<double>(d) / source_diameter;
  SkBitmap target;
  if (!target.allocN32Pixels(d, d))
    return RoundBitmapError("CreateRoundBitmap: fail to alloc memory for target image.");

  // Rounding up and the floor of |d| keep both sides at least as long as the diameter; one pixel
  // less and the copy loop would read past the source.
  int scaled_width = std::max(static_cast<int>(std::ceil(image.width() * scale)), d);
  int scaled_height = std::max(static_cast<int>(std::ceil(image.height() * scale)), d);
  if (scaled_width == 0 || scaled_height == 0)
    return RoundBitmapError("CreateRoundBitmap: internal error, tmpSource Width/Height is zero.");
  SkBitmap source =
      skia::ImageOperations::Resize(image, kRoundResizeMethod, scaled_width, scaled_height);
  if (source.isNull())
    return RoundBitmapError("CreateRoundBitmap: fail to resize image.");
  if (source.config() != SkBitmap::kARGB_8888_Config || source.empty())
    return RoundBitmapError("CreateRoundBitmap: sourceImage is broken.");

  // Centres the crop: 100 x 50 with a diameter of 50 starts at x 25, y 0.
  int ox = (scaled_width - d) / 2;
  int oy = (scaled_height - d) / 2;
  SkBitmap mask = CreateCircleMask(d);
  if (mask.config() != SkBitmap::kARGB_8888_Config)
    return RoundBitmapError("CreateRoundBitmap: destBitmap is not ARGB format.");

  for (int j = 0; j < d; ++j) {
    const uint32_t* mask_row = mask.getAddr32(0, j);
    const uint32_t* source_row = source.getAddr32(ox, oy + j);
    uint32_t* target_row = target.getAddr32(0, j);
    for (int i = 0; i < d; ++i) {
      // Only the mask's alpha matters. At half coverage, 128, a channel of 200 becomes (200 * 128
      // + 127) / 255 = 100; at 0 the pixel turns fully transparent.
      uint32_t m = mask_row[i] >> 24;
      uint32_t s = source_row[i];
      uint32_t out = 0;
      // Premultiplied pixels stay premultiplied when every channel is
      // scaled by the same coverage. Divided by 255, rounded, so that full
      // coverage keeps a pixel exactly as it was (a shift by 8 would leave
      // the whole avatar slightly translucent).
      for (int shift = 0; shift < 32; shift += 8)
        out |= ((((s >> shift) & 0xFF) * m + 127) / 255) << shift;
      target_row[i] = out;
    }
  }
  // The pixels were written through raw pointers, so the bitmap has to be told that they changed.
  target.notifyPixelsChanged();
  return target;
}

namespace orvelle {

gfx::ImageSkia CreateRoundImage(const gfx::ImageSkia& image, const gfx::Size& size) {
  if (image.isNull())
    return gfx::ImageSkia();
  SkBitmap round = CreateRoundBitmap(*image.bitmap(), size);
  if (round.isNull())
    return gfx::ImageSkia();
  return gfx::ImageSkia::CreateFrom1xBitmap(round);
}

gfx::ImageSkia CreateScaledImage(const gfx::ImageSkia& image, const gfx::Size& size,
                                 bool cover) {
  if (image.empty())
    return gfx::ImageSkia();
  // The width is tried first and never exceeds the image's own, so a small picture that already
  // fits is not enlarged.
  int w = std::min(size.width(), image.width());
  // The product is formed in 64 bits, since two large sides multiplied could overflow an int.
  int h = static_cast<int>(static_cast<int64_t>(w) * image.height() / image.width());
  // For 400 x 200 into 100 x 100 the width gives 100 x 50. Without |cover| that fits and stays;
  // with it the height is too small, so the height leads and the result is 200 x 100, larger than
  // |size| and left uncropped.
  if ((cover && h < size.height()) || (!cover && h > size.height())) {
    h = size.height();
    w = static_cast<int>(static_cast<int64_t>(size.height()) * image.width() / image.height());
  }
  SkBitmap scaled = skia::ImageOperations::Resize(*image.bitmap(), kRoundResizeMethod, w, h);
  if (scaled.isNull())
    return gfx::ImageSkia();
  return gfx::ImageSkia::CreateFrom1xBitmap(scaled);
}

gfx::ImageSkia CreateImageWithShader(const gfx::ImageSkia& image) {
  if (image.empty())
    return gfx::ImageSkia();
  int s = std::min(image.width(), image.height());
  // Halving drops the remainder: a side of 5 gives a radius of 2.
  int r = s / 2;
  SkShader* shader = SkShader::CreateBitmapShader(*image.bitmap(), SkShader::kClamp_TileMode,
                                                  SkShader::kClamp_TileMode);
  SkMatrix offset;
  // Moves the picture so that its centred square lands on the canvas: 300 x 100 shifts left by
  // 100.
  offset.setTranslate(-(image.width() - s) / 2.0f, -(image.height() - s) / 2.0f);
  shader->setLocalMatrix(offset);
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setShader(shader);
  // The paint holds its own reference, so the one from creation is given up here.
  shader->unref();

  gfx::Canvas canvas(gfx::Size(s, s), 1.0f, false);
  canvas.DrawCircle(gfx::Point(r, r), r, paint);
  return gfx::ImageSkia(canvas.ExtractImageRep());
}

gfx::ImageSkia ResizeImage(const gfx::ImageSkia& image, const gfx::Rect& rect, gfx::Rect* out) {
  if (image.empty() || rect.width() == 0 || rect.height() == 0)
    return gfx::ImageSkia();
  double ex = static_cast<double>(image.width()) / rect.width();
  double ey = static_cast<double>(image.height()) / rect.height();
  gfx::Size size = rect.size();
  // The side with the larger ratio keeps the rectangle's length and the other follows. For 400 x
  // 200 into 100 x 100 the ratios are 4 and 2, so the height becomes 50. Equal ratios fill the
  // rectangle; small images are enlarged.
  if (ex > ey)
    size.set_height(static_cast<int>(std::ceil(image.height() / ex)));
  else if (ex < ey)
    size.set_width(static_cast<int>(std::ceil(image.width() / ey)));
  SkBitmap scaled =
      skia::ImageOperations::Resize(*image.bitmap(), kFitResizeMethod, size.width(), size.height());
  if (scaled.isNull())
    return gfx::ImageSkia();
  // |out| may be null and is written only on success. In the same example the image is placed 25
  // below the rectangle's top.
  if (out) {
    *out = gfx::Rect(rect.x() + (rect.width() - size.width()) / 2,
                     rect.y() + (rect.height() - size.height()) / 2, size.width(), size.height());
  }
  return gfx::ImageSkia::CreateFrom1xBitmap(scaled);
}

}  // namespace orvelle
