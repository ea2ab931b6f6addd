/*
 * Sets the shared colours and primary font on the base combo box once, in the constructor, and
 * leaves its behaviour alone. The preferred size keeps the base width but takes a fixed height.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"

#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_styled_colors.h"

KessamoCombobox::KessamoCombobox(bool editable) : OrvelleComboboxEx(editable) {
  using namespace kessamo_styled;
  SetListBackgroundColor(kBackgroundColor);
  SetBorderColors(kBorderColor, kActiveBorderColor, kListBorderColor);
  SetTextColor(kTextColor, kActiveBorderColor);
  SetFont(kFontPrimary);
}

KessamoCombobox::~KessamoCombobox() = default;

gfx::Size KessamoCombobox::GetPreferredSize() {
  gfx::Size size = OrvelleComboboxEx::GetPreferredSize();
  size.set_height(kCtrlHeight);
  return size;
}
