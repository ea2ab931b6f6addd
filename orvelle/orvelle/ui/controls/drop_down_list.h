// The list of a drop-down (the search list's suggestions, the combobox's
// items): rows of text in a floating-scrollbar scroll view with a solid
// background and a one-pixel border, one row selectable with the arrow
// keys. It is the contents of the drop-down's popup widget.
//
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include <vector>

#include "base/strings/string16.h"
#include "ui/gfx/font.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/controls/button/custom_button.h"
#include "ui/views/widget/widget_delegate.h"

class OrvelleViewWithFloatingScrollbar;

namespace views {
class Label;
}

struct DropDownListStyle {
  // Space before and after the row text.
  int row_left_spacing = 12;
  int row_right_spacing = 12;
  // Rows half as tall again as their text needs.
  bool tall_rows = false;
  gfx::Font font;
  SkColor text_color = 0xFF303030;
  // Rows hovered, pressed or selected by keys.
  SkColor highlight_color = 0xFFFF709E;
  SkColor border_color = 0xFF888888;
  SkColor background_color = 0xFFFFFFFF;
};

struct DropDownItem {
  int id = 0;
  base::string16 text;
  bool enabled = true;
};

// One row: a push button showing an item's text.
class DropDownRow : public views::CustomButton {
 public:
  DropDownRow(views::ButtonListener* listener, const DropDownItem& item,
              const DropDownListStyle& style);
  ~DropDownRow() override;

  int item_id() const { return item_id_; }
  const base::string16& item_text() const { return item_text_; }
  void SetKeySelected(bool selected);
  bool key_selected() const { return key_selected_; }
  SkColor GetTextColor() const;

  // views::CustomButton:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

 protected:
  void StateChanged() override;

 private:
  int item_id_;
  base::string16 item_text_;
  const DropDownListStyle& style_;
  views::Label* label_;
  bool key_selected_ = false;
};

class DropDownList : public views::WidgetDelegateView {
 public:
  DropDownList(views::ButtonListener* row_listener, const DropDownListStyle& style);
  ~DropDownList() override;

  // Replaces the rows (no row is selected afterwards).
  void SetItems(const std::vector<DropDownItem>& items);
  int row_count() const;
  DropDownRow* row(int index) const;
  // The row selected with the keys, -1 for none.
  int selected_index() const { return selected_index_; }
  DropDownRow* selected_row() const;
  // Moves the key selection by |delta| rows, clamped to the rows, and
  // scrolls the list just enough to show the row.
  void MoveSelection(int delta);

  // The preferred width is at least |min_width|; a |fixed_width| above 0
  // replaces it.
  void set_min_width(int min_width) { min_width_ = min_width; }
  void set_fixed_width(int fixed_width) { fixed_width_ = fixed_width; }
  // The scroll bar is being dragged.
  bool IsScrollBarPressed() const;
  OrvelleViewWithFloatingScrollbar* rows_view() const { return rows_; }

  // views::View:
  gfx::Size GetPreferredSize() override;

 private:
  views::ButtonListener* row_listener_;
  const DropDownListStyle& style_;
  OrvelleViewWithFloatingScrollbar* rows_;
  int selected_index_ = -1;
  int min_width_ = 0;
  int fixed_width_ = 0;
};
