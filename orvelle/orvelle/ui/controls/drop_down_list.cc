/*
 * Shows items as a scrolling column of button rows, for a box that opens it in a window of its
 * own. SetItems builds the rows, which report presses straight to the listener given to the list,
 * and MoveSelection moves a keyboard selection kept apart from the mouse's hover state. A row
 * merges the two in GetTextColor, and StateChanged pushes the result to its label.
 * GetPreferredSize gives the owner a size with limited height, and the scroll view handles the
 * rest.
 */
#include "orvelle/orvelle/ui/controls/drop_down_list.h"

#include <algorithm>

#include "orvelle/orvelle/ui/controls/drop_down_placement.h"
#include "orvelle/orvelle/ui/controls/floating_scroll_bar.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "ui/views/background.h"
#include "ui/views/border.h"
#include "ui/views/controls/label.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/layout/fill_layout.h"

namespace {

constexpr int kListBorder = 1;

}  // namespace

// DropDownRow ------------------------------------------------------------------

DropDownRow::DropDownRow(views::ButtonListener* listener, const DropDownItem& item,
                         const DropDownListStyle& style)
    : views::CustomButton(listener),
      item_id_(item.id),
      item_text_(item.text),
      style_(style),
      label_(new views::Label(item.text, style.font)) {
  // Keeps the focus where it is, such as in an edit, when a row is pressed.
  set_request_focus_on_press(false);
  label_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  // Otherwise the label could adjust the style's colours for contrast.
  label_->SetAutoColorReadabilityEnabled(false);
  AddChildView(label_);
  SetEnabled(item.enabled);
  // Gives the label its first colours even if SetEnabled changed nothing.
  StateChanged();
}

DropDownRow::~DropDownRow() = default;

void DropDownRow::SetKeySelected(bool selected) {
  key_selected_ = selected;
  StateChanged();
}

SkColor DropDownRow::GetTextColor() const {
  // Checked before the disabled state, so the keyboard selection shows on a disabled row too.
  if (key_selected_ || state() == STATE_HOVERED || state() == STATE_PRESSED)
    return style_.highlight_color;
  if (state() == STATE_DISABLED)
    return SkColorSetA(style_.text_color, 0x4C);
  return style_.text_color;
}

gfx::Size DropDownRow::GetPreferredSize() {
  gfx::Size label = label_->GetPreferredSize();
  int width = style_.row_left_spacing + label.width() + style_.row_right_spacing;
  int height = label.height();
  // Integer division: a label 17 high gives a row of 25.
  if (style_.tall_rows)
    height += height / 2;
  return gfx::Size(width, height);
}

void DropDownRow::Layout() {
  label_->SetBounds(style_.row_left_spacing, 0,
                    std::max(0, width() - style_.row_left_spacing - style_.row_right_spacing),
                    height());
}

void DropDownRow::StateChanged() {
  SkColor color = GetTextColor();
  label_->SetEnabledColor(color);
  // Both colours are set alike, so the label's own enabled state does not matter.
  label_->SetDisabledColor(color);
  SchedulePaint();
}

// DropDownList -----------------------------------------------------------------

DropDownList::DropDownList(views::ButtonListener* row_listener, const DropDownListStyle& style)
    : row_listener_(row_listener), style_(style), rows_(new OrvelleViewWithFloatingScrollbar(true)) {
  SetLayoutManager(new views::FillLayout);
  rows_->SetLayoutManager(new views::BoxLayout(views::BoxLayout::kVertical, 0, 0, 0));
  ScrollViewWithFloatingScrollbar* scroll_view = rows_->GetScrollView();
  scroll_view->set_background(views::Background::CreateSolidBackground(style.background_color));
  scroll_view->set_border(views::Border::CreateSolidBorder(kListBorder, style.border_color));
  AddChildView(scroll_view);
}

DropDownList::~DropDownList() = default;

void DropDownList::SetItems(const std::vector<DropDownItem>& items) {
  // Passing true deletes the old rows, so pointers from row() or selected_row() must not be kept
  // across this call.
  rows_->RemoveAllChildViews(true);
  for (const DropDownItem& item : items)
    rows_->AddChildView(new DropDownRow(row_listener_, item, style_));
  selected_index_ = -1;
  rows_->InvalidateLayout();
  // Lays out at once, so that MoveSelection can read valid row bounds straight afterwards.
  rows_->GetScrollView()->Layout();
}

int DropDownList::row_count() const {
  return rows_->child_count();
}

DropDownRow* DropDownList::row(int index) const {
  // The cast relies on SetItems adding nothing but DropDownRow objects. The index is not checked
  // here.
  return static_cast<DropDownRow*>(rows_->child_at(index));
}

DropDownRow* DropDownList::selected_row() const {
  return selected_index_ >= 0 && selected_index_ < row_count() ? row(selected_index_) : nullptr;
}

void DropDownList::MoveSelection(int delta) {
  int count = row_count();
  if (count == 0)
    return;
  // From -1, a step either way lands on row 0. The early return above keeps the upper bound from
  // falling below 0.
  selected_index_ = std::clamp(selected_index_ + delta, 0, count - 1);
  for (int i = 0; i < count; ++i)
    row(i)->SetKeySelected(i == selected_index_);
  gfx::Rect bounds = row(selected_index_)->bounds();
  ScrollViewWithFloatingScrollbar* scroll_view = rows_->GetScrollView();
  gfx::Rect visible = scroll_view->GetVisibleRect();
  // Just enough to bring the whole row into view.
  if (bounds.y() < visible.y()) {
    scroll_view->SetScrollBarOffset(true, bounds.y(),
                                    ScrollViewWithFloatingScrollbar::kReasonKey);
  } else if (bounds.bottom() > visible.bottom()) {
    // A row ending at 300 in a view 200 high gives offset 100, which puts the row at the bottom
    // edge.
    scroll_view->SetScrollBarOffset(true, bounds.bottom() - visible.height(),
                                    ScrollViewWithFloatingScrollbar::kReasonKey);
  }
}

bool DropDownList::IsScrollBarPressed() const {
  return rows_->GetScrollView()->GetScrollBarThumbState(true) == FloatingScrollBarPart::kPressed;
}

gfx::Size DropDownList::GetPreferredSize() {
  gfx::Size size = rows_->GetPreferredSize();
  size.Enlarge(2 * kListBorder, 2 * kListBorder);
  // A fixed width wins even over wider rows; min_width_ only widens.
  if (fixed_width_ > 0)
    size.set_width(fixed_width_);
  else
    size.set_width(std::max(size.width(), min_width_));
  size.set_height(std::min(size.height(), kDropDownMaxHeight));
  return size;
}
