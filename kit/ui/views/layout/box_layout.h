#ifndef UI_VIEWS_LAYOUT_BOX_LAYOUT_H_
#define UI_VIEWS_LAYOUT_BOX_LAYOUT_H_

#include "ui/gfx/insets.h"
#include "ui/views/layout/layout_manager.h"

namespace views {

// Visible children in a row or a column, each at its preferred length and
// stretched across. With spread_blank_space the free length is shared
// equally among the visible children.
class BoxLayout : public LayoutManager {
 public:
  enum Orientation { kHorizontal, kVertical };

  BoxLayout(Orientation orientation, int inside_border_horizontal_spacing,
            int inside_border_vertical_spacing, int between_child_spacing);

  void set_spread_blank_space(bool spread) { spread_blank_space_ = spread; }

  void Layout(View* host) override;
  gfx::Size GetPreferredSize(View* host) override;
  int GetPreferredHeightForWidth(View* host, int width) override;

 private:
  // The size the children need for a cross length of |child_area_width|
  // (0 for their own preferred widths).
  gfx::Size GetPreferredSizeForChildWidth(View* host, int child_area_width);

  const Orientation orientation_;
  const gfx::Insets inside_border_insets_;
  const int between_child_spacing_;
  bool spread_blank_space_ = false;
};

}  // namespace views

#endif  // UI_VIEWS_LAYOUT_BOX_LAYOUT_H_
