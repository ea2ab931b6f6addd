/*
 * Shows rows of equal height in a scroll view of its own, keeps one selected at a time and, when
 * reordering is on, lets a row be dragged to a new place. Child i lies at y = i * row height. A
 * press goes from ListItemView to SetItemSelected and then BeginDrag, moves go to OnItemDragged
 * and the release to EndDrag; Esc ends a drag in OnKeyPressed and puts the row back. During a drag
 * MoveItem changes the child order at once, and the animator only slides the rows to their new
 * slots.
 */
#include "orvelle/orvelle/ui/controls/listview.h"

#include <algorithm>
#include <cstring>

#include "base/logging.h"
#include "orvelle/orvelle/ui/controls/floating_scroll_bar.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "ui/base/events/event.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/base/native_theme/native_theme.h"
#include "ui/gfx/canvas.h"

namespace {

// Auto-scroll starts when the pointer comes this close to an edge.
constexpr int kAutoScrollMargin = 30;

}  // namespace

// The list's scroll view: a press beside the rows (below the last one)
// clears the selection before the usual handling.
class ListView::ListScrollView : public ScrollViewWithFloatingScrollbar {
 public:
  explicit ListScrollView(ListView* list) : ScrollViewWithFloatingScrollbar(list), list_(list) {}

  bool OnMousePressed(const ui::MouseEvent& event) override {
    gfx::Point p = event.location();
    views::View::ConvertPointToTarget(this, list_, &p);
    if (!list_->GetLocalBounds().Contains(p))
      list_->ClearSelection();
    return ScrollViewWithFloatingScrollbar::OnMousePressed(event);
  }

 private:
  ListView* list_;
};

// ListView ----------------------------------------------------------------

const char ListView::kViewClassName[] = "ListView";

ListView::ListView(ListViewController* controller)
    : controller_(controller), scroll_view_(new ListScrollView(this)) {
  const ui::NativeTheme* theme = ui::NativeTheme::instance();
  item_colors_[kNormalColor] = 0xFFFFFFFF;
  item_colors_[kHoverColor] =
      theme->GetSystemColor(ui::NativeTheme::kColorId_FocusedMenuItemBackgroundColor);
  item_colors_[kSelectedColor] =
      theme->GetSystemColor(ui::NativeTheme::kColorId_TableSelectionBackgroundFocused);
  set_focusable(true);
}

ListView::~ListView() {
  // Done while the list is still whole: the animator is a member and is destroyed only after this
  // body.
  if (bounds_animator_)
    bounds_animator_->RemoveObserver(this);
}

bool ListView::IsListItemView(const views::View* view) {
  DCHECK(view);
  // Goes by the class name, so a row class derived from ListItemView must not override
  // GetClassName, or the list treats it as a foreign child.
  return view && std::strcmp(view->GetClassName(), ListItemView::kViewClassName) == 0;
}

void ListView::AppendItem(ListItemView* item, bool relayout) {
  // Rows made for another list and rows already here are ignored without notice.
  if (item->list() == this && item->parent() != this)
    AddItemAt(item, child_count(), relayout);
}

void ListView::AddItemAt(ListItemView* view, int index, bool relayout) {
  DCHECK(IsListItemView(view));
  AddChildViewAt(view, std::clamp(index, 0, child_count()));
  if (relayout)
    Relayout();
}

ListItemView* ListView::RemoveItemAt(int index) {
  ListItemView* item = GetItemAt(index);
  if (!item)
    return nullptr;
  // The caller may delete the row it gets back, so no drag may keep pointing to it.
  if (item == drag_item_)
    drag_item_ = nullptr;
  RemoveChildView(item);
  Relayout();
  return item;
}

void ListView::RemoveAllItems(bool delete_items) {
  drag_item_ = nullptr;
  dragging_ = false;
  RemoveAllChildViews(delete_items);
  Relayout();
}

int ListView::FindItem(const base::string16& key, int start) {
  DCHECK(controller_);
  if (!controller_)
    return -1;
  // To find the next match, pass the last result plus one; a negative start counts as 0.
  for (int i = std::max(start, 0); i < child_count(); ++i) {
    ListItemView* item = GetItemAt(i);
    if (item && controller_->IsItemMatch(key, item))
      return i;
  }
  return -1;
}

ListItemView* ListView::GetItemAt(int index) const {
  if (index < 0 || index >= child_count())
    return nullptr;
  views::View* child = const_cast<ListView*>(this)->child_at(index);
  return IsListItemView(child) ? static_cast<ListItemView*>(child) : nullptr;
}

std::vector<ListItemView*> ListView::GetItems(bool reverse) const {
  std::vector<ListItemView*> items;
  for (int i = 0; i < child_count(); ++i) {
    if (ListItemView* item = GetItemAt(i))
      items.push_back(item);
  }
  if (reverse)
    std::reverse(items.begin(), items.end());
  return items;
}

bool ListView::GetItemBoundsAt(int index, gfx::Rect* bounds) const {
  *bounds = gfx::Rect(0, index * item_size_.height(), std::max(0, width()),
                      std::max(0, item_size_.height()));
  // The rectangle is filled in even for an index out of range; only the result tells whether such
  // a slot exists.
  return index >= 0 && index < child_count();
}

void ListView::MoveItem(ListItemView* item, int index, bool by_api) {
  int old_index = GetIndexOf(item);
  if (old_index == index)
    return;
  ReorderChildView(item, index);
  // The index is read again, so the controller hears of a move only when the place really changed.
  if (controller_ && GetIndexOf(item) != old_index)
    controller_->OnItemMoved(by_api);
}

int ListView::GetFirstSelectedIndex() const {
  for (int i = 0; i < child_count(); ++i) {
    ListItemView* item = GetItemAt(i);
    if (item && item->IsSelected())
      return i;
  }
  return -1;
}

int ListView::GetSelectedCount() const {
  int count = 0;
  for (ListItemView* item : GetItems(false))
    count += item->IsSelected() ? 1 : 0;
  return count;
}

// Selecting reports the new row first and only then deselects the others, so during that first
// callback two rows can be selected. If 1 was selected and 3 is chosen, the controller is called
// for 3 and then for 1. The recursive calls pass false and return before the loop. Selecting an
// index without a row still clears all others.
void ListView::SetItemSelected(int index, bool selected, bool by_api) {
  ListItemView* item = GetItemAt(index);
  if (item && item->selected_ != selected) {
    item->selected_ = selected;
    item->OnSelectedChanged(by_api);
    if (controller_)
      controller_->OnSelectionChanged(by_api);
    item->SchedulePaint();
  }
  if (!selected)
    return;
  for (int i = 0; i < child_count(); ++i) {
    ListItemView* other = GetItemAt(i);
    if (i != index && other && other->IsSelected())
      SetItemSelected(i, false, by_api);
  }
}

void ListView::ClearSelection() {
  for (int i = 0; i < child_count(); ++i)
    SetItemSelected(i, false, false);
  RequestFocus();
}

void ListView::SetReorderEnabled(bool enabled) {
  if (reorder_enabled_ == enabled)
    return;
  reorder_enabled_ = enabled;
  if (enabled) {
    bounds_animator_ = std::make_unique<views::BoundsAnimator>(this);
    bounds_animator_->AddObserver(this);
    return;
  }
  bounds_animator_->RemoveObserver(this);
  bounds_animator_.reset();
  Relayout();
}

void ListView::SetItemColor(int index, SkColor color, bool repaint) {
  if (index < kNormalColor || index > kSelectedColor)
    return;
  item_colors_[index] = color;
  if (repaint)
    SchedulePaint();
}

void ListView::SetItemSize(const gfx::Size& size, bool relayout) {
  DCHECK(size.height() > 0);
  item_size_ = size;
  if (relayout)
    Relayout();
}

void ListView::BeginDrag(ListItemView* item, const ui::MouseEvent& event) {
  if (!reorder_enabled_ || GetSelectedCount() != 1)
    return;
  drag_cancelled_ = false;
  drag_item_ = item;
  drag_start_index_ = drag_current_index_ = GetIndexOf(item);
  last_drag_point_ = event.location();
  // Drag points are kept in list coordinates, because the row's own origin shifts while it moves.
  views::View::ConvertPointToTarget(item, this, &last_drag_point_);
}

bool ListView::OnItemDragged(ListItemView* item, const ui::MouseEvent& event) {
  if (!reorder_enabled_ || GetSelectedCount() != 1 || drag_cancelled_ || !drag_item_)
    return false;
  if (!dragging_) {
    dragging_ = true;
    // The list takes the focus for the drag, so that Esc reaches its OnKeyPressed.
    RequestFocus();
  }
  gfx::Point p = event.location();
  views::View::ConvertPointToTarget(item, this, &p);
  bool moving_down = p.y() - last_drag_point_.y() >= 0;
  const int row = item_size_.height();
  int target = row > 0 ? p.y() / row : 0;
  target = std::clamp(target, 0, std::max(0, child_count() - 1));
  if (target != drag_current_index_) {
    int slot_top = drag_current_index_ * row;
    // The pointer must pass the current slot by half a row, which stops rows flipping back and
    // forth at a border. With rows 32 high and slot 1 (y 32 to 64) current, going down needs y 80
    // or more, going up y 16 or less.
    bool far_enough = moving_down ? p.y() - slot_top - row >= row / 2 : slot_top - p.y() >= row / 2;
    if (far_enough) {
      int old_index = drag_current_index_;
      MoveItem(drag_item_, target, false);
      if (bounds_animator_) {
        // Only the rows from the old place to the new one changed slots. The child order is
        // already new here, so child_at(i) belongs in slot i.
        for (int i = std::min(old_index, target); i <= std::max(old_index, target); ++i) {
          gfx::Rect slot;
          if (GetItemBoundsAt(i, &slot))
            bounds_animator_->AnimateViewTo(child_at(i), slot);
        }
      }
      drag_current_index_ = target;
    }
  }
  last_drag_point_ = p;
  AutoScroll(p, moving_down);
  return true;
}

void ListView::AutoScroll(const gfx::Point& p, bool moving_down) {
  if (!scroll_view_->vertical_bar()->visible())
    return;
  gfx::Rect v = scroll_view_->GetVisibleRect();
  const int row = item_size_.height();
  // The region is as large as the visible part, so showing it scrolls by one row at most. With 12
  // rows 32 high and 160 visible from y 0, a pointer at y 130 or more going down asks for y =
  // min(32, 384 - 160) = 32.
  if (moving_down && p.y() >= v.bottom() - kAutoScrollMargin) {
    scroll_view_->ScrollContentsRegionToBeVisible(gfx::Rect(
        v.x(), std::min(v.y() + row, height() - v.height()), v.width(), v.height()));
  } else if (!moving_down && p.y() <= v.y() + kAutoScrollMargin) {
    scroll_view_->ScrollContentsRegionToBeVisible(
        gfx::Rect(v.x(), std::max(v.y() - row, 0), v.width(), v.height()));
  }
}

void ListView::EndDrag(ListItemView* item, const ui::MouseEvent& event) {
  if (!dragging_ || drag_cancelled_)
    return;
  dragging_ = false;
  // Needs drag_item_, which is therefore cleared only afterwards.
  FocusDraggedItem();
  drag_item_ = nullptr;
  if (drag_current_index_ == drag_start_index_)
    return;
  // Animations are stopped first; otherwise they would go on setting bounds after Relayout has
  // placed the rows.
  if (bounds_animator_)
    bounds_animator_->Cancel();
  Relayout();
}

void ListView::FocusDraggedItem() {
  if (drag_item_ && drag_item_->parent() == this) {
    drag_item_->RequestFocus();
    return;
  }
  DCHECK(false) << "unbelievable!";
}

void ListView::Layout() {
  int list_width = std::max(0, std::max(scroll_view_->width(), item_size_.width()));
  int row = item_size_.height();
  // The list sets its own height from the number of children, which is what gives the scroll view
  // something to scroll.
  SetSize(gfx::Size(list_width, std::max(0, row * child_count())));
  for (int i = 0; i < child_count(); ++i)
    child_at(i)->SetBounds(0, i * row, list_width, row);
}

const char* ListView::GetClassName() const {
  return kViewClassName;
}

bool ListView::OnKeyPressed(const ui::KeyEvent& event) {
  if (event.key_code() != ui::VKEY_ESCAPE)
    return false;
  // Stays set until BeginDrag starts a new drag, so further moves and the release of this press
  // are ignored.
  drag_cancelled_ = true;
  if (dragging_) {
    dragging_ = false;
    FocusDraggedItem();
    if (drag_item_ && drag_current_index_ != drag_start_index_) {
      if (bounds_animator_)
        bounds_animator_->Cancel();
      MoveItem(drag_item_, drag_start_index_, false);
      Relayout();
    }
  }
  drag_item_ = nullptr;
  return true;
}

void ListView::OnBoundsAnimatorProgressed(views::BoundsAnimator* animator) {
  SchedulePaint();
}

void ListView::OnBoundsAnimatorDone(views::BoundsAnimator* animator) {}

void ListView::PaintChildren(gfx::Canvas* canvas) {
  for (int i = 0; i < child_count(); ++i) {
    if (child_at(i) != drag_item_)
      child_at(i)->Paint(canvas);
  }
  // Painted last, so that the dragged row lies over the ones it passes.
  if (drag_item_ && drag_item_->parent() == this)
    drag_item_->Paint(canvas);
}

void ListView::Relayout() {
  InvalidateLayout();
  // The list sets its size first, so the scroll view then lays out with the new height.
  Layout();
  scroll_view_->Layout();
}

// ListItemView ------------------------------------------------------------

const char ListItemView::kViewClassName[] = "ListItemView";

ListItemView::ListItemView(ListView* list) : list_(list) {
  DCHECK(list_);
  set_focusable(true);
}

ListItemView::~ListItemView() = default;

void ListItemView::SetSelected(bool selected) {
  // Deselecting an unselected row changes nothing, but selecting a selected one goes on, as it
  // still clears the other rows.
  if (!selected && !selected_)
    return;
  if (list_ && parent() == list_)
    list_->SetItemSelected(list_->GetIndexOf(this), selected, true);
}

const char* ListItemView::GetClassName() const {
  return kViewClassName;
}

bool ListItemView::OnMousePressed(const ui::MouseEvent& event) {
  RequestFocus();
  if (!list_ || parent() != list_)
    return true;
  // by_api is false here and true in SetSelected, which lets the controller tell a press from a
  // call by the program.
  list_->SetItemSelected(list_->GetIndexOf(this), true, false);
  if (event.IsOnlyLeftMouseButton())
    list_->BeginDrag(this, event);
  return true;
}

bool ListItemView::OnMouseDragged(const ui::MouseEvent& event) {
  return list_ && event.IsOnlyLeftMouseButton() && list_->OnItemDragged(this, event);
}

void ListItemView::OnMouseReleased(const ui::MouseEvent& event) {
  if (list_)
    list_->EndDrag(this, event);
}

void ListItemView::OnMouseEntered(const ui::MouseEvent& event) {
  hovered_ = true;
  SchedulePaint();
}

void ListItemView::OnMouseExited(const ui::MouseEvent& event) {
  hovered_ = false;
  SchedulePaint();
}

void ListItemView::OnPaint(gfx::Canvas* canvas) {
  if (list_) {
    ListView::ItemColor color = selected_  ? ListView::kSelectedColor
                                : hovered_ ? ListView::kHoverColor
                                           : ListView::kNormalColor;
    canvas->FillRect(GetLocalBounds(), list_->GetItemColor(color));
  }
  views::View::OnPaint(canvas);
}
