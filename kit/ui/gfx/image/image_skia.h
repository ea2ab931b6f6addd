#ifndef UI_GFX_IMAGE_IMAGE_SKIA_H_
#define UI_GFX_IMAGE_IMAGE_SKIA_H_

#include <list>
#include <memory>
#include <vector>

#include "ui/gfx/image/image_skia_rep.h"
#include "ui/gfx/image/image_skia_source.h"
#include "ui/gfx/size.h"

namespace gfx {

// An image with representations at several scales (100 % and 200 %), each a
// bitmap. Copies are cheap and share their storage. A scale that has no
// representation is taken from the image's source or, without a source, made
// by resizing the nearest one.
//
// Use an image on one thread, or call MakeThreadSafe() first: it builds every
// supported scale and freezes the image, after which any thread may read it.
class ImageSkia {
 public:
  ImageSkia();
  // Takes ownership of |source|; |size| is the image's DIP size.
  ImageSkia(ImageSkiaSource* source, const Size& size);
  ImageSkia(ImageSkiaSource* source, float scale);
  explicit ImageSkia(const ImageSkiaRep& rep);
  ImageSkia(const ImageSkia& other);
  ImageSkia& operator=(const ImageSkia& other);
  ~ImageSkia();

  // The scales representations are built for (1 and 2 unless changed).
  static void SetSupportedScales(const std::vector<float>& scales);
  static const std::vector<float>& GetSupportedScales();
  static float GetMaxSupportedScale();

  static ImageSkia CreateFrom1xBitmap(const SkBitmap& bitmap);

  ImageSkia DeepCopy() const;
  bool BackedBySameObjectAs(const ImageSkia& other) const;

  void AddRepresentation(const ImageSkiaRep& rep);
  void RemoveRepresentation(float scale);
  bool HasRepresentation(float scale) const;
  // The representation for |scale| (exact, from the source, or resized);
  // a null rep for an empty image.
  const ImageSkiaRep& GetRepresentation(float scale) const;
  std::vector<ImageSkiaRep> image_reps() const;

  void SetReadOnly();
  void MakeThreadSafe();
  bool IsThreadSafe() const;

  bool isNull() const { return storage_ == nullptr; }
  bool empty() const { return isNull() || size().IsEmpty(); }
  int width() const { return size().width(); }
  int height() const { return size().height(); }
  Size size() const;

  // The 100 % bitmap (made on demand); null for an empty image.
  const SkBitmap* bitmap() const;

 private:
  struct Storage;

  void Init(const ImageSkiaRep& rep);

  std::shared_ptr<Storage> storage_;
};

}  // namespace gfx

#endif  // UI_GFX_IMAGE_IMAGE_SKIA_H_
