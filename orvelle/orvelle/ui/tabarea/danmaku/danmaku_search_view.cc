/*
 * Lays out a small search form the first time the view joins a hierarchy, and turns a button press
 * or the Enter key into one notification that carries the typed key and the chosen range. Both
 * triggers end in Search, which reads the field and the box at that moment, so no copy of the
 * input is kept between searches. Search uses controls that only Build creates, so it must not run
 * before the view has been added somewhere.
 */
#include "orvelle/orvelle/ui/tabarea/danmaku/danmaku_search_view.h"

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_textfield_view.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/views/controls/button/image_button.h"
#include "ui/views/controls/textfield/textfield.h"
#include "ui/views/layout/grid_layout.h"

namespace {

// A choice in the range box: the string id of its label and the number sent as the search's range.
struct Range {
  int text;
  int64_t value;
};
// The first entry is the one Build preselects, and its value 0 is also what Search falls back to.
constexpr Range kRanges[] = {{IDS_DANMAKU_SEARCH_ALL, 0},
                             {IDS_DANMAKU_SEARCH_WEEK, 1},
                             {IDS_DANMAKU_SEARCH_MONTH, 2},
                             {IDS_DANMAKU_SEARCH_QUARTER, 3}};

}  // namespace

DanmakuSearchView::DanmakuSearchView() = default;

DanmakuSearchView::~DanmakuSearchView() = default;

// Also called when other views are added or removed, such as the children Build adds, hence the
// test for this view. The search_field_ test keeps a second addition from building the controls
// again.
void DanmakuSearchView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (details.is_add && details.child == this && !search_field_)
    Build();
}

void DanmakuSearchView::Build() {
  using views::GridLayout;
  // Created before the text field, whose constructor takes it.
  search_button_ = new views::ImageButton(this);
  search_button_->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(IDR_DANMAKU_SEARCH_FIELD));
  search_button_->SetImage(views::CustomButton::STATE_HOVERED, GetImageSkiaNamed(IDR_DANMAKU_SEARCH_FIELD_HOVER));
  search_field_ = new KessamoTextfieldView(this, search_button_, views::Textfield::STYLE_DEFAULT);
  search_field_->SetPlaceholderText(GetLocalizedString(IDS_DANMAKU_SEARCH_PLACEHOLDER));
  auto* range_label = new OrvelleLabel(GetLocalizedString(IDS_DANMAKU_SEARCH_RANGE));
  ApplyLabelStyleNormal(range_label);
  range_box_ = new KessamoCombobox(false);
  range_box_->set_delegate(this);
  for (const Range& range : kRanges)
    range_box_->AddItem(GetLocalizedString(range.text), range.value);
  range_box_->SetDefaultWidthInChars(8, GetLocalizedString(IDS_SAMPLE_TEXT));
  range_box_->SetSelectedIndex(0);

  // Two column sets, because the rows differ: the field fills its row alone, while below it the
  // label keeps its preferred width and the box takes the rest.
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* field = layout->AddColumnSet(0);
  field->AddPaddingColumn(0, 21);
  field->AddColumn(GridLayout::FILL, GridLayout::FILL, 1.0f, GridLayout::USE_PREF, 0, 0);
  field->AddPaddingColumn(0, 21);
  views::ColumnSet* range = layout->AddColumnSet(1);
  range->AddPaddingColumn(0, 21);
  range->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  range->AddPaddingColumn(0, 12);
  range->AddColumn(GridLayout::FILL, GridLayout::FILL, 1.0f, GridLayout::USE_PREF, 0, 0);
  range->AddPaddingColumn(0, 21);
  layout->AddPaddingRow(0, 21);
  layout->StartRow(0, 0);
  layout->AddView(search_field_);
  layout->AddPaddingRow(0, 21);
  layout->StartRow(0, 1);
  layout->AddView(range_label);
  layout->AddView(range_box_);
  layout->AddPaddingRow(0, 24);
}

int DanmakuSearchView::GetHeightForWidth(int width) {
  return GetPreferredSize().height();
}

void DanmakuSearchView::Search() {
  const OrvelleComboboxItem* item = range_box_->GetItem(range_box_->selected_index());
  orvelle::DanmakuSearchDetails search;
  search.key = base::UTF16ToUTF8(search_field_->textfield()->text());
  // Without a selected item the search covers range 0. The values in kRanges run from 0 to 3, so
  // narrowing to int loses nothing.
  search.range = item ? static_cast<int>(item->value) : 0;
  // The details live on this stack frame, so a receiver must copy what it wants to keep.
  orvelle::Notify<orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_65>(&search);
}

void DanmakuSearchView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == search_button_)
    Search();
}

// Reacts to the press alone, so releasing Enter doesn't search a second time. True marks the key
// as handled; other keys go on to the field.
bool DanmakuSearchView::HandleKeyEvent(views::Textfield* sender, const ui::KeyEvent& key_event) {
  if (key_event.type() != ui::ET_KEY_PRESSED || key_event.key_code() != ui::VKEY_RETURN)
    return false;
  Search();
  return true;
}
