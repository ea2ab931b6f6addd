/*
 * Lays the model's sections out as stacked rows, works out which headers and items cross the
 * visible rect, and keeps shown views for just those. Geometry is cached for one width until the
 * width or section count changes or Reload drops it, so other changes in the model need a Reload.
 * Scrolling, becoming visible, resuming and reloading lead to UpdateVisibleItems, which compares
 * the new entries with entries_, moves views between the shown list and the pools, and has the
 * model fill those newly taken.
 */
#include "orvelle/orvelle/ui/controls/grid_view.h"

#include <algorithm>

#include "base/logging.h"
#include "orvelle/orvelle/ui/controls/grid_item_view.h"
#include "orvelle/orvelle/ui/controls/grid_view_model.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "ui/views/widget/widget.h"

const char GridView::kViewClassName[] = "GridView";

// The model is held as a raw pointer and not deleted here, so it must outlive the grid.
GridView::GridView(GridViewModel* model) : model_(model) {
  DCHECK(model);
  SetNotifyWhenVisibleBoundsInRootChanges(true);
}

GridView::~GridView() = default;

// Headers and items share this map and pools_, so a header type and an item type with the same id
// would draw on the same factory and the same pool.
void GridView::RegisterItemConstructor(int type_id, const ItemConstructor& factory) {
  DCHECK(item_constructor_map_.find(type_id) == item_constructor_map_.end());
  item_constructor_map_[type_id] = factory;
}

ScrollViewWithFloatingScrollbar* GridView::GetScrollView() {
  if (!scroll_view_) {
    scroll_view_ = new ScrollViewWithFloatingScrollbar(this);
    scroll_view_->set_no_horizontal_bar(true);
  }
  return scroll_view_;
}

// Updates asked for while suspended are dropped, not queued; resuming makes one pass that catches
// up with wherever the visible part is by then.
void GridView::SetSuspended(bool suspended) {
  suspended_ = suspended;
  if (!suspended_)
    UpdateVisibleItems();
}

// Geometry ---------------------------------------------------------------------

GridView::SectionGeometry GridView::ComputeSection(int section, int width) {
  SectionGeometry geometry;
  if (horizontal_) {
    DCHECK(false) << "gridview no support horizontal now !";
    return geometry;
  }
  // Stays set even when the section turns out to be empty, which is why the hidden case below
  // returns a fresh geometry instead of this one.
  geometry.header_height = model_->GetSectionHeaderHeight(section);
  gfx::Size item_size = model_->GetItemSize(section);
  DCHECK(!item_size.IsEmpty());
  // Also keeps a zero item width out of the division below; such a section takes no height.
  if (item_size.IsEmpty())
    return geometry;
  // Whole items only: 250 px with items 100 wide gives 2 per row and a row width of 200. The 50 px
  // left over are dealt with by the content alignment in ComputeEntries.
  int item_count_per_line = width / item_size.width();
  DCHECK(item_count_per_line > 0);
  // A grid narrower than one item still shows one per row.
  item_count_per_line = std::max(1, item_count_per_line);
  geometry.row_width = item_count_per_line * item_size.width();
  geometry.items_per_row = item_count_per_line;
  int count = model_->GetItemCount(section);
  if (count <= 0) {
    if (!model_->ShowEmptySection(section))
      return SectionGeometry();
    geometry.height = geometry.header_height;
    return geometry;
  }
  bool own_heights = model_->HasItemsOfOwnHeight(section);

  int row_top = geometry.header_height;
  // Each pass lays out one row in two steps, since an item's offset in the row depends on the
  // tallest item. With two per row and heights 20, 60 and 40, the first row is 60 tall and the
  // second 40. Centred, the item of 20 starts (60 - 20) / 2 = 20 px below the top of its row.
  for (int first = 0; first < count; first += item_count_per_line) {
    int last = std::min(count, first + item_count_per_line);
    std::vector<gfx::Size> sizes;
    int row_height = 0;
    for (int i = first; i < last; ++i) {
      gfx::Size size = item_size;
      if (own_heights) {
        gfx::Size diff_item_size = model_->GetItemSizeAt(section, i);
        DCHECK(!diff_item_size.IsEmpty() && item_size.width() == diff_item_size.width());
        // The width stays the section's own whatever the model answers, so columns line up; a
        // negative height counts as 0.
        size = gfx::Size(item_size.width(), std::max(0, diff_item_size.height()));
      }
      sizes.push_back(size);
      row_height = std::max(row_height, size.height());
    }
    for (int i = first; i < last; ++i) {
      const gfx::Size& size = sizes[i - first];
      int y = row_top;
      if (row_alignment_ == kCenter)
        y += (row_height - size.height()) / 2;
      else if (row_alignment_ == kTrailing)
        y += row_height - size.height();
      geometry.items.emplace_back((i - first) * item_size.width(), y, size.width(), size.height());
    }
    // Rows are stored in order, each starting where the last one ends. The binary search in
    // ComputeEntries depends on that.
    geometry.rows.emplace_back(0, row_top, geometry.row_width, row_height);
    row_top += row_height;
  }
  geometry.height = row_top;
  return geometry;
}

// The cache is checked by width and section count alone. A new item count or height in the same
// number of sections goes unnoticed until ClearGeometry, which is why Reload calls it.
void GridView::EnsureGeometry(int width) {
  int count = model_->GetSectionCount();
  if (width == geometry_width_ && static_cast<int>(geometry_.size()) == count)
    return;
  geometry_.clear();
  for (int s = 0; s < count; ++s)
    geometry_.push_back(ComputeSection(s, width));
  geometry_width_ = width;
}

// The reference points into geometry_ and is good only until the geometry is rebuilt or cleared.
// The index isn't checked here; callers keep it in range.
const GridView::SectionGeometry& GridView::GetSection(int section) {
  EnsureGeometry(GetContentsBounds().width());
  return geometry_[section];
}

void GridView::ClearGeometry() {
  geometry_.clear();
  geometry_width_ = -1;
}

int GridView::TotalHeight(int width) {
  EnsureGeometry(width);
  int height = 0;
  for (const SectionGeometry& geometry : geometry_)
    height += geometry.height;
  return height;
}

// Adds up the heights of the sections before this one. An index past the end gives the bottom of
// the last section.
int GridView::GetSectionTop(int section) {
  int top = GetContentsBounds().y();
  for (int s = 0; s < section && s < model_->GetSectionCount(); ++s)
    top += GetSection(s).height;
  return top;
}

// Gives 0 for a section or index out of range, which is also what an item at the very top can
// have.
int GridView::GetItemTop(int section, int index) {
  if (section < 0 || section >= model_->GetSectionCount())
    return 0;
  const SectionGeometry& geometry = GetSection(section);
  int item_count = std::max(0, model_->GetItemCount(section));
  const std::vector<gfx::Rect>& item_rect_vct = geometry.items;
  // Holds only while the cached geometry matches the model; changing the item count without a
  // Reload trips it.
  DCHECK(item_rect_vct.size() == static_cast<size_t>(item_count));
  if (index < 0 || index >= static_cast<int>(item_rect_vct.size()))
    return 0;
  return GetSectionTop(section) + item_rect_vct[index].y();
}

gfx::Rect GridView::GetSectionBounds(int section) {
  gfx::Rect contents = GetContentsBounds();
  if (section < 0 || section >= model_->GetSectionCount())
    return gfx::Rect();
  return gfx::Rect(contents.x(), GetSectionTop(section), contents.width(),
                   GetSection(section).height);
}

std::vector<gfx::Rect> GridView::GetSectionRects() {
  std::vector<gfx::Rect> rects;
  for (int s = 0; s < model_->GetSectionCount(); ++s)
    rects.push_back(GetSectionBounds(s));
  return rects;
}

// Layout -----------------------------------------------------------------------

void GridView::Layout() {
  if (parent()) {
    int width = parent()->GetContentsBounds().width();
    gfx::Insets insets = GetInsets();
    // The height is worked out for the width inside the insets, which is what GetContentsBounds
    // gives once the size is set, so later lookups find the same cached geometry.
    SetSize(gfx::Size(width, TotalHeight(std::max(0, width - insets.width())) + insets.height()));
  }
  views::View::Layout();
}

gfx::Size GridView::GetPreferredSize() {
  return gfx::Size(width(), TotalHeight(GetContentsBounds().width()) + GetInsets().height());
}

const char* GridView::GetClassName() const {
  return kViewClassName;
}

// Shown items ------------------------------------------------------------------

gfx::Rect GridView::GetVisibleRectForItems() const {
  return GetVisibleBounds();
}

void GridView::OnVisibleBoundsChanged() {
  UpdateVisibleItems();
}

bool GridView::NeedsNotificationWhenVisibleBoundsChange() const {
  return true;
}

// UpdateVisibleItems does nothing while the widget is hidden, so the grid has to catch up here
// when it is shown again.
void GridView::VisibilityChanged(views::View* starting_from, bool is_visible) {
  if (is_visible)
    UpdateVisibleItems();
}

void GridView::OnScrollNearTop(int unused, int direction, int scroll_reason) {
  model_->OnScrollNearTop(unused, direction, scroll_reason);
}

void GridView::OnScrollNearBottom(int unused, int direction, int scroll_reason) {
  model_->OnScrollNearBottom(unused, direction, scroll_reason);
}

// Lists the headers and items that cross the visible rect, from top to bottom and left to right,
// with bounds in grid coordinates and no views yet. UpdateVisibleItems and Reload rely on this
// order.
std::vector<GridView::Entry> GridView::ComputeEntries(const gfx::Rect& visible) {
  std::vector<Entry> entries;
  if (visible.IsEmpty())
    return entries;
  int top = GetContentsBounds().y();
  for (int s = 0; s < model_->GetSectionCount() && top < visible.bottom(); ++s) {
    const SectionGeometry& geometry = GetSection(s);
    if (top + geometry.height <= visible.y()) {
      top += geometry.height;
      continue;
    }
    // Left edge of the section's rows: centred in 250 px, a row width of 200 gives 25.
    int x0 = visible.x();
    if (content_alignment_ == kCenter)
      x0 = (visible.width() - geometry.row_width) / 2;
    else if (content_alignment_ == kTrailing)
      x0 = visible.x() + visible.width() - geometry.row_width;

    // A section without a header gives an empty rect here, which intersects nothing, so no entry
    // is made.
    gfx::Rect header(x0, top, geometry.row_width, geometry.header_height);
    if (header.Intersects(visible))
      entries.push_back(Entry{true, s, -1, header, nullptr});
    // Rows run down in order: skip those above the visible part at once.
    auto first_row = std::partition_point(
        geometry.rows.begin(), geometry.rows.end(),
        [&](const gfx::Rect& row) { return top + row.bottom() <= visible.y(); });
    for (auto row = first_row; row != geometry.rows.end() && top + row->y() < visible.bottom();
         ++row) {
      size_t first = static_cast<size_t>(row - geometry.rows.begin()) * geometry.items_per_row;
      // The last row may be short, so the end is capped at the number of items.
      size_t last = std::min(geometry.items.size(), first + geometry.items_per_row);
      for (size_t i = first; i < last; ++i) {
        gfx::Rect item = geometry.items[i] + gfx::Vector2d(x0, top);
        if (item.Intersects(visible))
          entries.push_back(Entry{false, s, static_cast<int>(i), item, nullptr});
      }
    }
    top += geometry.height;
  }
  return entries;
}

void GridView::UpdateVisibleItems() {
  if (suspended_)
    return;
  // A grid without a widget goes on; only a minimized or hidden one stops the update.
  const views::Widget* widget = GetWidget();
  if (widget && (widget->IsMinimized() || !widget->IsVisible()))
    return;

  gfx::Rect visible = GetVisibleRectForItems();
  // Compared with the rect of the last finished update, so moves made while suspended or hidden
  // count as one.
  int direction = 0;
  if (visible.y() > last_visible_rect_.y())
    direction = 2;
  else if (visible.y() < last_visible_rect_.y())
    direction = 1;
  int scroll_reason = scroll_view_ ? scroll_view_->last_scroll_reason() : 0;
  gfx::Rect contents = GetContentsBounds();
  // Reported before the entries are compared, because a small scroll can reach the edge without
  // changing what is shown: going from 11 to 10 px with rows of 50 shows the same items, yet
  // crosses the default distance of 10. Content shorter than the visible part can report both
  // edges.
  if (!visible.IsEmpty()) {
    if (visible.y() - contents.y() <= edge_distance_)
      OnScrollNearTop(0, direction, scroll_reason);
    if (contents.bottom() - visible.bottom() <= edge_distance_)
      OnScrollNearBottom(0, direction, scroll_reason);
  }

  std::vector<Entry> entries = ComputeEntries(visible);
  // Entries are equal by item and bounds; the view isn't compared, as the new ones have none yet.
  bool same = entries.size() == entries_.size() &&
              std::equal(entries.begin(), entries.end(), entries_.begin());
  if (same) {
    last_visible_rect_ = visible;
    return;
  }

  // Views of items that stay in sight are taken over; the others go back
  // to their pools before any new view is taken, so they can be reused at
  // once.
  std::vector<Entry> old_entries;
  old_entries.swap(entries_);
  for (Entry& old_entry : old_entries) {
    auto kept = std::find_if(entries.begin(), entries.end(),
                             [&](const Entry& e) { return e.SameItem(old_entry); });
    if (kept != entries.end())
      kept->view = old_entry.view;
    else
      ReturnToPool(old_entry.view);
  }
  for (Entry& entry : entries) {
    if (!entry.view) {
      int type_id = entry.is_header ? model_->GetHeaderTypeId(entry.section)
                                    : model_->GetItemTypeId(entry.section, entry.index);
      entry.view = TakeView(type_id);
      if (!entry.view) {
        DCHECK(entry.is_header) << "no view for an item of type " << type_id;
        continue;
      }
      // Set before the model is called, since UpdateItemView finds out from the view which section
      // and index to fill.
      entry.view->is_header_ = entry.is_header;
      entry.view->section_ = entry.section;
      entry.view->index_ = entry.index;
      model_->UpdateItemView(entry.view);
    }
    entry.view->SetBoundsRect(entry.bounds);
  }
  // A header whose type has no factory is dropped, so each entry kept in entries_ has a view.
  // ReturnToPool and UpdateItem use it without a null check.
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [](const Entry& e) { return !e.view; }),
                entries.end());
  entries_.swap(entries);
  last_visible_rect_ = visible;
}

// The view stays a hidden child of the grid while it waits in its pool, so taking it again needs
// no AddChildView.
void GridView::ReturnToPool(GridItemView* item) {
  DCHECK(item->parent() == this);
  item->Reset();
  item->SetVisible(false);
  pools_[item->type_id()].push_back(item);
}

// Takes the view that has waited longest in the pool and runs the factory only when the pool is
// empty. Returns null when no factory is registered for the type.
GridItemView* GridView::TakeView(int type_id) {
  std::deque<GridItemView*>& pool = pools_[type_id];
  if (!pool.empty()) {
    GridItemView* view = pool.front();
    pool.pop_front();
    DCHECK(view->parent() == this);
    view->SetVisible(true);
    return view;
  }
  auto factory = item_constructor_map_.find(type_id);
  if (factory == item_constructor_map_.end())
    return nullptr;
  GridItemView* view = factory->second.Run();
  DCHECK(view);
  if (!view)
    return nullptr;
  AddChildView(view);
  view->SetVisible(true);
  return view;
}

void GridView::ReturnAllViews() {
  for (Entry& entry : entries_)
    ReturnToPool(entry.view);
  entries_.clear();
}

void GridView::Reload(int mode) {
  gfx::Rect visible = GetVisibleRectForItems();
  bool remembered = false;
  Entry first;
  int distance = 0;
  if (mode == kKeepFirstVisible && !entries_.empty()) {
    // Copied before ReturnAllViews empties entries_. Only its place is used afterwards, not its
    // view, which goes back to a pool.
    first = entries_.front();
    distance = first.bounds.y() - visible.y();
    remembered = true;
  }
  ReturnAllViews();
  ClearGeometry();
  // The geometry was just dropped, so this layout measures the model anew and sets the height that
  // max_y below is taken from.
  if (scroll_view_)
    scroll_view_->Layout();
  else
    Layout();

  int max_y = std::max(0, height() - visible.height());
  int y = 0;
  if (mode == kKeepFirstVisible && remembered) {
    int new_top = first.is_header ? GetSectionTop(first.section)
                                  : GetItemTop(first.section, first.index);
    // Puts the remembered entry back at the same distance from the visible top. An item at 180
    // seen from 195 has distance -15; if its top moves to 280, y becomes 295, held within the
    // scrollable range.
    y = std::clamp(new_top - distance, 0, max_y);
  } else if (mode == kScrollToBottom) {
    y = max_y;
  }
  gfx::Rect target(visible.x(), y, visible.width(), visible.height());
  if (target != visible)
    ScrollRectToVisible(target);
  // Needed even when nothing scrolled, since the views were all handed back above. If the scroll
  // already brought them up to date, the comparison ends this early.
  UpdateVisibleItems();
}

// An item out of sight needs nothing, because its view is filled when the item comes into sight.
void GridView::UpdateItem(int section, int index) {
  for (const Entry& entry : entries_) {
    if (!entry.is_header && entry.section == section && entry.index == index) {
      GridItemView* view = entry.view;
      DCHECK(view);
      model_->UpdateItemView(view);
      return;
    }
  }
}

bool GridView::GetFirstVisibleEntry(int* section, int* index) const {
  if (entries_.empty())
    return false;
  *section = entries_.front().section;
  *index = entries_.front().index;
  return true;
}

std::vector<GridItemView*> GridView::GetShownViews() const {
  std::vector<GridItemView*> views;
  for (const Entry& entry : entries_)
    views.push_back(entry.view);
  return views;
}
