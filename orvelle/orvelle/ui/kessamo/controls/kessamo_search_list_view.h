// The program's search-as-you-type list look: the styled edit's palette
// with a light list border, the primary font and the control height.
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include "orvelle/orvelle/ui/controls/tarkami_search_list_view.h"

class KessamoSearchListView : public TarkamiSearchListView {
 public:
  KessamoSearchListView(TarkamiSearchListViewDelegate* delegate, views::View* side_view,
                        int side_position);
  ~KessamoSearchListView() override;

  // views::View:
  gfx::Size GetPreferredSize() override;
};
