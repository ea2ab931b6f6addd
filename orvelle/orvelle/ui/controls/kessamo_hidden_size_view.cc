/*
 * Chooses, on each size query, between the usual View answer and hidden_size_ by looking at
 * visible(). SetHiddenSize and child size changes both reach the parent through
 * PreferredSizeChanged.
 */
#include "orvelle/orvelle/ui/controls/kessamo_hidden_size_view.h"

const char KessamoHiddenSizeView::kViewClassName[] = "KessamoHiddenSizeView";

KessamoHiddenSizeView::KessamoHiddenSizeView() = default;

KessamoHiddenSizeView::~KessamoHiddenSizeView() = default;

void KessamoHiddenSizeView::SetHiddenSize(const gfx::Size& size) {
  if (size == hidden_size_)
    return;
  hidden_size_ = size;
  // While shown, hidden_size_ plays no part in the answer, so the parent need not be told.
  if (!visible())
    PreferredSizeChanged();
}

gfx::Size KessamoHiddenSizeView::GetPreferredSize() {
  return visible() ? views::View::GetPreferredSize() : hidden_size_;
}

int KessamoHiddenSizeView::GetHeightForWidth(int width) {
  return visible() ? views::View::GetHeightForWidth(width) : hidden_size_.height();
}

const char* KessamoHiddenSizeView::GetClassName() const {
  return kViewClassName;
}

void KessamoHiddenSizeView::ChildPreferredSizeChanged(views::View* child) {
  PreferredSizeChanged();
}
