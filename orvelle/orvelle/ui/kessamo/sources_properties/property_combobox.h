// Filling a property editor's combo box from a source's list property and
// reading its choice back. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"

class OrvelleComboboxEx;

// Both close an open list and replace the items with |items| in their
// order (enabled, each with a fresh id); the first is then selected when
// there is one.
void FillComboboxWithStringItems(OrvelleComboboxEx* combobox, const std::vector<StringListItem>& items);
void FillComboboxWithIntItems(OrvelleComboboxEx* combobox, const std::vector<IntListItem>& items);

// The selected item's value; empty or 0 when nothing is selected.
std::string GetComboboxSelectedData(const OrvelleComboboxEx* combobox);
int64_t GetComboboxSelectedIntData(const OrvelleComboboxEx* combobox);
