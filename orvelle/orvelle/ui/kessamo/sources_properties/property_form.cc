/*
 * Supplies shared pieces for property windows: grid columns, labelled rows, combo box and slider
 * helpers, file filters and number parsing. The functions keep no state; those that create views
 * return raw pointers, which the caller places in a parent view. The slider helpers work together:
 * FindSliderRow maps a slider to its row, and ShowSliderValue writes that row's value to its
 * label.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"

#include <algorithm>
#include <climits>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_combobox.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_combobox.h"
#include "orvelle/orvelle/ui/shell_dialogs/select_file_dialog.h"
#include "ui/views/view.h"

namespace property_form {

using views::GridLayout;

// Label and control sit in the two view columns, so a row takes two AddView calls. Without
// |stretch| the control keeps its preferred width and a weighted padding column takes the spare
// space.
views::ColumnSet* AddFormColumnSet(GridLayout* layout, int id, int label_width, bool stretch) {
  views::ColumnSet* columns = layout->AddColumnSet(id);
  columns->AddPaddingColumn(0, 21);
  columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::FIXED, label_width, label_width);
  columns->AddPaddingColumn(0, 12);
  if (stretch) {
    columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  } else {
    columns->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
    columns->AddPaddingColumn(1, 0);
  }
  columns->AddPaddingColumn(0, 21);
  return columns;
}

views::Widget::InitParams WindowParams(views::Widget* widget, gfx::NativeView parent) {
  auto* native_widget = new OrvelleNativeWidget(widget);
  native_widget->set_escape_action(OrvelleNativeWidget::kActionClose);
  views::Widget::InitParams params;
  params.native_widget = native_widget;
  params.opacity = views::Widget::InitParams::OPAQUE_WINDOW;
  params.parent = parent;
  return params;
}

gfx::ImageSkia CaptionImage(int image_id) {
  gfx::ImageSkia* image = GetImageSkiaNamed(image_id);
  return image ? *image : gfx::ImageSkia();
}

OrvelleLabel* CreateRowLabel(int text_id) {
  auto* label = new OrvelleLabel(GetLocalizedString(text_id));
  ApplyLabelStyleNormalDark(label);
  label->SetHorizontalAlignment(views::Label::ALIGN_RIGHT);
  return label;
}

// Each pair is a view and its width: above zero is fixed, kFill takes the spare width, and another
// value keeps the preferred size. {a, 90}, {b, kFill} gives a 90 pixels, then a gap of 12 and the
// rest to b.
views::View* CreateControlRow(const std::vector<std::pair<views::View*, int>>& controls) {
  auto* row = new views::View;
  auto* layout = new GridLayout(row);
  row->SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  bool filled = false;
  for (size_t i = 0; i < controls.size(); ++i) {
    if (i)
      columns->AddPaddingColumn(0, 12);
    const int width = controls[i].second;
    if (width > 0) {
      columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::FIXED, width, width);
    } else if (width == kFill) {
      columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
      filled = true;
    } else {
      columns->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
    }
  }
  // Spare width goes into trailing padding, which keeps the controls at the left.
  if (!filled)
    columns->AddPaddingColumn(1, 0);
  layout->StartRow(0, 0);
  for (const auto& control : controls)
    layout->AddView(control.first);
  return row;
}

void FillCombobox(OrvelleComboboxEx* box, const std::vector<StringListItem>& items) {
  FillComboboxWithStringItems(box, items);
}

// Picks the first match; unknown data leaves the selection as it was.
void SelectComboboxData(OrvelleComboboxEx* box, const std::string& data) {
  for (int i = 0; i < box->GetItemCount(); ++i) {
    if (box->GetItem(i)->data == data) {
      box->SetSelectedIndex(i);
      return;
    }
  }
}

OrvelleLabel* CreateValueLabel(const base::string16& text) {
  auto* label = new OrvelleLabel(text);
  ApplyLabelStyleNormal(label);
  return label;
}

views::View* CreateSliderRow(KessamoSlider* slider, OrvelleLabel* value_label, const base::string16& widest) {
  auto* row = new views::View;
  auto* layout = new GridLayout(row);
  row->SetLayoutManager(layout);
  // Sized for the widest text, so the slider does not change width as the value's digits change.
  const int label_width = GetPrimaryFont().GetStringWidth(widest);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, 12);
  columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::FIXED, label_width, label_width);
  layout->StartRow(0, 0);
  layout->AddView(slider);
  layout->AddView(value_label);
  return row;
}

// The result points into |rows|, so it is valid only until that vector changes or goes away.
const SliderRow* FindSliderRow(const std::vector<SliderRow>& rows, const views::Slider* slider) {
  for (const SliderRow& row : rows) {
    if (row.slider == slider)
      return &row;
  }
  return nullptr;
}

void ShowSliderValue(const SliderRow& row, float ratio) {
  row.label->SetText(base::UTF8ToUTF16(std::to_string(RatioToValue(ratio, row.min, row.max))));
}

void SetFileFilter(SelectFileDialog* dialog, int text_id, const std::vector<std::string>& extensions) {
  // |list| below holds pointers into these strings, so |wide| must be complete before they are
  // taken: growing it could move the strings. Each char is widened on its own, which suits ASCII
  // extensions.
  std::vector<std::wstring> wide;
  for (const std::string& extension : extensions)
    wide.push_back(std::wstring(extension.begin(), extension.end()));
  std::vector<const wchar_t*> list;
  for (const std::wstring& extension : wide)
    list.push_back(extension.c_str());
  // The array carries no length; the null marks its end.
  list.push_back(nullptr);
  dialog->ClearFilters();
  dialog->AddFilter(SelectFileDialog::BuildFilterString(GetLocalizedString(text_id), list.data()), list.data());
}

// Accepts digits only: a sign, a space or an empty text fails and leaves |value| untouched.
bool ReadDecimal(const base::string16& text, int* value) {
  if (text.empty())
    return false;
  long long result = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9')
      return false;
    // Clamping at each digit keeps the product within long long however long the text is:
    // 2147483647 followed by a 9 gives 21474836479 and is cut back to 2147483647.
    result = std::min<long long>(result * 10 + (c - u'0'), INT_MAX);
  }
  *value = static_cast<int>(result);
  return true;
}

}  // namespace property_form
