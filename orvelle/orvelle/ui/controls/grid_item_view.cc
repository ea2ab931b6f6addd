/*
 * Binds an item view to its grid, which must not be null, and its type.
 */
#include "orvelle/orvelle/ui/controls/grid_item_view.h"

#include "base/logging.h"

GridItemView::GridItemView(int type_id, GridView* grid_view)
    : grid_(grid_view), type_id_(type_id) {
  DCHECK(grid_view);
}

GridItemView::~GridItemView() = default;
