/*
 * Works out the size, placement and outline of a bubble with an optional arrow, and paints it.
 * GetBounds grows the contents by the insets, asks for the arrow's offset at that size and places
 * the result against the anchor. Painting runs the other way: from the view's bounds it takes off
 * the arrow's room and traces box and arrow as one path. The background fills that path and the
 * border strokes it, so the two match as long as both use BuildOutline.
 */
#include "ui/views/bubble/bubble_border.h"

#include <algorithm>

#include "ui/gfx/canvas.h"
#include "ui/gfx/skia/SkPaint.h"
#include "ui/gfx/skia/SkPath.h"
#include "ui/views/view.h"

namespace views {

BubbleBorder::BubbleBorder(Arrow arrow, Shadow shadow, SkColor color)
    : arrow_(arrow), shadow_(shadow), background_color_(color) {}

BubbleBorder::~BubbleBorder() = default;

int BubbleBorder::GetArrowThickness() const {
  return has_arrow(arrow_) && arrow_paint_type_ != PAINT_NONE ? kArrowHeight : 0;
}

// The arrow's room is added to the stroke on its own side only: a top arrow gives a top inset of 1
// + 8 = 9 and 1 elsewhere.
gfx::Insets BubbleBorder::GetInsets() const {
  int top = kStroke, left = kStroke, bottom = kStroke, right = kStroke;
  const int arrow = GetArrowThickness();
  if (is_arrow_on_horizontal(arrow_))
    (is_arrow_on_top(arrow_) ? top : bottom) += arrow;
  else if (has_arrow(arrow_))
    (is_arrow_on_left(arrow_) ? left : right) += arrow;
  return gfx::Insets(top, left, bottom, right);
}

gfx::Size BubbleBorder::GetMinimumSize() const {
  return GetSizeForContentsSize(gfx::Size());
}

gfx::Size BubbleBorder::GetSizeForContentsSize(const gfx::Size& contents_size) const {
  const gfx::Insets insets = GetInsets();
  gfx::Size size(contents_size.width() + insets.width(),
                 contents_size.height() + insets.height());
  if (GetArrowThickness() == 0)
    return size;
  // The edge with the arrow is long enough for the arrow away from both
  // corners.
  const int min_edge = 2 * kMinArrowOffset;
  if (is_arrow_on_horizontal(arrow_))
    size.set_width(std::max(size.width(), min_edge));
  else
    size.set_height(std::max(size.height(), min_edge));
  return size;
}

int BubbleBorder::GetArrowOffset(const gfx::Size& border_size) const {
  const int edge = is_arrow_on_horizontal(arrow_) ? border_size.width() : border_size.height();
  // An explicit offset overrides the centre, which lets a centred arrow slide along its edge.
  if (is_arrow_at_center(arrow_) && arrow_offset_ == 0)
    return edge / 2;
  // Too short for both margins: use the middle, since std::clamp needs its lower bound not to
  // exceed the upper one.
  if (edge < 2 * kMinArrowOffset)
    return edge / 2;
  const int offset = arrow_offset_ ? arrow_offset_ : kMinArrowOffset;
  // On an edge of 40 the range is 13 to 27, so an offset of 30 becomes 27.
  return std::clamp(offset, kMinArrowOffset, edge - kMinArrowOffset);
}

gfx::Rect BubbleBorder::GetBounds(const gfx::Rect& anchor_rect,
                                  const gfx::Size& contents_size) const {
  const gfx::Size size = GetSizeForContentsSize(contents_size);
  // For arrows at the right or bottom end, the offset is measured back from that end.
  const int offset = GetArrowOffset(size);
  const bool mid_anchor = alignment_ == ALIGN_ARROW_TO_MID_ANCHOR;
  const gfx::Rect& a = anchor_rect;
  int x = a.x(), y = a.y();
  if (is_arrow_on_horizontal(arrow_)) {
    if (is_arrow_at_center(arrow_))
      x = a.x() + a.width() / 2 - offset;
    else if (is_arrow_on_left(arrow_))
      x = mid_anchor ? a.x() + a.width() / 2 - offset : a.x();
    else
      x = mid_anchor ? a.x() + a.width() / 2 + offset - size.width() : a.right() - size.width();
    y = is_arrow_on_top(arrow_) ? a.bottom() : a.y() - size.height();
  } else if (has_arrow(arrow_)) {
    x = is_arrow_on_left(arrow_) ? a.right() : a.x() - size.width();
    if (is_arrow_at_center(arrow_))
      y = a.y() + a.height() / 2 - offset;
    else if (is_arrow_on_top(arrow_))
      y = mid_anchor ? a.y() + a.height() / 2 - offset : a.y();
    else
      y = mid_anchor ? a.y() + a.height() / 2 + offset - size.height()
                     : a.bottom() - size.height();
  } else {
    x = a.x() + (a.width() - size.width()) / 2;
    y = arrow_ == NONE ? a.bottom() : a.y() + (a.height() - size.height()) / 2;
  }
  return gfx::Rect(x, y, size.width(), size.height());
}

// Takes off the arrow's room but not the stroke, so the edge line lies inside this box.
gfx::Rect BubbleBorder::GetContentBounds(const gfx::Rect& bounds) const {
  gfx::Rect box = bounds;
  const int arrow = GetArrowThickness();
  if (is_arrow_on_horizontal(arrow_))
    box.Inset(0, is_arrow_on_top(arrow_) ? arrow : 0, 0, is_arrow_on_top(arrow_) ? 0 : arrow);
  else if (has_arrow(arrow_))
    box.Inset(is_arrow_on_left(arrow_) ? arrow : 0, 0, is_arrow_on_left(arrow_) ? 0 : arrow, 0);
  return box;
}

void BubbleBorder::BuildOutline(const gfx::Rect& bounds, SkPath* path) const {
  const gfx::Rect box = GetContentBounds(bounds);
  // Half-pixel edges keep the one-pixel line crisp.
  const float l = box.x() + 0.5f, t = box.y() + 0.5f;
  const float r = box.right() - 0.5f, b = box.bottom() - 0.5f;
  // A transparent arrow still shrinks the box above but adds no points to the path.
  const bool arrow = arrow_paint_type_ == PAINT_NORMAL && GetArrowThickness() > 0;
  const int offset = GetArrowOffset(bounds.size());
  const float half = kArrowWidth / 2.0f, depth = static_cast<float>(kArrowHeight);
  const bool horizontal = is_arrow_on_horizontal(arrow_);
  // Tells from which end the offset counts, matching GetBounds, so that the tip lands where the
  // placement aimed it.
  const bool from_start = is_arrow_at_center(arrow_) ||
                          (horizontal ? is_arrow_on_left(arrow_) : is_arrow_on_top(arrow_));
  const float along = horizontal ? (from_start ? bounds.x() + offset : bounds.right() - offset)
                                 : (from_start ? bounds.y() + offset : bounds.bottom() - offset);

  // Clockwise from the top-left corner, with the arrow on its edge.
  path->moveTo(l, t);
  // For a 52x40 bubble with a top-left arrow, the top line is at y 8.5 and the arrow runs from x 5
  // through its tip at (13, 0.5) to x 21.
  if (arrow && horizontal && is_arrow_on_top(arrow_)) {
    path->lineTo(along - half, t);
    path->lineTo(along, t - depth);
    path->lineTo(along + half, t);
  }
  path->lineTo(r, t);
  if (arrow && !horizontal && !is_arrow_on_left(arrow_)) {
    path->lineTo(r, along - half);
    path->lineTo(r + depth, along);
    path->lineTo(r, along + half);
  }
  path->lineTo(r, b);
  if (arrow && horizontal && !is_arrow_on_top(arrow_)) {
    // The path runs right to left here, so the arrow's far corner comes first; the left edge is
    // likewise walked upwards.
    path->lineTo(along + half, b);
    path->lineTo(along, b + depth);
    path->lineTo(along - half, b);
  }
  path->lineTo(l, b);
  if (arrow && !horizontal && is_arrow_on_left(arrow_)) {
    path->lineTo(l, along + half);
    path->lineTo(l - depth, along);
    path->lineTo(l, along - half);
  }
  path->close();
}

void BubbleBorder::Paint(const View& view, gfx::Canvas* canvas) {
  if (SkColorGetA(border_color_) == 0)
    return;
  SkPath path;
  BuildOutline(view.GetLocalBounds(), &path);
  SkPaint paint;
  paint.setStyle(SkPaint::kStroke_Style);
  paint.setStrokeWidth(kStroke);
  paint.setAntiAlias(true);
  paint.setColor(border_color_);
  canvas->DrawPath(path, paint);
}

void BubbleBackground::Paint(gfx::Canvas* canvas, View* view) const {
  SkPath path;
  // The border is not owned and must outlive this background. Its outline and colour are read at
  // each paint, so later changes to the border show at the next one.
  border_->BuildOutline(view->GetLocalBounds(), &path);
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(border_->background_color());
  canvas->DrawPath(path, paint);
}

}  // namespace views
