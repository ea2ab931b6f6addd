/*
 * Places a view's visible children one after another in a row or column, each filling the other
 * direction, and works out the size the host needs for them. A row uses the children's preferred
 * widths; a column asks each child for its height at the available width. Both preferred-size
 * methods settle on a child width and leave the adding up to GetPreferredSizeForChildWidth.
 */
#include "ui/views/layout/box_layout.h"

#include <algorithm>

#include "ui/views/view.h"

namespace views {

BoxLayout::BoxLayout(Orientation orientation, int inside_border_horizontal_spacing,
                     int inside_border_vertical_spacing, int between_child_spacing)
    : orientation_(orientation),
      inside_border_insets_(inside_border_vertical_spacing, inside_border_horizontal_spacing,
                            inside_border_vertical_spacing, inside_border_horizontal_spacing),
      between_child_spacing_(between_child_spacing) {}

void BoxLayout::Layout(View* host) {
  gfx::Rect child_area = host->GetContentsBounds();
  child_area.Inset(inside_border_insets_);
  const bool horizontal = orientation_ == kHorizontal;
  int padding = 0;
  if (spread_blank_space_) {
    int total = 0;
    int visible = 0;
    for (int i = 0; i < host->child_count(); ++i) {
      View* child = host->child_at(i);
      if (!child->visible())
        continue;
      total += horizontal ? child->GetPreferredSize().width()
                          : child->GetHeightForWidth(child_area.width());
      total += between_child_spacing_;
      ++visible;
    }
    if (visible > 0) {
      // The loop added a gap after each child, but the last one has none.
      total -= between_child_spacing_;
      int free = (horizontal ? child_area.width() : child_area.height()) - total;
      // Three children 50 wide with spacing 10 in an area 201 wide: total is 170, free is 31, and
      // each child grows by 10. The odd pixel stays blank at the end. When the children need more
      // than the area, the padding is 0.
      padding = std::max(0, free / visible);
    }
  }
  int x = child_area.x();
  int y = child_area.y();
  for (int i = 0; i < host->child_count(); ++i) {
    View* child = host->child_at(i);
    if (!child->visible())
      continue;
    gfx::Rect bounds(x, y, child_area.width(), child_area.height());
    if (horizontal) {
      int w = child->GetPreferredSize().width();
      bounds.set_width(w + padding);
      // Moves on by the unclipped width, so clipping a child below does not pull the next ones
      // back.
      x += w + between_child_spacing_ + padding;
    } else {
      int h = child->GetHeightForWidth(bounds.width());
      bounds.set_height(h + padding);
      y += h + between_child_spacing_ + padding;
    }
    // Children never reach outside the area.
    bounds.Intersect(child_area);
    child->SetBoundsRect(bounds);
  }
}

gfx::Size BoxLayout::GetPreferredSize(View* host) {
  // A vertical box is as wide as its widest child, each child then as high
  // as that width needs.
  int width = 0;
  // A row leaves the width at 0, which is fine because the row branch of the helper does not read
  // it.
  if (orientation_ == kVertical) {
    for (int i = 0; i < host->child_count(); ++i) {
      View* child = host->child_at(i);
      if (child->visible())
        width = std::max(width, child->GetPreferredSize().width());
    }
  }
  return GetPreferredSizeForChildWidth(host, width);
}

int BoxLayout::GetPreferredHeightForWidth(View* host, int width) {
  // Takes off the same insets that the helper adds back to its result. A width of 100 with host
  // insets of 4 and inside borders of 10 in total leaves 86 for the children.
  int child_width = width - host->GetInsets().width() - inside_border_insets_.width();
  return GetPreferredSizeForChildWidth(host, child_width).height();
}

gfx::Size BoxLayout::GetPreferredSizeForChildWidth(View* host, int child_area_width) {
  gfx::Rect bounds;
  // Ends one spacing past the last child, which the final maximum takes off again. With no visible
  // child and spacing 5 that gives -5, and the empty bounds' 0 wins.
  int position = 0;
  for (int i = 0; i < host->child_count(); ++i) {
    View* child = host->child_at(i);
    if (!child->visible())
      continue;
    gfx::Size size = child->GetPreferredSize();
    if (orientation_ == kHorizontal) {
      bounds.Union(gfx::Rect(position, 0, size.width(), size.height()));
      position += size.width() + between_child_spacing_;
    } else {
      // When the insets use up the whole given width, the child is measured at its own preferred
      // width instead.
      int height = child->GetHeightForWidth(child_area_width > 0 ? child_area_width
                                                                  : size.width());
      bounds.Union(gfx::Rect(0, position, size.width(), height));
      position += height + between_child_spacing_;
    }
  }
  // Zero-sized children still take their spacing.
  if (orientation_ == kHorizontal)
    bounds.set_width(std::max(bounds.width(), position - between_child_spacing_));
  else
    bounds.set_height(std::max(bounds.height(), position - between_child_spacing_));
  gfx::Insets insets = host->GetInsets();
  return gfx::Size(bounds.width() + insets.width() + inside_border_insets_.width(),
                   bounds.height() + insets.height() + inside_border_insets_.height());
}

}  // namespace views
