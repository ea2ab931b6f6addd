#ifndef UI_VIEWS_CONTROLS_MENU_SUBMENU_VIEW_H_
#define UI_VIEWS_CONTROLS_MENU_SUBMENU_VIEW_H_

#include <memory>

#include "ui/views/view.h"

namespace views {

class MenuHost;
class MenuItemView;
class MenuScrollViewContainer;
class Widget;

// One level of a menu: the items (and separators) stacked top to bottom,
// shown in a menu window of its own. Owned by the item it opens from.
class SubmenuView : public View {
 public:
  static const char kViewClassName[];

  explicit SubmenuView(MenuItemView* parent);
  ~SubmenuView() override;

  // The menu items among the children (separators left out).
  int GetMenuItemCount() const;
  MenuItemView* GetMenuItemAt(int index) const;
  MenuItemView* GetMenuItem() const { return parent_menu_item_; }

  // Shows the level in a window at |bounds| (screen coordinates) above
  // |parent|'s window.
  void ShowAt(Widget* parent, const gfx::Rect& bounds);
  void Reposition(const gfx::Rect& bounds);
  bool IsShowing() const;
  // Hides and destroys the window.
  void Close();
  // The menu window while the level shows; null otherwise.
  Widget* GetHostWidget() const;
  // Holds this view in the window, with the menu's edge and background.
  MenuScrollViewContainer* GetScrollViewContainer();

  // Shared by the items of this level: where titles start (after the
  // widest check mark or icon) and the widest minor text.
  int GetLabelStart() const;
  int GetMaxMinorTextWidth() const;

  // View:
  gfx::Insets GetInsets() const override;
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  const char* GetClassName() const override;

 private:
  MenuItemView* parent_menu_item_;
  std::unique_ptr<MenuScrollViewContainer> scroll_view_container_;
  std::unique_ptr<MenuHost> host_;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_MENU_SUBMENU_VIEW_H_
