/*
 * Converts list properties to combo box items and back: Fill does the shared work and takes a
 * lambda that stores the entry's value in the field its type uses, data for strings and value for
 * integers, which the matching getter reads.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_combobox.h"

#include <atomic>
#include <memory>

#include "orvelle/orvelle/ui/controls/orvelle_combobox.h"

namespace {

std::atomic<int> g_next_item_id{0};

template <typename Item, typename SetValue>
void Fill(OrvelleComboboxEx* combobox, const std::vector<Item>& items, SetValue fill_value) {
  combobox->ClearItems();
  for (const Item& entry : items) {
    auto item = std::make_unique<OrvelleComboboxItem>();
    // The counter is shared by the combo boxes filled here, and the pre-increment makes the first
    // id 1.
    item->id = ++g_next_item_id;
    item->text = entry.name;
    item->enabled = true;
    fill_value(item.get(), entry);
    combobox->AddItem(std::move(item));
  }
  // An existing selection is left alone; an empty box gets none.
  if (combobox->GetItemCount() > 0 && combobox->selected_index() < 0)
    combobox->SetSelectedIndex(0);
}

const OrvelleComboboxItem* Selected(const OrvelleComboboxEx* combobox) {
  return combobox->GetItemCount() > 0 && combobox->selected_index() >= 0
             ? combobox->GetItem(combobox->selected_index())
             : nullptr;
}

}  // namespace

void FillComboboxWithStringItems(OrvelleComboboxEx* combobox, const std::vector<StringListItem>& items) {
  Fill(combobox, items, [](OrvelleComboboxItem* item, const StringListItem& entry) {
    item->data = entry.value;
    item->value = 0;
  });
}

void FillComboboxWithIntItems(OrvelleComboboxEx* combobox, const std::vector<IntListItem>& items) {
  Fill(combobox, items, [](OrvelleComboboxItem* item, const IntListItem& entry) { item->value = entry.value; });
}

std::string GetComboboxSelectedData(const OrvelleComboboxEx* combobox) {
  const OrvelleComboboxItem* item = Selected(combobox);
  return item ? item->data : std::string();
}

// 0 may also be a real item's value, so it does not prove that nothing is selected.
int64_t GetComboboxSelectedIntData(const OrvelleComboboxEx* combobox) {
  const OrvelleComboboxItem* item = Selected(combobox);
  return item ? item->value : 0;
}
