#ifndef UI_VIEWS_CONTROLS_MENU_MENU_HOST_H_
#define UI_VIEWS_CONTROLS_MENU_MENU_HOST_H_

#include <memory>

#include "ui/gfx/rect.h"

namespace views {

class SubmenuView;
class Widget;

// The pop-up window one level of a menu shows in. Its mouse and key events
// go to the running MenuController rather than to the views, since the
// controller grabs the input for all of the menu's windows at once.
class MenuHost {
 public:
  explicit MenuHost(SubmenuView* submenu);
  MenuHost(const MenuHost&) = delete;
  MenuHost& operator=(const MenuHost&) = delete;
  ~MenuHost();

  // Makes the window above |parent|'s at |bounds| (screen) and shows it.
  void Show(Widget* parent, const gfx::Rect& bounds);
  void SetBounds(const gfx::Rect& bounds);
  Widget* widget() const { return widget_.get(); }

 private:
  SubmenuView* submenu_;
  std::unique_ptr<Widget> widget_;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_MENU_MENU_HOST_H_
