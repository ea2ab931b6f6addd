/*
 * Works in two phases. While the grid is being filled, each row names a column set and each
 * AddView records a ViewState at the next free column, owned by the layout and also listed in that
 * column set. When a size or a layout is requested, SizeRowsAndColumns sizes the columns first and
 * the rows second, because a view's height can depend on its width; Layout then turns the results
 * into view bounds. Columns and rows share LayoutElement's code for sizes, locations and handing
 * out extra length.
 */
#include "ui/views/layout/grid_layout.h"

#include <algorithm>

#include "base/logging.h"
#include "ui/views/view.h"

namespace views {

// A column or a row: a size and a location along one axis.
class LayoutElement {
 public:
  explicit LayoutElement(float resize_percent) : resize_percent_(resize_percent) {}
  virtual ~LayoutElement() = default;

  // Shares |delta| among the elements that resize, by their percent; the
  // last of them takes the rounding rest.
  template <class T>
  static void DistributeDelta(int delta, std::vector<std::unique_ptr<T>>* elements) {
    if (delta == 0)
      return;
    float total_percent = 0;
    int resize_count = 0;
    for (auto& e : *elements) {
      total_percent += e->resize_percent_;
      if (e->resize_percent_ > 0)
        ++resize_count;
    }
    // With no resizing element the delta is dropped, so the total can differ from the length asked
    // for.
    if (total_percent == 0)
      return;
    int remaining = delta;
    for (auto& e : *elements) {
      if (e->resize_percent_ <= 0)
        continue;
      // The cast cuts each share toward zero, so the last resizing element gets what is left and
      // the shares add up to |delta|: 10 over three equal elements gives 3, 3 and 4. A negative
      // |delta| is split the same way.
      int to_give = --resize_count == 0
                        ? remaining
                        : static_cast<int>(delta * (e->resize_percent_ / total_percent));
      remaining -= to_give;
      e->SetSize(e->Size() + to_give);
    }
  }

  // Sums |length| elements from |start|, stopping at the last one: a row span may reach past the
  // rows added, since AddView checks only column spans against the grid.
  template <class T>
  static int TotalSize(int start, int length, std::vector<std::unique_ptr<T>>* elements) {
    int size = 0;
    for (int i = start; i < start + length && i < static_cast<int>(elements->size()); ++i)
      size += (*elements)[i]->Size();
    return size;
  }

  // Places the elements end to end from 0; Layout adds the insets later. It has to run again after
  // sizes change, or locations go stale.
  template <class T>
  static void CalculateLocationsFromSize(std::vector<std::unique_ptr<T>>* elements) {
    int location = 0;
    for (auto& e : *elements) {
      e->SetLocation(location);
      location += e->Size();
    }
  }

  template <class T>
  static void ResetSizes(std::vector<std::unique_ptr<T>>* elements) {
    for (auto& e : *elements)
      e->ResetSize();
  }

  void SetLocation(int location) { location_ = location; }
  int Location() const { return location_; }
  // Only grows the size, so one call per view leaves the largest request.
  virtual void AdjustSize(int size) { size_ = std::max(size_, size); }
  virtual void ResetSize() { SetSize(0); }
  // A size stops at 0 when a negative delta is larger than the element.
  void SetSize(int size) { size_ = std::max(0, size); }
  int Size() const { return size_; }
  float ResizePercent() const { return resize_percent_; }
  bool IsResizable() const { return resize_percent_ > 0; }

 private:
  float resize_percent_;
  int location_ = 0;
  int size_ = 0;
};

// The alignments here are defaults for views added without their own. FIXED limits only
// AdjustSize: a FIXED column with a resize percent still changes through SetSize.
class Column : public LayoutElement {
 public:
  Column(GridLayout::Alignment h_align, GridLayout::Alignment v_align, float resize_percent,
         GridLayout::SizeType size_type, int fixed_width, int min_width, bool is_padding)
      : LayoutElement(resize_percent),
        h_align(h_align),
        v_align(v_align),
        size_type(size_type),
        fixed_width(fixed_width),
        min_width(min_width),
        is_padding(is_padding) {}

  void ResetSize() override {
    // A USE_PREF column starts at its minimum width, and AdjustSize can only widen it from there.
    SetSize(size_type == GridLayout::FIXED ? fixed_width : min_width);
  }
  void AdjustSize(int size) override {
    if (size_type == GridLayout::USE_PREF)
      LayoutElement::AdjustSize(size);
  }

  const GridLayout::Alignment h_align;
  const GridLayout::Alignment v_align;
  const GridLayout::SizeType size_type;
  const int fixed_width;
  const int min_width;
  const bool is_padding;
};

// A row of views starts at height 0 and grows with its views. A padding row starts at its pixel
// count and has a null column set.
class Row : public LayoutElement {
 public:
  Row(int height, float resize_percent, ColumnSet* column_set)
      : LayoutElement(resize_percent), height_(height), column_set_(column_set) {}

  void ResetSize() override {
    max_ascent_ = max_descent_ = 0;
    SetSize(height_);
  }
  ColumnSet* column_set() { return column_set_; }
  // Keeps the largest part above and below the baseline separately, so the row can end up taller
  // than each of its views. A 10 high view with baseline 8 and a 12 high one with baseline 5 need
  // 8 + 7 = 15.
  void AdjustSizeForBaseline(int ascent, int descent) {
    max_ascent_ = std::max(ascent, max_ascent_);
    max_descent_ = std::max(descent, max_descent_);
    AdjustSize(max_ascent_ + max_descent_);
  }
  int max_ascent() const { return max_ascent_; }

 private:
  const int height_;
  ColumnSet* const column_set_;
  int max_ascent_ = 0;
  int max_descent_ = 0;
};

// One view's cell, span and alignment, plus the working values of the current sizing pass.
struct ViewState {
  ViewState(ColumnSet* column_set, View* view, int start_col, int start_row, int col_span,
            int row_span, GridLayout::Alignment h_align, GridLayout::Alignment v_align,
            int pref_width, int pref_height)
      : column_set(column_set),
        view(view),
        start_col(start_col),
        start_row(start_row),
        col_span(col_span),
        row_span(row_span),
        h_align(h_align),
        v_align(v_align),
        pref_width_fixed(pref_width > 0),
        pref_height_fixed(pref_height > 0),
        pref_width(pref_width),
        pref_height(pref_height) {}

  ColumnSet* const column_set;
  View* const view;
  const int start_col;
  const int start_row;
  const int col_span;
  const int row_span;
  const GridLayout::Alignment h_align;
  const GridLayout::Alignment v_align;
  // A size above 0 given to AddView is kept as it is; otherwise the view is asked again in each
  // pass.
  const bool pref_width_fixed;
  const bool pref_height_fixed;
  int pref_width;
  int pref_height;
  // The part of the preferred size that the spanned columns or rows do not cover yet; 0 or less
  // means nothing is missing.
  int remaining_width = 0;
  int remaining_height = 0;
  // -1 means no baseline is known, and Layout then centres a BASELINE view in its cell.
  int baseline = -1;
};

namespace {

// Shrinks (*location, *size) to |pref_size| placed by |alignment|.
void CalculateSize(int pref_size, GridLayout::Alignment alignment, int* location, int* size) {
  // FILL keeps the whole cell, whatever the preferred size.
  if (alignment == GridLayout::FILL)
    return;
  // A preferred size larger than the cell is cut to the cell, which leaves no offset. With 20
  // available and 10 preferred, CENTER moves the location by 5 and TRAILING by 10.
  int available = *size;
  *size = std::min(*size, pref_size);
  switch (alignment) {
    case GridLayout::LEADING:
      break;
    // Vertically this is the fallback for a view without a baseline; horizontally BASELINE simply
    // means centred.
    case GridLayout::BASELINE:
    case GridLayout::CENTER:
      *location += (available - *size) / 2;
      break;
    case GridLayout::TRAILING:
      *location += available - *size;
      break;
    case GridLayout::FILL:
      break;
  }
}

}  // namespace

// ColumnSet ---------------------------------------------------------------------

ColumnSet::ColumnSet(int id) : id_(id) {}
ColumnSet::~ColumnSet() = default;

void ColumnSet::AddPaddingColumn(float resize_percent, int width) {
  // The padding flag makes the grid step over this column when it looks for the next free one.
  AddColumn(GridLayout::FILL, GridLayout::FILL, resize_percent, GridLayout::FIXED, width, width,
            true);
}

void ColumnSet::AddColumn(GridLayout::Alignment h_align, GridLayout::Alignment v_align,
                          float resize_percent, GridLayout::SizeType size_type,
                          int fixed_width, int min_width) {
  AddColumn(h_align, v_align, resize_percent, size_type, fixed_width, min_width, false);
}

void ColumnSet::AddColumn(GridLayout::Alignment h_align, GridLayout::Alignment v_align,
                          float resize_percent, GridLayout::SizeType size_type,
                          int fixed_width, int min_width, bool is_padding) {
  columns_.push_back(std::make_unique<Column>(h_align, v_align, resize_percent, size_type,
                                              fixed_width, min_width, is_padding));
}

void ColumnSet::AddViewState(ViewState* view_state) {
  // Sorted by span, with equal spans in the order added. CalculateSize depends on the
  // single-column views coming first.
  auto at = std::upper_bound(view_states_.begin(), view_states_.end(), view_state,
                             [](const ViewState* a, const ViewState* b) {
                               return a->col_span < b->col_span;
                             });
  view_states_.insert(at, view_state);
}

void ColumnSet::CalculateSize() {
  // Sizes that are not fixed are read again here, which also discards a height that
  // SizeRowsAndColumns stored for an earlier width.
  for (ViewState* state : view_states_) {
    if (!state->pref_width_fixed || !state->pref_height_fixed) {
      gfx::Size pref = state->view->GetPreferredSize();
      if (!state->pref_width_fixed)
        state->pref_width = pref.width();
      if (!state->pref_height_fixed)
        state->pref_height = pref.height();
    }
    state->remaining_width = state->pref_width;
    state->remaining_height = state->pref_height;
  }
  LayoutElement::ResetSizes(&columns_);
  auto it = view_states_.begin();
  // Single-column views settle the columns first, so that spanning views only add what is still
  // missing. Hidden views claim no width.
  for (; it != view_states_.end() && (*it)->col_span == 1; ++it) {
    ViewState* state = *it;
    if (!state->view->visible())
      continue;
    Column* column = columns_[state->start_col].get();
    column->AdjustSize(state->pref_width);
    state->remaining_width -= column->Size();
  }
  for (; it != view_states_.end(); ++it) {
    if (!(*it)->view->visible())
      continue;
    // Measured right before sharing, because a view with a smaller or equal span may have just
    // widened the same columns.
    UpdateRemainingWidth(*it);
    DistributeRemainingWidth(*it);
  }
}

void ColumnSet::UpdateRemainingWidth(ViewState* state) {
  state->remaining_width = state->pref_width - GetColumnWidth(state->start_col, state->col_span);
}

// Widens the spanned columns until the view fits. Resizable columns take all the missing width by
// percent; without them the USE_PREF columns share it equally. If the span has neither, the
// columns stay as they are and Layout cuts the view to them.
void ColumnSet::DistributeRemainingWidth(ViewState* state) {
  int width = state->remaining_width;
  if (width <= 0)
    return;
  const int start = state->start_col;
  const int end = std::min(start + state->col_span, num_columns());
  int resizable = 0, pref_columns = 0;
  float total_resize = 0;
  for (int i = start; i < end; ++i) {
    if (columns_[i]->IsResizable()) {
      total_resize += columns_[i]->ResizePercent();
      ++resizable;
    } else if (columns_[i]->size_type == GridLayout::USE_PREF) {
      ++pref_columns;
    }
  }
  if (resizable > 0) {
    int remaining = width;
    for (int i = start; i < end; ++i) {
      if (!columns_[i]->IsResizable())
        continue;
      // As in DistributeDelta, the last taker gets the rounding rest, so the whole width is handed
      // out.
      int delta = --resizable == 0
                      ? remaining
                      : static_cast<int>(width * columns_[i]->ResizePercent() / total_resize);
      remaining -= delta;
      columns_[i]->SetSize(columns_[i]->Size() + delta);
    }
  } else if (pref_columns > 0) {
    // 7 missing pixels over two columns give 3 and then 4.
    int each = width / pref_columns;
    int remaining = width;
    for (int i = start; i < end; ++i) {
      if (columns_[i]->size_type != GridLayout::USE_PREF)
        continue;
      int delta = --pref_columns == 0 ? remaining : each;
      remaining -= delta;
      columns_[i]->SetSize(columns_[i]->Size() + delta);
    }
  }
}

int ColumnSet::LayoutWidth() {
  return LayoutElement::TotalSize(0, num_columns(), &columns_);
}

int ColumnSet::GetColumnWidth(int start_col, int col_span) {
  return LayoutElement::TotalSize(start_col, col_span, &columns_);
}

void ColumnSet::ResetColumnXCoordinates() {
  LayoutElement::CalculateLocationsFromSize(&columns_);
}

// |delta| is negative when the set is wider than the space; columns without a resize percent keep
// their width either way.
void ColumnSet::Resize(int delta) {
  LayoutElement::DistributeDelta(delta, &columns_);
}

// GridLayout --------------------------------------------------------------------

GridLayout::GridLayout(View* host) : host_(host) {}
GridLayout::~GridLayout() = default;

void GridLayout::SetInsets(int top, int left, int bottom, int right) {
  insets_.Set(top, left, bottom, right);
}

void GridLayout::SetInsets(const gfx::Insets& insets) {
  insets_ = insets;
}

ColumnSet* GridLayout::AddColumnSet(int id) {
  DCHECK(GetColumnSet(id) == nullptr) << "column set " << id << " added twice";
  // The constructor is private and open to GridLayout as a friend, so std::make_unique could not
  // call it. Holding sets by pointer keeps the returned address valid when the vector grows.
  column_sets_.push_back(std::unique_ptr<ColumnSet>(new ColumnSet(id)));
  return column_sets_.back().get();
}

ColumnSet* GridLayout::GetColumnSet(int id) {
  for (auto& set : column_sets_)
    if (set->id() == id)
      return set.get();
  return nullptr;
}

void GridLayout::StartRowWithPadding(float vertical_resize, int column_set_id,
                                     float padding_resize, int padding) {
  AddPaddingRow(padding_resize, padding);
  StartRow(vertical_resize, column_set_id);
}

void GridLayout::StartRow(float vertical_resize, int column_set_id) {
  ColumnSet* column_set = GetColumnSet(column_set_id);
  // The set must exist before a row uses it; an unknown id stops the program here.
  CHECK(column_set) << "no column set " << column_set_id;
  AddRow(std::make_unique<Row>(0, vertical_resize, column_set));
}

void GridLayout::AddPaddingRow(float vertical_resize, int pixel_count) {
  // The null column set means AddView fails its CHECK until StartRow begins a row of views.
  AddRow(std::make_unique<Row>(pixel_count, vertical_resize, nullptr));
}

void GridLayout::SkipColumns(int col_count) {
  // |col_count| includes padding columns: from the first column of label, padding, field, skipping
  // 2 lands on the field. Skipping 1 lands there too, since the padding is then stepped over.
  next_column_ += col_count;
  SkipPaddingColumns();
}

void GridLayout::AddView(View* view) {
  AddView(view, 1, 1);
}

void GridLayout::AddView(View* view, int col_span, int row_span) {
  CHECK(current_row_col_set_ && next_column_ < current_row_col_set_->num_columns())
      << "AddView outside the current row's columns";
  // Only the first column's alignment is used, even when the view spans several.
  Column* column = current_row_col_set_->columns_[next_column_].get();
  AddView(view, col_span, row_span, column->h_align, column->v_align);
}

void GridLayout::AddView(View* view, int col_span, int row_span, Alignment h_align,
                         Alignment v_align) {
  AddView(view, col_span, row_span, h_align, v_align, 0, 0);
}

void GridLayout::AddView(View* view, int col_span, int row_span, Alignment h_align,
                         Alignment v_align, int pref_width, int pref_height) {
  // Spans count padding columns as well, so covering label, padding and field takes a span of 3.
  // The row span is not limited here, as the rows below may not have been added yet.
  CHECK(current_row_col_set_ && col_span > 0 && row_span > 0 &&
        next_column_ + col_span <= current_row_col_set_->num_columns())
      << "AddView outside the current row's columns";
  AddViewState(std::make_unique<ViewState>(current_row_col_set_, view, next_column_,
                                           current_row_, col_span, row_span, h_align, v_align,
                                           pref_width, pref_height));
}

void GridLayout::AddViewState(std::unique_ptr<ViewState> state) {
  // A view that already has a parent is not added again.
  if (!state->view->parent()) {
    // The flag is set only around this call, so ViewAdded can tell the grid's own additions from
    // direct ones.
    adding_view_ = true;
    host_->AddChildView(state->view);
    adding_view_ = false;
  }
  // The column set stores the raw pointer, so this and the reads of |state| below have to come
  // before the move empties it.
  state->column_set->AddViewState(state.get());
  next_column_ += state->col_span;
  // Sorted by row span, so that SizeRowsAndColumns meets single-row views first.
  auto at = std::upper_bound(view_states_.begin(), view_states_.end(), state,
                             [](const std::unique_ptr<ViewState>& a,
                                const std::unique_ptr<ViewState>& b) {
                               return a->row_span < b->row_span;
                             });
  view_states_.insert(at, std::move(state));
  SkipPaddingColumns();
}

void GridLayout::AddRow(std::unique_ptr<Row> row) {
  // Starting from -1, this keeps current_row_ equal to the new row's index in rows_.
  ++current_row_;
  next_column_ = 0;
  current_row_col_set_ = row->column_set();
  rows_.push_back(std::move(row));
  SkipPaddingColumns();
}

// Leaves next_column_ on a column that can hold a view, or at the column count when the row is
// full. A padding row has no columns to step over.
void GridLayout::SkipPaddingColumns() {
  if (!current_row_col_set_)
    return;
  while (next_column_ < current_row_col_set_->num_columns() &&
         current_row_col_set_->columns_[next_column_]->is_padding)
    ++next_column_;
}

void GridLayout::Installed(View* host) {
  DCHECK(host_ == host);
}

void GridLayout::Uninstalled(View* host) {
  DCHECK(host_ == host);
}

void GridLayout::ViewAdded(View* host, View* view) {
  // Views join the grid through AddView only.
  DCHECK(adding_view_) << "views must be added to a GridLayout through AddView";
}

void GridLayout::ViewRemoved(View* host, View* view) {
  // The column sets hold raw pointers to the states, so they must drop them before view_states_
  // destroys the objects. Rows and columns stay, and the other views keep their cells.
  for (auto& set : column_sets_) {
    auto& states = set->view_states_;
    states.erase(std::remove_if(states.begin(), states.end(),
                                [view](ViewState* s) { return s->view == view; }),
                 states.end());
  }
  view_states_.erase(std::remove_if(view_states_.begin(), view_states_.end(),
                                    [view](const std::unique_ptr<ViewState>& s) {
                                      return s->view == view;
                                    }),
                     view_states_.end());
}

void GridLayout::Layout(View* host) {
  gfx::Size pref;
  // Fixes all column and row sizes for the host's current bounds; the loop below only reads them.
  SizeRowsAndColumns(true, host_->width(), host_->height(), &pref);
  for (auto& state : view_states_) {
    ColumnSet* set = state->column_set;
    int x = set->columns_[state->start_col]->Location() + insets_.left();
    int width = set->GetColumnWidth(state->start_col, state->col_span);
    CalculateSize(state->pref_width, state->h_align, &x, &width);
    int y = rows_[state->start_row]->Location() + insets_.top();
    int height = LayoutElement::TotalSize(state->start_row, state->row_span, &rows_);
    // A BASELINE view keeps its preferred height and is moved down until its baseline meets the
    // row's: with a row ascent of 8 and a baseline of 5 it starts 3 pixels below the row's top.
    if (state->v_align == BASELINE && state->baseline != -1) {
      y += rows_[state->start_row]->max_ascent() - state->baseline;
      height = state->pref_height;
    } else {
      CalculateSize(state->pref_height, state->v_align, &y, &height);
    }
    state->view->SetBounds(x, y, width, height);
  }
}

gfx::Size GridLayout::GetPreferredSize(View* host) {
  gfx::Size out;
  SizeRowsAndColumns(false, 0, 0, &out);
  // The minimum is applied after the insets were added, so it bounds the whole size, insets
  // included.
  out.SetSize(std::max(out.width(), minimum_size_.width()),
              std::max(out.height(), minimum_size_.height()));
  return out;
}

int GridLayout::GetPreferredHeightForWidth(View* host, int width) {
  gfx::Size pref;
  // The height of 0 has no effect, because rows are stretched only when |layout| is true.
  SizeRowsAndColumns(false, width, 0, &pref);
  return pref.height();
}

void GridLayout::SizeRowsAndColumns(bool layout, int width, int height, gfx::Size* pref) {
  pref->SetSize(0, 0);
  // A grid without rows reports 0 x 0, with no insets added; the use of rows_.back() below also
  // needs at least one row.
  if (rows_.empty())
    return;
  for (auto& set : column_sets_) {
    // Each set is sized on its own, and the widest one decides the preferred width for all.
    set->CalculateSize();
    pref->set_width(std::max(pref->width(), set->LayoutWidth()));
  }
  pref->set_width(pref->width() + insets_.width());
  // A width of 0 stands for the preferred width.
  width = width ? width : pref->width();
  for (auto& set : column_sets_) {
    // Brings each set to the same total width where it has resizing columns. For a width of 70
    // without insets and columns of 10, 10 and 6, the delta is 44.
    set->Resize(width - set->LayoutWidth() - insets_.width());
    set->ResetColumnXCoordinates();
  }

  LayoutElement::ResetSizes(&rows_);
  for (auto& state : view_states_) {
    state->remaining_height = state->pref_height;
    if (state->v_align == BASELINE)
      state->baseline = state->view->GetBaseline();
    // Only FILL views take the column width as it is, and a height fixed by the caller is left
    // alone. Column widths must be final by now.
    if (state->h_align == FILL && !state->pref_height_fixed) {
      // Some views grow taller when narrower: ask again for the width given.
      int actual = state->column_set->GetColumnWidth(state->start_col, state->col_span);
      if (actual != state->pref_width) {
        state->pref_height = state->view->GetHeightForWidth(actual);
        state->remaining_height = state->pref_height;
      }
    }
  }
  auto it = view_states_.begin();
  // As with columns, single-row views set the row heights before spanning views are looked at.
  for (; it != view_states_.end() && (*it)->row_span == 1; ++it) {
    ViewState* state = it->get();
    if (!state->view->visible())
      continue;
    Row* row = rows_[state->start_row].get();
    row->AdjustSize(state->remaining_height);
    // Uses the baseline only when it lies within the view's height, so the descent cannot be
    // negative.
    if (state->baseline != -1 && state->baseline <= state->pref_height)
      row->AdjustSizeForBaseline(state->baseline, state->pref_height - state->baseline);
    state->remaining_height = 0;
  }
  for (; it != view_states_.end(); ++it) {
    if (!(*it)->view->visible())
      continue;
    // Measured anew for each view, since the one before may have raised the same rows.
    UpdateRemainingHeightFromRows(it->get());
    DistributeRemainingHeight(it->get());
  }
  LayoutElement::CalculateLocationsFromSize(&rows_);
  // The last row's bottom edge is the height of all rows together.
  pref->set_height(rows_.back()->Location() + rows_.back()->Size() + insets_.height());
  // Preferred size queries stop at the natural height; only a real layout fits the rows to the
  // host. Rows without a resize percent keep their height, so the grid may end short of the host's
  // bottom or run past it.
  if (layout && height != pref->height()) {
    LayoutElement::DistributeDelta(height - pref->height(), &rows_);
    LayoutElement::CalculateLocationsFromSize(&rows_);
  }
}

void GridLayout::UpdateRemainingHeightFromRows(ViewState* state) {
  state->remaining_height =
      state->pref_height - LayoutElement::TotalSize(state->start_row, state->row_span, &rows_);
}

// Raises the spanned rows until the view fits. Unlike columns, resizable rows share equally here,
// whatever their percents: the percent only decides which rows take part.
void GridLayout::DistributeRemainingHeight(ViewState* state) {
  int height = state->remaining_height;
  if (height <= 0)
    return;
  const int start = state->start_row;
  const int end = std::min(start + state->row_span, static_cast<int>(rows_.size()));
  int resizable = 0;
  for (int i = start; i < end; ++i)
    if (rows_[i]->IsResizable())
      ++resizable;
  // Resizable rows take the extra height; otherwise every spanned row does.
  int takers = resizable > 0 ? resizable : end - start;
  // There is at least one taker, since a view's start row exists and its span is above 0. 40
  // missing over two rows gives 20 each.
  int each = height / takers;
  int remaining = height;
  for (int i = start; i < end; ++i) {
    if (resizable > 0 && !rows_[i]->IsResizable())
      continue;
    int delta = --takers == 0 ? remaining : each;
    remaining -= delta;
    rows_[i]->SetSize(rows_[i]->Size() + delta);
  }
  state->remaining_height = 0;
}

}  // namespace views
