/*
 * Gives a text field the program's colours, font and insets when it joins a parent; the
 * constructors only choose the base class's layout and set the controller. With no leading view
 * the base gets kSideNone, so a null |leading_view| is allowed.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_textfield_view.h"

#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_styled_colors.h"

KessamoTextfieldView::KessamoTextfieldView(views::TextfieldController* controller,
                                           views::View* leading_view,
                                           views::Textfield::StyleFlags style)
    : OrvelleTextfieldView(leading_view, leading_view ? kSideLeft : kSideNone, style) {
  SetController(controller);
}

KessamoTextfieldView::KessamoTextfieldView(views::TextfieldController* controller)
    : OrvelleTextfieldView(views::Textfield::STYLE_DEFAULT) {
  SetController(controller);
}

KessamoTextfieldView::~KessamoTextfieldView() = default;

void KessamoTextfieldView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // Notices about other views can arrive here too, so the look is set only for this view's own
  // arrival, not for removals.
  if (details.is_add && details.child == this) {
    using namespace kessamo_styled;
    SetBackgroundColor(kBackgroundColor);
    SetBorderColors(kBorderColor, kActiveBorderColor);
    SetFont(kFontPrimary);
    SetHorizontalInsets(kHorizontalInset, kHorizontalInset);
    SetTextColor(kInputTextColor);
    SetPlaceholderColor(kPlaceholderColor);
  }
  // Outside the test above, as the base class needs every notice, removals included.
  OrvelleTextfieldView::ViewHierarchyChanged(details);
}
