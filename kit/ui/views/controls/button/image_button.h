#ifndef UI_VIEWS_CONTROLS_BUTTON_IMAGE_BUTTON_H_
#define UI_VIEWS_CONTROLS_BUTTON_IMAGE_BUTTON_H_

#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/controls/button/custom_button.h"

namespace views {

// A button drawn from an image per state. A state without an image shows
// the normal one. A background (colour and image) is drawn under the state
// image and an overlay image over it, all at the image's position.
class ImageButton : public CustomButton {
 public:
  enum HorizontalAlignment { ALIGN_LEFT = 0, ALIGN_CENTER, ALIGN_RIGHT };
  enum VerticalAlignment { ALIGN_TOP = 0, ALIGN_MIDDLE, ALIGN_BOTTOM };

  static const char kViewClassName[];

  explicit ImageButton(ButtonListener* listener);
  ~ImageButton() override;

  const gfx::ImageSkia& GetImage(ButtonState state) const { return images_[state]; }
  // A null image clears the state's image.
  virtual void SetImage(ButtonState state, const gfx::ImageSkia* image);
  void SetImage(ButtonState state, const gfx::ImageSkia& image) { SetImage(state, &image); }

  // |mask|, when given, limits the background image to where the mask is
  // opaque.
  void SetBackground(SkColor color, const gfx::ImageSkia* image, const gfx::ImageSkia* mask);
  void SetOverlayImage(const gfx::ImageSkia* image);

  void SetImageAlignment(HorizontalAlignment h_align, VerticalAlignment v_align);
  // Replaces the images' size as the preferred size.
  void SetPreferredSize(const gfx::Size& preferred_size) { preferred_size_ = preferred_size; }

  // View:
  gfx::Size GetPreferredSize() override;
  const char* GetClassName() const override;

 protected:
  void OnPaint(gfx::Canvas* canvas) override;

  virtual gfx::ImageSkia GetImageToPaint();
  gfx::Point ComputeImagePaintPosition(const gfx::ImageSkia& image);

  gfx::ImageSkia images_[STATE_COUNT];
  gfx::ImageSkia background_image_;
  gfx::ImageSkia overlay_image_;

 private:
  SkColor background_color_ = SK_ColorTRANSPARENT;
  HorizontalAlignment h_alignment_ = ALIGN_LEFT;
  VerticalAlignment v_alignment_ = ALIGN_TOP;
  gfx::Size preferred_size_;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_BUTTON_IMAGE_BUTTON_H_
