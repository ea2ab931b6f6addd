#ifndef UI_VIEWS_LAYOUT_GRID_LAYOUT_H_
#define UI_VIEWS_LAYOUT_GRID_LAYOUT_H_

#include <memory>
#include <vector>

#include "ui/gfx/insets.h"
#include "ui/views/layout/layout_manager.h"

namespace views {

class Column;
class ColumnSet;
class Row;
class View;
struct ViewState;

// Lays views out in rows; each row follows a column set that gives the
// columns' alignment, sizing and resizing. Typical use:
//
//   GridLayout* layout = new GridLayout(host);
//   host->SetLayoutManager(layout);
//   ColumnSet* columns = layout->AddColumnSet(0);
//   columns->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0,
//                      GridLayout::USE_PREF, 0, 0);
//   columns->AddPaddingColumn(0, 10);
//   columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1,
//                      GridLayout::USE_PREF, 0, 0);
//   layout->StartRow(0, 0);
//   layout->AddView(label);
//   layout->AddView(field);
//
// Columns first take the widest preferred width of their single-column
// views (or their fixed width), spanning views then widen the columns they
// cover; extra width goes to columns by resize percent. Rows work the same
// with heights. The grid keeps its own insets (SetInsets); the host's
// border is not added.
class GridLayout : public LayoutManager {
 public:
  enum Alignment { FILL, LEADING, CENTER, TRAILING, BASELINE };
  enum SizeType { FIXED, USE_PREF };

  explicit GridLayout(View* host);
  ~GridLayout() override;

  void SetInsets(int top, int left, int bottom, int right);
  void SetInsets(const gfx::Insets& insets);

  // |id| must be new; the set is owned by the layout.
  ColumnSet* AddColumnSet(int id);
  ColumnSet* GetColumnSet(int id);

  void StartRow(float vertical_resize, int column_set_id);
  // A padding row of |padding| pixels first, then the row.
  void StartRowWithPadding(float vertical_resize, int column_set_id, float padding_resize,
                           int padding);
  void AddPaddingRow(float vertical_resize, int size);
  void SkipColumns(int col_count);

  // Adds |view| to the next column(s) of the current row (and to the host
  // if it is not a child yet). Zero preferred sizes come from the view.
  void AddView(View* view);
  void AddView(View* view, int col_span, int row_span);
  void AddView(View* view, int col_span, int row_span, Alignment h_align, Alignment v_align);
  void AddView(View* view, int col_span, int row_span, Alignment h_align, Alignment v_align,
               int pref_width, int pref_height);

  void set_minimum_size(const gfx::Size& size) { minimum_size_ = size; }

  // LayoutManager:
  void Installed(View* host) override;
  void Uninstalled(View* host) override;
  void ViewAdded(View* host, View* view) override;
  void ViewRemoved(View* host, View* view) override;
  void Layout(View* host) override;
  gfx::Size GetPreferredSize(View* host) override;
  int GetPreferredHeightForWidth(View* host, int width) override;

 private:
  void SizeRowsAndColumns(bool layout, int width, int height, gfx::Size* pref);
  void AddViewState(std::unique_ptr<ViewState> view_state);
  void AddRow(std::unique_ptr<Row> row);
  void UpdateRemainingHeightFromRows(ViewState* state);
  void DistributeRemainingHeight(ViewState* state);
  void SkipPaddingColumns();

  View* const host_;
  gfx::Insets insets_;
  gfx::Size minimum_size_;
  std::vector<std::unique_ptr<ColumnSet>> column_sets_;
  std::vector<std::unique_ptr<Row>> rows_;
  // Sorted by row span.
  std::vector<std::unique_ptr<ViewState>> view_states_;
  int next_column_ = 0;
  int current_row_ = -1;
  ColumnSet* current_row_col_set_ = nullptr;
  bool adding_view_ = false;
};

// The columns of the rows that use this set.
class ColumnSet {
 public:
  ~ColumnSet();

  // A column that keeps |width| pixels (and may resize by |resize_percent|).
  void AddPaddingColumn(float resize_percent, int width);
  // |fixed_width| counts for FIXED columns; |min_width| is the least width of
  // USE_PREF ones.
  void AddColumn(GridLayout::Alignment h_align, GridLayout::Alignment v_align,
                 float resize_percent, GridLayout::SizeType size_type, int fixed_width,
                 int min_width);

  int id() const { return id_; }
  int num_columns() const { return static_cast<int>(columns_.size()); }

 private:
  friend class GridLayout;

  explicit ColumnSet(int id);

  void AddColumn(GridLayout::Alignment h_align, GridLayout::Alignment v_align,
                 float resize_percent, GridLayout::SizeType size_type, int fixed_width,
                 int min_width, bool is_padding);
  void AddViewState(ViewState* view_state);
  void CalculateSize();
  void UpdateRemainingWidth(ViewState* view_state);
  void DistributeRemainingWidth(ViewState* view_state);
  int LayoutWidth();
  int GetColumnWidth(int start_col, int col_span);
  void ResetColumnXCoordinates();
  void Resize(int delta);

  const int id_;
  std::vector<std::unique_ptr<Column>> columns_;
  // Not owned; sorted by column span.
  std::vector<ViewState*> view_states_;
};

}  // namespace views

#endif  // UI_VIEWS_LAYOUT_GRID_LAYOUT_H_
