/*
 * Turns mouse input on rows into selection and reordering. Rows forward their presses, drags,
 * releases and lost captures to the list, which keeps the single drag state and the order of the
 * rows. rows_ decides both order and geometry: Layout puts row i at i times the item height, and
 * the order of the child views plays no part. A changed place is reported to the controller, a
 * changed selection to the row's own OnSelectedChanged, and both carry by_program along.
 */
#include "orvelle/orvelle/ui/tabarea/scene_item_row_list.h"

#include <algorithm>
#include <cstdlib>

#include "ui/gfx/canvas.h"
#include "ui/views/controls/scroll_view.h"

namespace tabarea {
namespace {

// How far the pointer moves before a press on a row becomes a drag.
constexpr int kDragThreshold = 4;

}  // namespace

// SceneItemRow -----------------------------------------------------------

SceneItemRow::SceneItemRow(SceneItemRowList* list) : list_(list) {}

SceneItemRow::~SceneItemRow() = default;

// The new state is stored before OnSelectedChanged runs, so an override that reads selected() sees
// the state just set.
void SceneItemRow::SetSelected(bool selected, bool by_program) {
  if (selected_ == selected)
    return;
  selected_ = selected;
  SchedulePaint();
  OnSelectedChanged(by_program);
}

bool SceneItemRow::OnMousePressed(const ui::MouseEvent& event) {
  list_->OnRowPressed(this, event);
  return true;
}

bool SceneItemRow::OnMouseDragged(const ui::MouseEvent& event) {
  return list_->OnRowDragged(this, event);
}

void SceneItemRow::OnMouseReleased(const ui::MouseEvent& event) {
  list_->OnRowReleased(this);
}

void SceneItemRow::OnMouseCaptureLost() {
  list_->OnRowCaptureLost(this);
}

void SceneItemRow::OnMouseEntered(const ui::MouseEvent& event) {
  hovered_ = true;
  SchedulePaint();
}

void SceneItemRow::OnMouseExited(const ui::MouseEvent& event) {
  hovered_ = false;
  SchedulePaint();
}

void SceneItemRow::OnPaintBackground(gfx::Canvas* canvas) {
  // Selected wins over hovered: a selected row under the pointer is painted with colour 2, not 1.
  const int state = selected_ ? 2 : (hovered_ ? 1 : 0);
  const SkColor color = list_->row_color(state);
  // A colour with zero alpha paints nothing, which is the case for all three states until
  // SetRowColor is called.
  if (SkColorGetA(color))
    canvas->FillRect(GetLocalBounds(), color);
}

// SceneItemRowList -------------------------------------------------------

const char SceneItemRowList::kViewClassName[] = "SceneItemRowList";

SceneItemRowList::SceneItemRowList(Controller* controller)
    : controller_(controller), scroll_view_(new views::ScrollView) {
  scroll_view_->set_hide_horizontal_scrollbar(true);
  scroll_view_->SetContents(this);
}

SceneItemRowList::~SceneItemRowList() = default;

void SceneItemRowList::SetItemSize(const gfx::Size& size) {
  item_size_ = size;
  PreferredSizeChanged();
}

// |state| must be 0, 1 or 2, the slots of row_colors_. The colour is only stored; rows show it at
// their next paint.
void SceneItemRowList::SetRowColor(int state, SkColor color) {
  row_colors_[state] = color;
}

void SceneItemRowList::AddItemAt(SceneItemRow* row, int index) {
  // An index beyond either end lands at that end: with 3 rows, 7 becomes 3 and appends, -1 becomes
  // 0.
  index = std::clamp(index, 0, GetItemCount());
  rows_.insert(rows_.begin() + index, row);
  AddChildView(row);
  PreferredSizeChanged();
  Layout();
}

std::unique_ptr<SceneItemRow> SceneItemRowList::RemoveItemAt(int index) {
  SceneItemRow* row = rows_[index];
  // Taking away the dragged row ends its drag. Otherwise drag_row_ would keep pointing at a row
  // that the caller is free to delete.
  if (row == drag_row_) {
    drag_row_ = nullptr;
    drag_started_ = false;
  }
  rows_.erase(rows_.begin() + index);
  // RemoveChildView detaches the row without deleting it, so the returned pointer becomes its
  // owner.
  RemoveChildView(row);
  PreferredSizeChanged();
  Layout();
  SchedulePaint();
  return std::unique_ptr<SceneItemRow>(row);
}

int SceneItemRowList::GetIndexOf(const SceneItemRow* row) const {
  auto it = std::find(rows_.begin(), rows_.end(), row);
  return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

// Scans from the top, so of several matching rows the topmost is found.
int SceneItemRowList::FindItem(const std::wstring& key) const {
  for (int i = 0; i < GetItemCount(); ++i) {
    if (controller_->IsItemMatch(key, rows_[i]))
      return i;
  }
  return -1;
}

std::vector<SceneItemRow*> SceneItemRowList::GetItems(bool bottom_first) const {
  std::vector<SceneItemRow*> rows = rows_;
  if (bottom_first)
    std::reverse(rows.begin(), rows.end());
  return rows;
}

// |to| is the place the row has afterwards: in A B C D, moving 0 to 2 gives B C A D. |to| is
// clamped, and a move to the row's own place is not reported.
void SceneItemRowList::MoveItem(int from, int to, bool by_program) {
  // This also catches an empty list, for which the clamp below would get an upper bound of -1.
  if (from < 0 || from >= GetItemCount())
    return;
  to = std::clamp(to, 0, GetItemCount() - 1);
  if (from == to)
    return;
  SceneItemRow* row = rows_[from];
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, row);
  Layout();
  SchedulePaint();
  // Reported last, when order and geometry are already the new ones, because the controller may
  // read or change the rows from here.
  controller_->OnItemMoved(by_program);
}

void SceneItemRowList::SetItemSelected(int index, bool selected, bool by_program) {
  if (index < 0 || index >= GetItemCount())
    return;
  // The others are cleared first and as program changes, so a click on a row yields one user
  // change, that of the clicked row.
  if (selected) {
    for (SceneItemRow* other : rows_) {
      if (other != rows_[index])
        other->SetSelected(false, true);
    }
  }
  rows_[index]->SetSelected(selected, by_program);
}

SceneItemRow* SceneItemRowList::GetSelectedItem() const {
  const int index = GetSelectedIndex();
  return index < 0 ? nullptr : rows_[index];
}

int SceneItemRowList::GetSelectedIndex() const {
  for (int i = 0; i < GetItemCount(); ++i) {
    if (rows_[i]->selected())
      return i;
  }
  return -1;
}

bool SceneItemRowList::IsItemWhollyVisible(int index) const {
  const gfx::Rect visible = scroll_view_->GetVisibleRect();
  const gfx::Rect row = rows_[index]->bounds();
  return visible.Contains(row);
}

void SceneItemRowList::ScrollSelectedItemToVisible() {
  const int index = GetSelectedIndex();
  if (index < 0 || IsItemWhollyVisible(index))
    return;
  scroll_view_->ScrollContentsRegionToBeVisible(rows_[index]->bounds());
}

gfx::Size SceneItemRowList::GetPreferredSize() {
  return gfx::Size(item_size_.width(), item_size_.height() * GetItemCount());
}

// Until the parent has a width, the item width (275 by default) is used.
void SceneItemRowList::Layout() {
  // The list is as wide as the scroll view's viewport and as tall as its
  // rows; the scroll view only moves it.
  const int width = parent() && parent()->width() > 0 ? parent()->width() : item_size_.width();
  const gfx::Size size(width, item_size_.height() * GetItemCount());
  // A new size makes the view lay itself out again; the test lets that inner run find the size
  // already right and go no deeper.
  if (this->size() != size)
    SetSize(size);
  for (int i = 0; i < GetItemCount(); ++i)
    rows_[i]->SetBounds(0, i * item_size_.height(), width, item_size_.height());
}

const char* SceneItemRowList::GetClassName() const {
  return kViewClassName;
}

void SceneItemRowList::OnRowPressed(SceneItemRow* row, const ui::MouseEvent& event) {
  row->RequestFocus();
  if (!event.IsLeftMouseButton() && !event.IsRightMouseButton())
    return;
  SetItemSelected(GetIndexOf(row), true, false);
  // A right press selects the row but does not prepare a drag.
  if (!event.IsOnlyLeftMouseButton())
    return;
  drag_row_ = row;
  drag_start_index_ = GetIndexOf(row);
  // Kept in list coordinates, since the row moves along during a drag and its own coordinates move
  // with it.
  press_y_ = row->y() + event.y();
  drag_started_ = false;
}

bool SceneItemRowList::OnRowDragged(SceneItemRow* row, const ui::MouseEvent& event) {
  if (row != drag_row_)
    return false;
  const int y = row->y() + event.y();
  // After a press at y 50, 47 to 53 still counts as a click; 46 or 54 starts the drag. Once
  // started, a drag may come back inside that range.
  if (!drag_started_ && std::abs(y - press_y_) < kDragThreshold)
    return true;
  drag_started_ = true;
  // With five rows of 42 pixels, y 100 gives place 2, y 300 gives 7, clamped to 4, and y -50 ends
  // at 0. The max keeps a zero item height from dividing by zero.
  const int target = std::clamp(y / std::max(1, item_size_.height()), 0, GetItemCount() - 1);
  // One step at a time, so that every place passed is reported.
  int index = GetIndexOf(row);
  while (index != target) {
    const int next = index < target ? index + 1 : index - 1;
    MoveItem(index, next, false);
    if (GetIndexOf(row) != next)
      break;  // the row went away meanwhile
    index = next;
  }
  return true;
}

// The row already took its new place during the drag, so a release only clears the state.
void SceneItemRowList::OnRowReleased(SceneItemRow* row) {
  if (row != drag_row_)
    return;
  drag_row_ = nullptr;
  drag_started_ = false;
}

void SceneItemRowList::OnRowCaptureLost(SceneItemRow* row) {
  if (row != drag_row_)
    return;
  // A drag cut short puts the row back where it was.
  const bool was_dragging = drag_started_;
  // Cleared before the move below, so the controller finds IsDragging() false when it hears of it.
  drag_row_ = nullptr;
  drag_started_ = false;
  const int index = GetIndexOf(row);
  // The way back is a single move: a row dragged from 1 to 4 goes from 4 to 1 with one report.
  if (was_dragging && index >= 0 && index != drag_start_index_)
    MoveItem(index, drag_start_index_, false);
}

}  // namespace tabarea
