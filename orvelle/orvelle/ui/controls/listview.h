// A vertical list of rows of one fixed height inside an overlay scroll
// view: single selection by mouse, optional drag-to-reorder with animated
// rows and auto-scroll, Esc to cancel a drag, and a controller that hears
// of selection changes and moves and matches rows for searches. The owner
// puts GetScrollView(), not the list, into its layout and owns it.
//
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "base/strings/string16.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/animation/bounds_animator.h"
#include "ui/views/view.h"

class ListItemView;
class ScrollViewWithFloatingScrollbar;

// |by_api| is false for changes made with the mouse and true for changes
// made through ListItemView::SetSelected.
class ListViewController {
 public:
  virtual void OnSelectionChanged(bool by_api) = 0;
  virtual void OnItemMoved(bool by_api) = 0;
  virtual bool IsItemMatch(const base::string16& key, ListItemView* item) = 0;

 protected:
  virtual ~ListViewController() = default;
};

class ListView : public views::View, public views::BoundsAnimatorObserver {
 public:
  static const char kViewClassName[];

  enum ItemColor { kNormalColor = 0, kHoverColor = 1, kSelectedColor = 2 };

  // |controller| may be null and is not owned.
  explicit ListView(ListViewController* controller);
  ~ListView() override;

  // Only views whose class name is exactly "ListItemView" count as rows.
  static bool IsListItemView(const views::View* view);

  ScrollViewWithFloatingScrollbar* GetScrollView() const { return scroll_view_; }

  // Rows ----------------------------------------------------------------
  void AppendItem(ListItemView* item, bool relayout);
  void AddItemAt(ListItemView* item, int index, bool relayout);
  // The removed row, now owned by the caller, or null.
  ListItemView* RemoveItemAt(int index);
  void RemoveAllItems(bool delete_items);
  // The first row from |start| that the controller matches with |key|, or
  // -1.
  int FindItem(const base::string16& key, int start);
  ListItemView* GetItemAt(int index) const;
  int GetItemCount() const { return child_count(); }
  std::vector<ListItemView*> GetItems(bool reverse) const;
  // The slot of row |index|; false when there is no such row.
  bool GetItemBoundsAt(int index, gfx::Rect* bounds) const;
  // Moves |item| to |index|, telling the controller when it moved.
  void MoveItem(ListItemView* item, int index, bool by_api);

  // Selection -----------------------------------------------------------
  int GetFirstSelectedIndex() const;
  int GetSelectedCount() const;
  // At most one row is selected: selecting one unselects the others.
  void SetItemSelected(int index, bool selected, bool by_api);
  void ClearSelection();

  // Look ----------------------------------------------------------------
  void SetReorderEnabled(bool enabled);
  bool reorder_enabled() const { return reorder_enabled_; }
  void SetItemColor(int index, SkColor color, bool repaint);
  SkColor GetItemColor(int index) const { return item_colors_[index]; }
  void SetItemSize(const gfx::Size& size, bool relayout);
  const gfx::Size& item_size() const { return item_size_; }

  // Drag to reorder, driven by the rows' mouse events ------------------
  void BeginDrag(ListItemView* item, const ui::MouseEvent& event);
  bool OnItemDragged(ListItemView* item, const ui::MouseEvent& event);
  void EndDrag(ListItemView* item, const ui::MouseEvent& event);
  bool is_dragging() const { return dragging_; }

  // views::View:
  void Layout() override;
  const char* GetClassName() const override;
  bool OnKeyPressed(const ui::KeyEvent& event) override;

  // views::BoundsAnimatorObserver:
  void OnBoundsAnimatorProgressed(views::BoundsAnimator* animator) override;
  void OnBoundsAnimatorDone(views::BoundsAnimator* animator) override;

 protected:
  // views::View: the dragged row is painted last, on top of the others.
  void PaintChildren(gfx::Canvas* canvas) override;

 private:
  class ListScrollView;

  void Relayout();
  // The dragged row takes the focus as the drag ends.
  void FocusDraggedItem();
  void AutoScroll(const gfx::Point& p, bool moving_down);

  ListViewController* controller_;
  ScrollViewWithFloatingScrollbar* scroll_view_;
  bool reorder_enabled_ = false;
  std::unique_ptr<views::BoundsAnimator> bounds_animator_;
  SkColor item_colors_[3];
  gfx::Size item_size_{120, 32};
  bool drag_cancelled_ = true;
  bool dragging_ = false;
  ListItemView* drag_item_ = nullptr;
  int drag_start_index_ = -1;
  int drag_current_index_ = -1;
  gfx::Point last_drag_point_;
};

// A row of a ListView. It paints its background by its state and passes
// its mouse events to the list for selection and dragging.
class ListItemView : public views::View {
 public:
  static const char kViewClassName[];

  // |list| is required.
  explicit ListItemView(ListView* list);
  ~ListItemView() override;

  void SetSelected(bool selected);
  bool IsSelected() const { return selected_; }
  bool IsHovered() const { return hovered_; }
  ListView* list() const { return list_; }

  // views::View:
  const char* GetClassName() const override;
  bool OnMousePressed(const ui::MouseEvent& event) override;
  bool OnMouseDragged(const ui::MouseEvent& event) override;
  void OnMouseReleased(const ui::MouseEvent& event) override;
  void OnMouseEntered(const ui::MouseEvent& event) override;
  void OnMouseExited(const ui::MouseEvent& event) override;

 protected:
  // The row's selection changed; |by_api| as for the controller.
  virtual void OnSelectedChanged(bool by_api) {}

  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  friend class ListView;

  ListView* list_;
  bool selected_ = false;
  bool hovered_ = false;
};
