/*
 * Builds the common parts of a settings page and finds, selects and reads combobox items by the
 * data they carry. The selecting functions rest on the finding ones, which share one linear
 * search, and report a miss so that the caller can choose a fallback. AddSettingsRow relies on the
 * column set that CreateSettingsPageLayout adds.
 */
#include "orvelle/orvelle/ui/kessamo/settings/settings_controls.h"

#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_combobox.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/layout/grid_layout.h"

namespace {

constexpr int kPageMargin = 52;

// The first match wins, so among items with equal data the later ones cannot be reached through
// the lookups.
template <typename Match>
int FindItem(const OrvelleComboboxEx* box, Match match) {
  for (int i = 0; i < box->GetItemCount(); ++i) {
    if (match(*box->GetItem(i)))
      return i;
  }
  return -1;
}

}  // namespace

OrvelleLabel* CreateSettingsCaption(int text_id) {
  auto* label = new OrvelleLabel(GetLocalizedString(text_id));
  ApplyLabelStyleNormalDark(label);
  label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  return label;
}

KessamoLabel* CreateSettingsHint(int text_id) {
  auto* label = new KessamoLabel(GetLocalizedString(text_id));
  label->SetMultiLine(true);
  label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  return label;
}

views::View* CreateSettingsControlRow(std::initializer_list<views::View*> views) {
  auto* row = new views::View;
  row->SetLayoutManager(new views::BoxLayout(views::BoxLayout::kHorizontal, 0, 0, 12));
  for (views::View* view : views)
    row->AddChildView(view);
  return row;
}

views::GridLayout* CreateSettingsPageLayout(views::View* page) {
  using views::GridLayout;
  auto* layout = new GridLayout(page);
  // The page owns the layout from here on; the returned pointer is for adding rows and must not be
  // deleted.
  page->SetLayoutManager(layout);
  views::ColumnSet* single = layout->AddColumnSet(0);
  single->AddPaddingColumn(0, kPageMargin);
  single->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  single->AddPaddingColumn(0, kPageMargin);
  return layout;
}

// A padding of zero or less adds no padding row. The row uses column set 0, so the layout must
// come from CreateSettingsPageLayout or define that set itself.
void AddSettingsRow(views::GridLayout* layout, int padding, views::View* view) {
  if (padding > 0)
    layout->AddPaddingRow(0, padding);
  layout->StartRow(0, 0);
  layout->AddView(view);
}

int FindComboboxValue(const OrvelleComboboxEx* box, int64_t value) {
  return FindItem(box, [value](const OrvelleComboboxItem& item) { return item.value == value; });
}

int FindComboboxData(const OrvelleComboboxEx* box, const std::string& data) {
  return FindItem(box, [&data](const OrvelleComboboxItem& item) { return item.data == data; });
}

// Callers use the result to handle a miss: the output page adds a new item or selects the first
// one.
bool SelectComboboxValue(OrvelleComboboxEx* box, int64_t value) {
  const int index = FindComboboxValue(box, value);
  if (index >= 0)
    box->SetSelectedIndex(index);
  return index >= 0;
}

bool SelectComboboxData(OrvelleComboboxEx* box, const std::string& data) {
  const int index = FindComboboxData(box, data);
  if (index >= 0)
    box->SetSelectedIndex(index);
  return index >= 0;
}

int64_t SelectedComboboxValue(const OrvelleComboboxEx* box, int64_t fallback) {
  // GetItem's null result, as with no selection, is what leads to |fallback|.
  const OrvelleComboboxItem* item = box->GetItem(box->selected_index());
  return item ? item->value : fallback;
}

std::string SelectedComboboxData(const OrvelleComboboxEx* box) {
  const OrvelleComboboxItem* item = box->GetItem(box->selected_index());
  return item ? item->data : std::string();
}
