// The scene item list's rows: a column of equally tall rows, newest on
// top, with one selected row and reordering by dragging a row. It sits in
// a scroll view of its own (scroll_container), which is what the owner
// lays out. Every change says whether the program made it for the engine
// (by_program true) or the user made it (false), so that the owner sends
// commands for the user's changes only. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/gfx/size.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/view.h"

namespace views {
class ScrollView;
}

namespace tabarea {

class SceneItemRowList;

class SceneItemRow : public views::View {
 public:
  explicit SceneItemRow(SceneItemRowList* list);
  ~SceneItemRow() override;

  bool selected() const { return selected_; }
  // Calls OnSelectedChanged when the state changes.
  void SetSelected(bool selected, bool by_program);
  bool hovered() const { return hovered_; }
  SceneItemRowList* list() const { return list_; }

  // views::View:
  bool OnMousePressed(const ui::MouseEvent& event) override;
  bool OnMouseDragged(const ui::MouseEvent& event) override;
  void OnMouseReleased(const ui::MouseEvent& event) override;
  void OnMouseCaptureLost() override;
  void OnMouseEntered(const ui::MouseEvent& event) override;
  void OnMouseExited(const ui::MouseEvent& event) override;

 protected:
  virtual void OnSelectedChanged(bool by_program) {}

  // views::View:
  void OnPaintBackground(gfx::Canvas* canvas) override;

 private:
  SceneItemRowList* list_;
  bool selected_ = false;
  bool hovered_ = false;
};

class SceneItemRowList : public views::View {
 public:
  class Controller {
   public:
    virtual ~Controller() = default;
    // A row changed its place; during a drag once for every place passed.
    virtual void OnItemMoved(bool by_program) = 0;
    virtual bool IsItemMatch(const std::wstring& key, SceneItemRow* row) = 0;
  };

  static const char kViewClassName[];

  explicit SceneItemRowList(Controller* controller);
  ~SceneItemRowList() override;

  // The scroll view around the list, to be placed by the owner (which then
  // owns it, and through it the list).
  views::ScrollView* scroll_container() const { return scroll_view_; }

  void SetItemSize(const gfx::Size& size);
  const gfx::Size& item_size() const { return item_size_; }
  // Background of rows: 0 normal, 1 under the pointer, 2 selected.
  void SetRowColor(int state, SkColor color);
  SkColor row_color(int state) const { return row_colors_[state]; }

  // Rows ----------------------------------------------------------------
  // Takes ownership of |row|.
  void AddItemAt(SceneItemRow* row, int index);
  // Gives up the row at |index| to the caller.
  std::unique_ptr<SceneItemRow> RemoveItemAt(int index);
  int GetItemCount() const { return static_cast<int>(rows_.size()); }
  SceneItemRow* GetItemAt(int index) const { return rows_[index]; }
  int GetIndexOf(const SceneItemRow* row) const;
  // The index of the row the controller matches with |key|, or -1.
  int FindItem(const std::wstring& key) const;
  // From the top row down, or from the bottom row up.
  std::vector<SceneItemRow*> GetItems(bool bottom_first) const;
  void MoveItem(int from, int to, bool by_program);

  // Selection -----------------------------------------------------------
  // Selecting a row deselects the others without telling them apart: one
  // row is selected at most.
  void SetItemSelected(int index, bool selected, bool by_program);
  SceneItemRow* GetSelectedItem() const;
  int GetSelectedIndex() const;
  // Scrolls the selected row into sight when it is not wholly visible.
  void ScrollSelectedItemToVisible();
  bool IsItemWhollyVisible(int index) const;

  // Dragging ------------------------------------------------------------
  bool IsDragging() const { return drag_started_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  const char* GetClassName() const override;

 private:
  friend class SceneItemRow;

  // The rows' default mouse handling.
  void OnRowPressed(SceneItemRow* row, const ui::MouseEvent& event);
  bool OnRowDragged(SceneItemRow* row, const ui::MouseEvent& event);
  void OnRowReleased(SceneItemRow* row);
  void OnRowCaptureLost(SceneItemRow* row);

  Controller* controller_;
  views::ScrollView* scroll_view_;
  std::vector<SceneItemRow*> rows_;
  gfx::Size item_size_{275, 42};
  SkColor row_colors_[3] = {0, 0, 0};

  SceneItemRow* drag_row_ = nullptr;
  int drag_start_index_ = -1;
  int press_y_ = 0;  // in list coordinates
  bool drag_started_ = false;
};

}  // namespace tabarea
