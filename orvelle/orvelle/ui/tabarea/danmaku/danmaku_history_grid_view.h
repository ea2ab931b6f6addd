// The comment tab's list and its rows. The list loads more history when
// the mouse wheel brings it to its top or bottom edge; a row shows the
// author with the role, the time and the text, opens the author's menu on
// a right click and, among search results, jumps to the comment in the
// history on a double click.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvelle/orvelle/ui/controls/grid_item_view.h"
#include "orvelle/orvelle/ui/controls/grid_view.h"

class DanmakuUserContextMenu;
class OrvelleLabel;
class TabAreaDanmakuView;
struct DanmakuHistoryItem;

class DanmakuHistoryGridView : public GridView {
 public:
  DanmakuHistoryGridView(GridViewModel* model, TabAreaDanmakuView* owner);
  ~DanmakuHistoryGridView() override;

  TabAreaDanmakuView* owner() const { return owner_; }
  DanmakuUserContextMenu* context_menu() const { return context_menu_.get(); }

 protected:
  // GridView:
  void OnScrollNearTop(int unused, int direction, int scroll_reason) override;
  void OnScrollNearBottom(int unused, int direction, int scroll_reason) override;

 private:
  TabAreaDanmakuView* const owner_;
  std::unique_ptr<DanmakuUserContextMenu> context_menu_;
};

class DanmakuHistoryItemView : public GridItemView {
 public:
  explicit DanmakuHistoryItemView(DanmakuHistoryGridView* grid);
  ~DanmakuHistoryItemView() override;

  void Fill(const DanmakuHistoryItem& item);

  // The height of the row that shows |item|: the list's row height, or
  // more when its text wraps to further lines at the row's width.
  static int GetHeightForItem(const DanmakuHistoryItem& item);

  OrvelleLabel* title_label() const { return title_label_; }
  OrvelleLabel* time_label() const { return time_label_; }
  OrvelleLabel* text_label() const { return text_label_; }
  int row_id() const { return row_id_; }
  int64_t uid() const { return uid_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void OnMouseEntered(const ui::MouseEvent& event) override;
  void OnMouseExited(const ui::MouseEvent& event) override;
  bool OnMousePressed(const ui::MouseEvent& event) override;
  void OnMouseReleased(const ui::MouseEvent& event) override;

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  DanmakuHistoryGridView* const history_grid_;
  OrvelleLabel* title_label_;
  OrvelleLabel* time_label_;
  OrvelleLabel* text_label_;
  int row_id_ = 0;
  int64_t uid_ = 0;
  std::string user_name_;
  std::string message_text_;
  bool hovered_ = false;
};
