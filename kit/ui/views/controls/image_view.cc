/*
 * Places one image inside the view's contents and draws it, scaled if a size was set. GetImageSize
 * decides between the set size and the image's own, and both the preferred size and GetImageBounds
 * build on it, so measuring and painting agree. Setters that can change that size announce it to
 * the layout, while alignment only needs a repaint.
 */
#include "ui/views/controls/image_view.h"

#include "ui/gfx/canvas.h"

namespace views {
namespace {

// With 100 available and 40 used the offsets are 0, 30 and 60. If more is used than available,
// CENTER and TRAILING turn negative and the image overhangs.
int AlignedOffset(ImageView::Alignment alignment, int available, int used) {
  switch (alignment) {
    case ImageView::LEADING:
      return 0;
    case ImageView::CENTER:
      return (available - used) / 2;
    case ImageView::TRAILING:
      return available - used;
  }
  return 0;
}

}  // namespace

const char ImageView::kViewClassName[] = "ImageView";

ImageView::ImageView() = default;

ImageView::~ImageView() = default;

void ImageView::SetImage(const gfx::ImageSkia& image) {
  // Setting the same shared image again costs neither layout nor repaint.
  if (image.BackedBySameObjectAs(image_))
    return;
  gfx::Size old_size = GetImageSize();
  image_ = image;
  // With a set size this never differs, so images can be swapped without a new layout.
  if (GetImageSize() != old_size)
    PreferredSizeChanged();
  SchedulePaint();
}

void ImageView::SetImage(const gfx::ImageSkia* image) {
  SetImage(image ? *image : gfx::ImageSkia());
}

void ImageView::SetImageSize(const gfx::Size& image_size) {
  // A separate flag lets an empty size count as set; nothing is drawn then.
  image_size_set_ = true;
  image_size_ = image_size;
  PreferredSizeChanged();
}

void ImageView::ResetImageSize() {
  image_size_set_ = false;
  PreferredSizeChanged();
}

gfx::Size ImageView::GetImageSize() const {
  return image_size_set_ ? image_size_ : image_.size();
}

gfx::Rect ImageView::GetImageBounds() const {
  gfx::Rect contents = GetContentsBounds();
  gfx::Size size = GetImageSize();
  return gfx::Rect(contents.x() + AlignedOffset(horizontal_alignment_, contents.width(), size.width()),
                   contents.y() + AlignedOffset(vertical_alignment_, contents.height(), size.height()),
                   size.width(), size.height());
}

void ImageView::SetHorizontalAlignment(Alignment alignment) {
  horizontal_alignment_ = alignment;
  SchedulePaint();
}

void ImageView::SetVerticalAlignment(Alignment alignment) {
  vertical_alignment_ = alignment;
  SchedulePaint();
}

gfx::Size ImageView::GetPreferredSize() {
  gfx::Size size = GetImageSize();
  gfx::Insets insets = GetInsets();
  size.Enlarge(insets.width(), insets.height());
  return size;
}

const char* ImageView::GetClassName() const { return kViewClassName; }

bool ImageView::HitTestRect(const gfx::Rect& rect) const {
  // Failing the hit test sends events to the view beneath, as LabelButton needs for its image.
  return interactive_ && View::HitTestRect(rect);
}

bool ImageView::GetTooltipText(const gfx::Point& p, base::string16* tooltip) const {
  if (tooltip_text_.empty())
    return false;
  *tooltip = tooltip_text_;
  return true;
}

void ImageView::OnPaint(gfx::Canvas* canvas) {
  View::OnPaint(canvas);
  if (image_.empty())
    return;
  gfx::Rect bounds = GetImageBounds();
  if (bounds.IsEmpty())
    return;
  // At natural size the image is drawn without scaling; otherwise the whole image is stretched to
  // the bounds, with filtering.
  if (bounds.size() == image_.size()) {
    canvas->DrawImageInt(image_, bounds.x(), bounds.y());
    return;
  }
  canvas->DrawImageInt(image_, 0, 0, image_.width(), image_.height(), bounds.x(),
                       bounds.y(), bounds.width(), bounds.height(), true);
}

}  // namespace views
