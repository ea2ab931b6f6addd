// The base of every view a grid view shows. A grid reuses its item views:
// when one scrolls out of sight it is reset, hidden and kept in a pool of
// its type until another section or index needs a view of that type.
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include "ui/views/view.h"

class GridView;

class GridItemView : public views::View {
 public:
  GridItemView(int type_id, GridView* grid);
  ~GridItemView() override;

  // Called when the view goes back to its pool.
  virtual void Reset() {}

  GridView* grid() const { return grid_; }
  int type_id() const { return type_id_; }
  bool is_header() const { return is_header_; }
  int section() const { return section_; }
  // -1 for a header.
  int index() const { return index_; }

 private:
  friend class GridView;

  GridView* grid_;
  int type_id_;
  bool is_header_ = false;
  int section_ = -1;
  int index_ = -1;
};
