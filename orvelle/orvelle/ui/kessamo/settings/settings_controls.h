// Pieces every settings page builds with: captions, hints, the page's grid
// columns, and choice boxes looked up by the data of their items. UI thread
// only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"

class OrvelleComboboxEx;

namespace views {
class GridLayout;
class View;
}

// A caption in the dark label style.
OrvelleLabel* CreateSettingsCaption(int text_id);
// A grey hint that wraps onto several lines.
KessamoLabel* CreateSettingsHint(int text_id);
// A hint that tells why a typed value was not taken.
constexpr SkColor kSettingsErrorColor = 0xFFFB7299;

// Column set 0 of |layout|: 52 px margins around one filling column.
views::GridLayout* CreateSettingsPageLayout(views::View* page);
// A row in column set 0 after |padding| px, holding |view|.
void AddSettingsRow(views::GridLayout* layout, int padding, views::View* view);
// |views| side by side, 12 px apart.
views::View* CreateSettingsControlRow(std::initializer_list<views::View*> views);

// The first item whose int (or string) data is |value|; -1 when none is.
int FindComboboxValue(const OrvelleComboboxEx* box, int64_t value);
int FindComboboxData(const OrvelleComboboxEx* box, const std::string& data);
// Selects that item; false, with the selection unchanged, when none has it.
bool SelectComboboxValue(OrvelleComboboxEx* box, int64_t value);
bool SelectComboboxData(OrvelleComboboxEx* box, const std::string& data);
// The selected item's data; |fallback| (or empty) with no selection.
int64_t SelectedComboboxValue(const OrvelleComboboxEx* box, int64_t fallback);
std::string SelectedComboboxData(const OrvelleComboboxEx* box);
