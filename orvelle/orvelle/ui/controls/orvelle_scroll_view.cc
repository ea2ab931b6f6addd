/*
 * Pairs a content view with the scroll view it creates for itself. The content view passes itself
 * as owner, and the scroll view adopts it as contents when added to a parent. Layout then sizes
 * the content from the scroll view's area and the chosen scroll direction.
 */
#include "orvelle/orvelle/ui/controls/orvelle_scroll_view.h"

#include <algorithm>

#include "base/logging.h"
#include "orvelle/orvelle/ui/controls/orvelle_scroll_bar.h"

// OrvelleScrollView -------------------------------------------------------

const char OrvelleScrollView::kViewClassName[] = "OrvelleScrollView";

OrvelleScrollView::OrvelleScrollView(views::View* owner) : owner_(owner) {
  SetHorizontalScrollBar(new OrvelleScrollBar(true));
  SetVerticalScrollBar(new OrvelleScrollBar(false));
}

OrvelleScrollView::~OrvelleScrollView() = default;

const char* OrvelleScrollView::GetClassName() const {
  return kViewClassName;
}

// Takes the focus but returns false, so the press is not claimed here.
bool OrvelleScrollView::OnMousePressed(const ui::MouseEvent& event) {
  RequestFocus();
  return false;
}

// The contents check keeps a second insertion from setting the same view again.
void OrvelleScrollView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (details.is_add && details.child == this && owner_ && contents() != owner_)
    SetContents(owner_);
}

// OrvelleViewWithScrollbar ------------------------------------------------

const char OrvelleViewWithScrollbar::kViewClassName[] = "OrvelleViewWithScrollbar";

OrvelleViewWithScrollbar::OrvelleViewWithScrollbar(int scroll_type)
    : scroll_type_(scroll_type), scroll_view_(new OrvelleScrollView(this)) {
  switch (scroll_type) {
    case kVertical:
      scroll_view_->set_hide_horizontal_scrollbar(true);
      suppress_horizontal_bar_ = true;
      break;
    case kBoth:
      // Sends Layout to its first branch, where the preferred size rules in both directions.
      fit_to_scroll_view_ = false;
      break;
    default:
      break;
  }
}

OrvelleViewWithScrollbar::~OrvelleViewWithScrollbar() = default;

void OrvelleViewWithScrollbar::Layout() {
  gfx::Rect r = scroll_view_->GetContentsBounds();
  if (!fit_to_scroll_view_) {
    SizeToPreferredSize();
  } else if (scroll_type_ == kVertical) {
    int bar_width = scroll_view_->GetScrollBarWidth();
    // Measured at the narrower width, as if the bar were showing. In a 300 by 200 area with a 10
    // pixel bar, a height of 500 gives width 290, and 150 gives 300.
    int height = GetHeightForWidth(r.width() - bar_width);
    int width = r.height() < height ? r.width() - bar_width : r.width();
    SetSize(gfx::Size(std::max(0, width), std::max(0, height)));
  } else if (scroll_type_ == kHorizontal) {
    gfx::Size preferred = GetPreferredSize();
    // Gives up the bar's height only when the content is wider than the area.
    int height = r.width() < preferred.width() && !suppress_horizontal_bar_
                     ? r.height() - scroll_view_->GetScrollBarHeight()
                     : r.height();
    SetSize(gfx::Size(preferred.width(), std::max(0, height)));
  } else {
    DCHECK(false);
  }
  views::View::Layout();
}

const char* OrvelleViewWithScrollbar::GetClassName() const {
  return kViewClassName;
}
