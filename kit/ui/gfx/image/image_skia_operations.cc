/*
 * Builds derived images lazily: each factory wraps its input in a source, and pixels are made when
 * a representation for a scale is asked for. A source holds its own ImageSkia copy, which shares
 * storage with the input, so the caller's object may go away first. The requested scale is passed
 * down to that copy, and the bitmap that comes back is resized, faded or cropped.
 */
#include "ui/gfx/image/image_skia_operations.h"

#include <algorithm>
#include <cmath>

namespace gfx {
namespace {

class ResizeSource : public ImageSkiaSource {
 public:
  ResizeSource(const ImageSkia& source, skia::ImageOperations::ResizeMethod method,
               const Size& size)
      : source_(source), method_(method), size_(size) {}

  ImageSkiaRep GetImageForScale(float scale) override {
    const ImageSkiaRep& rep = source_.GetRepresentation(scale);
    if (rep.is_null())
      return ImageSkiaRep();
    // The pixel size comes from the DIP target and not from the rep, so a rep of another scale
    // still ends up right. 5 DIP at scale 1.5 is 7.5, rounded to 8 pixels.
    int w = static_cast<int>(std::lround(size_.width() * scale));
    int h = static_cast<int>(std::lround(size_.height() * scale));
    if (rep.pixel_width() == w && rep.pixel_height() == h)
      return ImageSkiaRep(rep.sk_bitmap(), scale);
    return ImageSkiaRep(
        skia::ImageOperations::Resize(rep.sk_bitmap(), method_, w, h), scale);
  }

 private:
  ImageSkia source_;
  skia::ImageOperations::ResizeMethod method_;
  Size size_;
};

class TransparentSource : public ImageSkiaSource {
 public:
  TransparentSource(const ImageSkia& image, double alpha)
      : image_(image), alpha_(alpha) {}

  ImageSkiaRep GetImageForScale(float scale) override {
    const ImageSkiaRep& rep = image_.GetRepresentation(scale);
    // The rep's bitmap belongs to storage that image copies share, so the fade has to work on
    // pixels of its own.
    SkBitmap copy;
    if (!rep.sk_bitmap().deepCopyTo(&copy))
      return ImageSkiaRep();
    for (int y = 0; y < copy.height(); ++y) {
      uint32_t* row = copy.getAddr32(0, y);
      for (int x = 0; x < copy.width(); ++x) {
        uint32_t p = row[x];
        auto mul = [this](uint32_t v) {
          return static_cast<uint32_t>(std::lround(v * alpha_));
        };
        // Pixels are premultiplied, so the colour channels must shrink along with alpha. With
        // alpha_ 0.5 a channel of 255 becomes 128; a factor above 1 could spill into the
        // neighbouring byte.
        row[x] = (mul(p >> 24) << 24) | (mul((p >> 16) & 0xFF) << 16) |
                 (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
      }
    }
    copy.notifyPixelsChanged();
    // Nothing was resized, so the result keeps the scale the rep really has, which may differ from
    // the requested one.
    return ImageSkiaRep(copy, rep.scale());
  }

 private:
  ImageSkia image_;
  double alpha_;
};

class SubsetSource : public ImageSkiaSource {
 public:
  SubsetSource(const ImageSkia& image, const Rect& bounds)
      : image_(image), bounds_(bounds) {}

  ImageSkiaRep GetImageForScale(float scale) override {
    const ImageSkiaRep& rep = image_.GetRepresentation(scale);
    // Rounds outwards to keep partly covered edge pixels: x 3 and width 3 at scale 1.5 span 4.5 to
    // 9 and become 4 to 9. The intersection then trims anything beyond the bitmap.
    Rect px = ScaleToEnclosingRect(bounds_, rep.scale());
    px.Intersect(Rect(rep.pixel_size()));
    SkBitmap subset;
    if (!rep.sk_bitmap().extractSubset(&subset, px.x(), px.y(), px.width(), px.height()))
      return ImageSkiaRep();
    return ImageSkiaRep(subset, rep.scale());
  }

 private:
  ImageSkia image_;
  Rect bounds_;
};

}  // namespace

ImageSkia ImageSkiaOperations::CreateResizedImage(
    const ImageSkia& source, skia::ImageOperations::ResizeMethod method,
    const Size& target_dip_size) {
  if (source.isNull() || target_dip_size.IsEmpty())
    return ImageSkia();
  return ImageSkia(new ResizeSource(source, method, target_dip_size), target_dip_size);
}

ImageSkia ImageSkiaOperations::CreateTransparentImage(const ImageSkia& image,
                                                      double alpha) {
  if (image.isNull())
    return ImageSkia();
  return ImageSkia(new TransparentSource(image, std::clamp(alpha, 0.0, 1.0)),
                   image.size());
}

ImageSkia ImageSkiaOperations::ExtractSubset(const ImageSkia& image,
                                             const Rect& subset_bounds) {
  // Clipping before the source is made keeps the image's DIP size equal to the area the source
  // crops.
  Rect clipped = IntersectRects(subset_bounds, Rect(image.size()));
  if (image.isNull() || clipped.IsEmpty())
    return ImageSkia();
  return ImageSkia(new SubsetSource(image, clipped), clipped.size());
}

}  // namespace gfx
