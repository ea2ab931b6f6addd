// The one grid of every property editor form: a 21 px margin, the label
// column, a 12 px gap, the control column and a 21 px margin, with 12 px
// between rows; and the small pieces the forms share. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "base/strings/string16.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

class KessamoSlider;
class OrvelleComboboxEx;
struct StringListItem;
class OrvelleLabel;
class SelectFileDialog;

namespace views {
class Slider;
class View;
}

namespace property_form {

// Column set |id|: margin, label column of |label_width|, gap, a control
// column that stretches (|stretch|) or keeps its preferred width, margin.
views::ColumnSet* AddFormColumnSet(views::GridLayout* layout, int id, int label_width, bool stretch);

// The parameters of an opaque window over |parent| (may be null) with the
// program's native widget for |widget|, which Escape closes.
views::Widget::InitParams WindowParams(views::Widget* widget, gfx::NativeView parent);

// The caption image |image_id|, empty when the packs lack it.
gfx::ImageSkia CaptionImage(int image_id);

// A row label: dark normal style, aligned right.
OrvelleLabel* CreateRowLabel(int text_id);

// The slider with its value label 12 px to its right, the label column as
// wide as |widest| in the primary font.
views::View* CreateSliderRow(KessamoSlider* slider, OrvelleLabel* value_label, const base::string16& widest);

// A slider and the label beside it that shows the stored value the
// slider's position stands for over min..max; |tag| is the owner's.
struct SliderRow {
  KessamoSlider* slider = nullptr;
  OrvelleLabel* label = nullptr;
  int min = 0;
  int max = 0;
  int tag = 0;
};
// The row of |slider| among |rows|, or null.
const SliderRow* FindSliderRow(const std::vector<SliderRow>& rows, const views::Slider* slider);
// The label of |row| shows |ratio| over its range.
void ShowSliderValue(const SliderRow& row, float ratio);

// Controls in one row, 12 px apart, each at a fixed width (> 0), its
// preferred width (0) or filling the rest (kFill); without a filling one
// the row ends with empty space.
constexpr int kFill = -1;
views::View* CreateControlRow(const std::vector<std::pair<views::View*, int>>& controls);

// Fills |box| anew with one item per entry (name as text, value as data)
// and selects the first when nothing is selected.
void FillCombobox(OrvelleComboboxEx* box, const std::vector<StringListItem>& items);
// Selects the item whose data is |data|, when there is one.
void SelectComboboxData(OrvelleComboboxEx* box, const std::string& data);

// A value label: normal style, initial text |text|.
OrvelleLabel* CreateValueLabel(const base::string16& text);

// The dialog's one filter: |text_id| and the extensions.
void SetFileFilter(SelectFileDialog* dialog, int text_id, const std::vector<std::string>& extensions);

// A text of decimal digits only as an int; digits beyond what an int holds
// read as INT_MAX. False for an empty text or any other character.
bool ReadDecimal(const base::string16& text, int* value);

}  // namespace property_form
