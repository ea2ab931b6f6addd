#ifndef UI_VIEWS_LAYOUT_FILL_LAYOUT_H_
#define UI_VIEWS_LAYOUT_FILL_LAYOUT_H_

#include "ui/views/layout/layout_manager.h"

namespace views {

// The first child fills the host's contents bounds.
class FillLayout : public LayoutManager {
 public:
  void Layout(View* host) override;
  gfx::Size GetPreferredSize(View* host) override;
  int GetPreferredHeightForWidth(View* host, int width) override;
};

}  // namespace views

#endif  // UI_VIEWS_LAYOUT_FILL_LAYOUT_H_
