#ifndef UI_VIEWS_CONTROLS_MENU_MENU_SCROLL_VIEW_CONTAINER_H_
#define UI_VIEWS_CONTROLS_MENU_MENU_SCROLL_VIEW_CONTAINER_H_

#include "ui/views/view.h"

namespace views {

class SubmenuView;

// The contents of a menu window: the menu's edge and background around one
// submenu, which it holds but does not own. A level taller than the screen
// is cut at the window's bottom.
class MenuScrollViewContainer : public View {
 public:
  static const char kViewClassName[];

  explicit MenuScrollViewContainer(SubmenuView* content_view);

  SubmenuView* content_view() const { return content_view_; }

  // View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  const char* GetClassName() const override;

 private:
  SubmenuView* content_view_;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_MENU_MENU_SCROLL_VIEW_CONTAINER_H_
