/*
 * Checks how an image fills in missing scales, when it asks its source, and what the derived-image
 * operations return. Solid colours make the expected pixels easy to name, and a counting source
 * shows whether a representation was built or reused.
 */
#include "ui/gfx/image/image_skia.h"

#include <gtest/gtest.h>

#include "ui/gfx/image/image.h"
#include "ui/gfx/image/image_skia_operations.h"

namespace gfx {
namespace {

SkBitmap Solid(int w, int h, SkColor color) {
  SkBitmap bitmap;
  bitmap.allocN32Pixels(w, h);
  bitmap.eraseColor(color);
  return bitmap;
}

// Reports each request through a counter owned by the test, which must outlive the image. Green at
// scale 2 and red otherwise tell which scale a bitmap was made for.
class CountingSource : public ImageSkiaSource {
 public:
  explicit CountingSource(int* calls) : calls_(calls) {}
  ImageSkiaRep GetImageForScale(float scale) override {
    ++*calls_;
    return ImageSkiaRep(Solid(static_cast<int>(10 * scale), static_cast<int>(6 * scale),
                              scale == 2 ? SK_ColorGREEN : SK_ColorRED),
                        scale);
  }

 private:
  int* calls_;
};

TEST(ImageSkiaTest, MissingScaleIsMadeByResizing) {
  ImageSkia image = ImageSkia::CreateFrom1xBitmap(Solid(10, 6, SK_ColorBLUE));
  EXPECT_EQ(Size(10, 6), image.size());
  EXPECT_FALSE(image.HasRepresentation(2.0f));
  const ImageSkiaRep& rep = image.GetRepresentation(2.0f);
  EXPECT_EQ(2.0f, rep.scale());
  EXPECT_EQ(Size(20, 12), rep.pixel_size());
  // Pixel (10, 6) lies in the middle of the 20 x 12 result, away from edges where resampling could
  // matter.
  EXPECT_EQ(SK_ColorBLUE, rep.sk_bitmap().getColor(10, 6));
  EXPECT_TRUE(image.HasRepresentation(2.0f));
  // Copies share the new representation.
  ImageSkia copy = image;
  EXPECT_TRUE(copy.BackedBySameObjectAs(image));
  EXPECT_EQ(2u, copy.image_reps().size());
}

TEST(ImageSkiaTest, SourceIsAskedOncePerScaleAndThreadSafeImagesFreeze) {
  int calls = 0;
  ImageSkia image(new CountingSource(&calls), Size(10, 6));
  EXPECT_EQ(SK_ColorGREEN, image.GetRepresentation(2.0f).sk_bitmap().getColor(0, 0));
  // The second request for the same scale must be served from storage, so the counter stays at 1.
  image.GetRepresentation(2.0f);
  EXPECT_EQ(1, calls);
  EXPECT_FALSE(image.IsThreadSafe());
  image.MakeThreadSafe();
  // Scale 2 already exists, so freezing only has to build scale 1, the other default scale: one
  // more call.
  EXPECT_EQ(2, calls);
  EXPECT_TRUE(image.IsThreadSafe());
  // A frozen image answers other scales from what it holds.
  EXPECT_EQ(2.0f, image.GetRepresentation(3.0f).scale());
  EXPECT_EQ(2, calls);
}

TEST(ImageSkiaTest, EmptyImagesAndOperations) {
  ImageSkia empty;
  EXPECT_TRUE(empty.isNull());
  EXPECT_TRUE(empty.GetRepresentation(1.0f).is_null());
  EXPECT_EQ(nullptr, empty.bitmap());
  EXPECT_TRUE(ImageSkiaOperations::CreateResizedImage(
                  empty, skia::ImageOperations::RESIZE_GOOD, Size(5, 5))
                  .isNull());

  ImageSkia image = ImageSkia::CreateFrom1xBitmap(Solid(10, 6, SK_ColorRED));
  ImageSkia resized = ImageSkiaOperations::CreateResizedImage(
      image, skia::ImageOperations::RESIZE_LANCZOS2, Size(5, 3));
  EXPECT_EQ(Size(5, 3), resized.size());
  EXPECT_EQ(Size(5, 3), resized.GetRepresentation(1.0f).pixel_size());
  EXPECT_EQ(SK_ColorRED, resized.bitmap()->getColor(2, 1));

  ImageSkia faded = ImageSkiaOperations::CreateTransparentImage(image, 0.5);
  // Opaque alpha 255 times 0.5 is 127.5, which rounds to 128; the tolerance of 1 allows for
  // rounding.
  EXPECT_NEAR(128, static_cast<int>(SkColorGetA(faded.bitmap()->getColor(0, 0))), 1);

  // The rectangle reaches past the 10 x 6 image. Clipping leaves x 8 to 10 and y 4 to 6, hence 2 x
  // 2.
  ImageSkia part = ImageSkiaOperations::ExtractSubset(image, Rect(8, 4, 10, 10));
  EXPECT_EQ(Size(2, 2), part.size());

  // A round trip through PNG at 100 % has to keep the size.
  Image wrapped(image);
  std::vector<unsigned char> png = wrapped.As1xPNGBytes();
  Image back = Image::CreateFrom1xPNGBytes(png.data(), png.size());
  EXPECT_EQ(Size(10, 6), back.Size());
}

}  // namespace
}  // namespace gfx
