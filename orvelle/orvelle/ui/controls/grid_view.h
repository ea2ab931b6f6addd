// Shows long lists and grids without a view per item: the model gives the
// sections, their headers and item sizes; the grid computes the geometry,
// makes views only for what is visible, fills them through the model and
// keeps the views that scroll away in pools per type id for reuse. Items
// run in rows from the left; rows fill the width; only the vertical
// direction is supported. It sits in its own scroll view with floating bars
// and tells its model when the visible part nears the top or the bottom.
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "base/callback.h"
#include "ui/gfx/rect.h"
#include "ui/views/view.h"

class GridItemView;
class GridViewModel;
class ScrollViewWithFloatingScrollbar;

class GridView : public views::View {
 public:
  static const char kViewClassName[];

  using ItemConstructor = base::Callback<GridItemView*()>;

  enum ReloadMode { kKeepFirstVisible = 0, kScrollToTop = 1, kScrollToBottom = 2 };
  enum Alignment { kLeading = 0, kCenter = 1, kTrailing = 2 };

  explicit GridView(GridViewModel* model);
  ~GridView() override;

  // Makes the views of |type_id|. A second factory for a type replaces the
  // first.
  void RegisterItemConstructor(int type_id, const ItemConstructor& factory);

  // The scroll view around the grid, made on the first call. Owners put
  // this, not the grid, into their layouts.
  ScrollViewWithFloatingScrollbar* GetScrollView();

  void SetEdgeDistance(int distance) { edge_distance_ = distance; }
  // Where a section's rows sit in the visible width, and an item in its
  // row when heights differ.
  void set_content_alignment(int alignment) { content_alignment_ = alignment; }
  void set_row_alignment(int alignment) { row_alignment_ = alignment; }
  // While suspended the shown views are not updated.
  void SetSuspended(bool suspended);

  // Re-reads the model and shows it again (see ReloadMode).
  void Reload(int mode);
  // Has the model fill the view of an item again, when it is shown.
  void UpdateItem(int section, int index);

  // Whether anything is shown; when so, the first shown entry's section and
  // index (-1 for a header).
  bool GetFirstVisibleEntry(int* section, int* index) const;
  int GetSectionTop(int section);
  int GetItemTop(int section, int index);
  gfx::Rect GetSectionBounds(int section);
  std::vector<gfx::Rect> GetSectionRects();

  // The views shown now, in order.
  std::vector<GridItemView*> GetShownViews() const;

  // views::View:
  void Layout() override;
  gfx::Size GetPreferredSize() override;
  const char* GetClassName() const override;

 protected:
  // Forward to the model; subclasses may take them over.
  virtual void OnScrollNearTop(int unused, int direction, int scroll_reason);
  virtual void OnScrollNearBottom(int unused, int direction, int scroll_reason);

  // The part of the grid on screen, in its own coordinates.
  virtual gfx::Rect GetVisibleRectForItems() const;

  // views::View:
  void OnVisibleBoundsChanged() override;
  bool NeedsNotificationWhenVisibleBoundsChange() const override;
  void VisibilityChanged(views::View* starting_from, bool is_visible) override;

 private:
  struct Entry {
    bool is_header = false;
    int section = -1;
    int index = -1;
    gfx::Rect bounds;
    GridItemView* view = nullptr;

    bool SameItem(const Entry& other) const {
      return is_header == other.is_header && section == other.section && index == other.index;
    }
    bool operator==(const Entry& other) const {
      return SameItem(other) && bounds == other.bounds;
    }
  };

  // One section laid out for a width, in the section's own coordinates.
  struct SectionGeometry {
    int header_height = 0;
    int height = 0;
    int row_width = 0;
    int items_per_row = 1;
    std::vector<gfx::Rect> rows;
    std::vector<gfx::Rect> items;  // row by row, items_per_row to a row
  };

  // The geometry of |section| for the grid's contents width.
  const SectionGeometry& GetSection(int section);
  SectionGeometry ComputeSection(int section, int width);
  void EnsureGeometry(int width);
  void ClearGeometry();
  int TotalHeight(int width);

  void UpdateVisibleItems();
  std::vector<Entry> ComputeEntries(const gfx::Rect& visible);
  void ReturnToPool(GridItemView* view);
  GridItemView* TakeView(int type_id);
  void ReturnAllViews();

  GridViewModel* model_;
  bool horizontal_ = false;
  int content_alignment_ = kCenter;
  int row_alignment_ = kLeading;
  ScrollViewWithFloatingScrollbar* scroll_view_ = nullptr;
  bool suspended_ = false;
  int edge_distance_ = 10;
  gfx::Rect last_visible_rect_;
  std::map<int, ItemConstructor> item_constructor_map_;
  std::map<int, std::deque<GridItemView*>> pools_;
  std::vector<Entry> entries_;

  // Geometry of every section for |geometry_width_|, rebuilt on demand.
  std::vector<SectionGeometry> geometry_;
  int geometry_width_ = -1;
};
