/*
 * Puts a title label and a close button into one grid row and gives the label the theme's title
 * colour. ApplyThemeColor sets that colour when the bar is added to a parent that is already in a
 * widget, and again when the theme changes. A click on the button comes back through
 * ButtonPressed, which closes the widget the bar sits in.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_frame_title_bar.h"

#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/controls/button/image_button.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr int kPadding = 12;
// The theme colour of window titles.
constexpr int kTitleThemeColor = 4;

}  // namespace

KessamoFrameTitleBar::KessamoFrameTitleBar(const base::string16& title)
    : title_(new OrvelleLabel(title)), close_button_(new views::ImageButton(this)) {
  ApplyLabelStyleNormalDark(title_);
  close_button_->SetImage(views::CustomButton::STATE_NORMAL,
                          GetImageSkiaNamed(IDR_STYLED_CLOSE));
  close_button_->SetImage(views::CustomButton::STATE_HOVERED,
                          GetImageSkiaNamed(IDR_STYLED_CLOSE_HOVER));
  close_button_->SetImage(views::CustomButton::STATE_PRESSED,
                          GetImageSkiaNamed(IDR_STYLED_CLOSE_HOVER));
  close_button_->SetTooltipText(GetLocalizedString(IDS_TITLEBAR_CLOSE));

  using views::GridLayout;
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddPaddingColumn(0, kPadding);
  columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  // This empty column is the only one with a resize weight, so it takes the spare width and pushes
  // the close button to the right edge.
  columns->AddPaddingColumn(1, 0);
  columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, kPadding);
  layout->AddPaddingRow(0, kPadding);
  layout->StartRow(0, 0);
  layout->AddView(title_);
  layout->AddView(close_button_);
  layout->AddPaddingRow(0, kPadding);
}

KessamoFrameTitleBar::~KessamoFrameTitleBar() = default;

void KessamoFrameTitleBar::SetTitle(const base::string16& title) {
  title_->SetText(title);
  // The title column follows the label's preferred width, so a new text needs a new layout.
  InvalidateLayout();
}

void KessamoFrameTitleBar::ButtonPressed(views::Button* sender, const ui::Event& event) {
  // Outside a window GetWidget() is null, and the click does nothing.
  if (sender == close_button_ && GetWidget())
    GetWidget()->Close();
}

void KessamoFrameTitleBar::OnThemeChanged() {
  ApplyThemeColor();
}

void KessamoFrameTitleBar::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // The notice also comes for other views of the tree, so only the bar's own adding counts here.
  if (details.is_add && details.child == this && GetWidget())
    ApplyThemeColor();
}

void KessamoFrameTitleBar::ApplyThemeColor() {
  title_->SetTextColor(GetThemeColor(kTitleThemeColor));
}
