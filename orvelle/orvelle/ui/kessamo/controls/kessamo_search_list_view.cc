/*
 * Applies the shared input palette to the search list once, in the constructor, and fixes the
 * height to that of the other controls.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_search_list_view.h"

#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_styled_colors.h"

KessamoSearchListView::KessamoSearchListView(TarkamiSearchListViewDelegate* delegate,
                                             views::View* side_view, int side_position)
    : TarkamiSearchListView(delegate, side_view, side_position) {
  using namespace kessamo_styled;
  SetBackgroundColor(kBackgroundColor);
  // Takes a third colour, for the list, besides the normal and active border colours.
  SetBorderColors(kBorderColor, kActiveBorderColor, kListBorderColor);
  SetTextColor(kInputTextColor);
  SetFont(kFontPrimary);
  SetPlaceholderColor(kPlaceholderColor);
  SetHorizontalInsets(kHorizontalInset, kHorizontalInset);
}

KessamoSearchListView::~KessamoSearchListView() = default;

gfx::Size KessamoSearchListView::GetPreferredSize() {
  gfx::Size size = TarkamiSearchListView::GetPreferredSize();
  // The width stays the base class's answer.
  size.set_height(kCtrlHeight);
  return size;
}
