/*
 * Gives every child the full bounds and builds its own preferred size from the largest child
 * sizes. Hidden children count too, as no loop checks visibility. A child's size change is passed
 * on as the view's own.
 */
#include "orvelle/orvelle/ui/controls/fill_layout_view.h"

#include <algorithm>

const char FillLayoutView::kViewClassName[] = "FillLayoutView";

FillLayoutView::FillLayoutView() = default;

FillLayoutView::~FillLayoutView() = default;

void FillLayoutView::Layout() {
  for (int i = 0; i < child_count(); ++i)
    child_at(i)->SetBounds(0, 0, width(), height());
  // Runs last, so the children lay out their own contents in the bounds just set.
  views::View::Layout();
}

gfx::Size FillLayoutView::GetPreferredSize() {
  gfx::Size size = views::View::GetPreferredSize();
  for (int i = 0; i < child_count(); ++i)
    size.SetToMax(child_at(i)->GetPreferredSize());
  return size;
}

int FillLayoutView::GetHeightForWidth(int width) {
  int height = 0;
  for (int i = 0; i < child_count(); ++i)
    height = std::max(height, child_at(i)->GetHeightForWidth(width));
  return height;
}

const char* FillLayoutView::GetClassName() const {
  return kViewClassName;
}

void FillLayoutView::ChildPreferredSizeChanged(views::View* child) {
  PreferredSizeChanged();
}
