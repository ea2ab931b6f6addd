/*
 * Gives the host's first child the whole contents area and derives the host's preferred size from
 * that child plus the host's insets; other children are not touched.
 */
#include "ui/views/layout/fill_layout.h"

#include "ui/views/view.h"

namespace views {

void FillLayout::Layout(View* host) {
  if (!host->has_children())
    return;
  host->child_at(0)->SetBoundsRect(host->GetContentsBounds());
}

gfx::Size FillLayout::GetPreferredSize(View* host) {
  if (!host->has_children())
    return gfx::Size();
  gfx::Size size = host->child_at(0)->GetPreferredSize();
  gfx::Insets insets = host->GetInsets();
  return gfx::Size(size.width() + insets.width(), size.height() + insets.height());
}

int FillLayout::GetPreferredHeightForWidth(View* host, int width) {
  if (!host->has_children())
    return 0;
  gfx::Insets insets = host->GetInsets();
  // The child is asked about the width left inside the insets.
  return host->child_at(0)->GetHeightForWidth(width - insets.width()) + insets.height();
}

}  // namespace views
