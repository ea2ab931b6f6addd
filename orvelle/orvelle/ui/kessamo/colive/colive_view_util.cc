/*
 * Helpers that register observers with the presenter and make buttons and their columns for the
 * co-streaming views. They keep no state of their own; what they make is returned for the caller
 * to place.
 */
#include "orvelle/orvelle/ui/kessamo/colive/colive_view_util.h"

#include "base/logging.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "ui/views/layout/grid_layout.h"

bool FollowColivePresenter(views::View* view, const views::View::ViewHierarchyChangedDetails& details,
                           std::initializer_list<orvelle::ColiveUIObserver*> observers) {
  // The notification also reaches |view| when an ancestor or descendant is added or removed.
  // Acting on those would register the same observers again.
  if (details.child != view)
    return false;
  orvelle::ColiveUIPresenter* presenter = orvelle::ColiveUIPresenter::GetInstance();
  for (orvelle::ColiveUIObserver* observer : observers) {
    // Pass the same observers for adding and removing, or one left out stays registered.
    if (details.is_add)
      presenter->AddObserver(observer);
    else
      presenter->RemoveObserver(observer);
  }
  return details.is_add;
}

views::ColumnSet* AddColiveButtonColumns(views::GridLayout* layout, int id, int count) {
  using views::GridLayout;
  views::ColumnSet* row = layout->AddColumnSet(id);
  // This column and the last one have equal weight and share the spare width, which centres the
  // buttons.
  row->AddPaddingColumn(1, 0);
  for (int i = 0; i < count; ++i) {
    // Gaps go between buttons only: three buttons get two gaps, 48 pixels in all.
    if (i)
      row->AddPaddingColumn(0, 24);
    row->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  }
  row->AddPaddingColumn(1, 0);
  return row;
}

KessamoLabelButton* MakeColiveButton(views::ButtonListener* listener, const base::string16& text, int tag, int style) {
  auto* button = new KessamoLabelButton(listener, text, style);
  button->set_tag(tag);
  button->set_min_size(GetMediumButtonSize());
  button->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  return button;
}

void LogColiveScreenCentre(const std::string& what, views::View* view) {
  // The position is a real screen position only while |view| is in a widget.
  gfx::Point centre = view->GetLocalBounds().CenterPoint();
  views::View::ConvertPointToScreen(view, &centre);
  LOG(INFO) << what << " at " << centre.x() << "," << centre.y();
}

OrvelleImageButton* MakeColiveImageButton(views::ButtonListener* listener, int tag, int normal, int hot, int tooltip) {
  auto* button = new OrvelleImageButton(listener);
  button->set_tag(tag);
  if (gfx::ImageSkia* image = GetImageSkiaNamed(normal))
    button->SetImage(views::CustomButton::STATE_NORMAL, image);
  // An image that is not found is skipped, leaving those states unset.
  if (gfx::ImageSkia* image = GetImageSkiaNamed(hot)) {
    button->SetImage(views::CustomButton::STATE_HOVERED, image);
    button->SetImage(views::CustomButton::STATE_PRESSED, image);
  }
  if (tooltip)
    button->SetTooltipText(GetLocalizedString(tooltip));
  return button;
}
