/*
 * Paints a button as a stack of background, state image and overlay that share one position. The
 * setters store images and schedule a repaint; OnPaint then takes the current state's image from
 * GetImageToPaint and its place from ComputeImagePaintPosition. Without a state image, the
 * background supplies size and position. Colour and mask are merged when the background is set, so
 * painting only draws finished images or a plain fill.
 */
#include "ui/views/controls/button/image_button.h"

#include "ui/gfx/canvas.h"
#include "ui/gfx/skia/SkPaint.h"

namespace views {
namespace {

// |color| under |image|, cut to the opaque part of |mask| when given.
gfx::ImageSkia ComposeBackground(SkColor color, const gfx::ImageSkia& image,
                                 const gfx::ImageSkia& mask) {
  // The mask gives the size only when there is no image; with neither, the result is a null image.
  gfx::Size size = !image.isNull() ? image.size() : mask.size();
  if (size.IsEmpty())
    return gfx::ImageSkia();
  gfx::Canvas canvas(size, 1.0f, false);
  canvas.DrawColor(color);
  if (!image.isNull())
    canvas.DrawImageInt(image, 0, 0);
  if (!mask.isNull()) {
    SkPaint paint;
    // kDstIn keeps what is already drawn, scaled by the mask's alpha: 0 clears a pixel, 255 leaves
    // it alone. The mask must therefore be drawn last.
    paint.setXfermodeMode(SkXfermode::kDstIn_Mode);
    canvas.DrawImageInt(mask, 0, 0, paint);
  }
  return gfx::ImageSkia(canvas.ExtractImageRep());
}

}  // namespace

const char ImageButton::kViewClassName[] = "ImageButton";

ImageButton::ImageButton(ButtonListener* listener) : CustomButton(listener) {}

ImageButton::~ImageButton() = default;

void ImageButton::SetImage(ButtonState state, const gfx::ImageSkia* image) {
  // Read before the assignment below, which may overwrite this very image. Only the normal image
  // feeds GetPreferredSize, so other states just repaint.
  gfx::Size old_size = GetImage(STATE_NORMAL).size();
  images_[state] = image ? *image : gfx::ImageSkia();
  if (state == STATE_NORMAL && images_[state].size() != old_size)
    PreferredSizeChanged();
  SchedulePaint();
}

void ImageButton::SetBackground(SkColor color, const gfx::ImageSkia* image,
                                const gfx::ImageSkia* mask) {
  background_color_ = color;
  if (image || mask)
    background_image_ = ComposeBackground(color, image ? *image : gfx::ImageSkia(),
                                          mask ? *mask : gfx::ImageSkia());
  else
    background_image_ = gfx::ImageSkia();
  SchedulePaint();
}

void ImageButton::SetOverlayImage(const gfx::ImageSkia* image) {
  overlay_image_ = image ? *image : gfx::ImageSkia();
  SchedulePaint();
}

void ImageButton::SetImageAlignment(HorizontalAlignment h_align, VerticalAlignment v_align) {
  h_alignment_ = h_align;
  v_alignment_ = v_align;
  SchedulePaint();
}

gfx::Size ImageButton::GetPreferredSize() {
  gfx::Size size = preferred_size_;
  // An explicit size with a zero side counts as unset. Insets are added in both cases: 20x10 with
  // 2 on each side gives 24x14.
  if (size.IsEmpty() && !images_[STATE_NORMAL].isNull())
    size = images_[STATE_NORMAL].size();
  gfx::Insets insets = GetInsets();
  size.Enlarge(insets.width(), insets.height());
  return size;
}

const char* ImageButton::GetClassName() const { return kViewClassName; }

void ImageButton::OnPaint(gfx::Canvas* canvas) {
  View::OnPaint(canvas);
  gfx::ImageSkia image = GetImageToPaint();
  gfx::Size image_size = !image.isNull() ? image.size() : background_image_.size();
  gfx::Point position = ComputeImagePaintPosition(image.isNull() ? background_image_ : image);
  // A composed background already holds the colour; filling here too would colour the parts its
  // mask cut away.
  if (background_image_.isNull() && SkColorGetA(background_color_) && !image_size.IsEmpty())
    canvas->FillRect(gfx::Rect(position, image_size), background_color_);
  if (!background_image_.isNull())
    canvas->DrawImageInt(background_image_, position.x(), position.y());
  if (!image.isNull())
    canvas->DrawImageInt(image, position.x(), position.y());
  if (!overlay_image_.isNull())
    canvas->DrawImageInt(overlay_image_, position.x(), position.y());
}

gfx::ImageSkia ImageButton::GetImageToPaint() {
  const gfx::ImageSkia& image = images_[state()];
  return !image.isNull() ? image : images_[STATE_NORMAL];
}

gfx::Point ImageButton::ComputeImagePaintPosition(const gfx::ImageSkia& image) {
  // In an area 100 wide, a 40 wide image starts at 30 when centred and at 60 when right-aligned. A
  // larger image gets a negative offset and overhangs.
  gfx::Rect rect = GetContentsBounds();
  int x = rect.x();
  if (h_alignment_ == ALIGN_CENTER)
    x += (rect.width() - image.width()) / 2;
  else if (h_alignment_ == ALIGN_RIGHT)
    x = rect.right() - image.width();
  int y = rect.y();
  if (v_alignment_ == ALIGN_MIDDLE)
    y += (rect.height() - image.height()) / 2;
  else if (v_alignment_ == ALIGN_BOTTOM)
    y = rect.bottom() - image.height();
  return gfx::Point(x, y);
}

}  // namespace views
