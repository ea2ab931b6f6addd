/*
 * Applies the shared input palette to the native edit. Both constructors end in ApplyStyle, so an
 * edit with a side view looks the same as one without.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"

#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_styled_colors.h"

KessamoNativeEditView::KessamoNativeEditView() {
  ApplyStyle();
}

KessamoNativeEditView::KessamoNativeEditView(views::View* side_view, int side_position)
    : TarkamiNativeEditView(side_view, side_position) {
  ApplyStyle();
}

KessamoNativeEditView::~KessamoNativeEditView() = default;

gfx::Size KessamoNativeEditView::GetPreferredSize() {
  gfx::Size size = TarkamiNativeEditView::GetPreferredSize();
  // Only the height is fixed; the width stays what the base class computes.
  size.set_height(kCtrlHeight);
  return size;
}

void KessamoNativeEditView::ApplyStyle() {
  using namespace kessamo_styled;
  SetBackgroundColor(kBackgroundColor);
  SetBorderColor(kBorderColor, kActiveBorderColor);
  SetTextColor(kInputTextColor);
  SetFont(kFontPrimary);
  SetPlaceholderColor(kPlaceholderColor);
  // The same inset on the left and the right.
  SetHorizontalInsets(kHorizontalInset, kHorizontalInset);
}
