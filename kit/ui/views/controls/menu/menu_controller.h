#ifndef UI_VIEWS_CONTROLS_MENU_MENU_CONTROLLER_H_
#define UI_VIEWS_CONTROLS_MENU_MENU_CONTROLLER_H_

#include <vector>

#include "base/timer/timer.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/gfx/rect.h"
#include "ui/views/controls/menu/menu_item_view.h"
#include "ui/views/widget/widget_observer.h"

typedef union _GdkEvent GdkEvent;

namespace base {
class RunLoop;
}

namespace views {

struct MenuConfig;

// Runs one menu: shows its levels, grabs the pointer and the keyboard for
// them, moves the selection with the mouse (hot tracking, submenus opening
// after a short hover) and the keys (up, down, left, right, Home, End,
// Enter, Space, Escape, and the items' letters), and runs a nested loop until an item is picked or
// the menu is cancelled (Escape at the top level, a click outside, Cancel).
//
// Every event of the menu's windows comes here first, in screen
// coordinates, so one grab serves all levels.
//
// Use on the UI thread only.
class MenuController : public WidgetObserver {
 public:
  enum ExitType {
    EXIT_NONE,
    // Everything closes (an item was picked, or a click outside).
    EXIT_ALL,
    // The top level was cancelled (Escape).
    EXIT_OUTERMOST,
    // The owner window went away.
    EXIT_DESTROYED,
  };

  // The controller whose menu is running, if any.
  static MenuController* GetActiveInstance();

  MenuController();
  MenuController(const MenuController&) = delete;
  MenuController& operator=(const MenuController&) = delete;
  ~MenuController() override;

  // Shows |root|'s submenu against |bounds| (screen coordinates) above
  // |parent|'s window and returns after it closed: the picked item (with
  // the EF_* flags of the picking event in |event_flags|), or null.
  MenuItemView* Run(Widget* parent, MenuItemView* root, const gfx::Rect& bounds,
                    MenuItemView::AnchorPosition position, int* event_flags);
  // Closes the menu; Run returns.
  void Cancel(ExitType type);
  ExitType exit_type() const { return exit_type_; }
  bool IsRunning() const { return running_; }

  // The item the keys act on: the hot item of the deepest open level, or
  // the item whose submenu is that level when nothing in it is hot.
  MenuItemView* GetSelectedMenuItem() const { return hot_; }
  // The items whose submenus show, the root first.
  const std::vector<MenuItemView*>& open_menus() const { return open_; }

  // Input, also driven directly by tests -------------------------------------
  bool OnKeyPressed(ui::KeyboardCode key_code);
  void OnMouseMoved(const gfx::Point& screen_point);
  void OnMousePressed(const gfx::Point& screen_point, int flags);
  void OnMouseReleased(const gfx::Point& screen_point, int flags);
  // From the menu windows; true when the event was the menu's.
  bool OnGdkEvent(const GdkEvent* event);

  // Placement ------------------------------------------------------------
  // The bounds of the first level of |size| opened at |anchor| in |position|,
  // kept inside |work_area|.
  static gfx::Rect CalculateMenuBounds(const gfx::Rect& anchor,
                                       MenuItemView::AnchorPosition position,
                                       const gfx::Size& size, const gfx::Rect& work_area);
  // The bounds of a submenu of |size| opening from the item at
  // |item_bounds| (screen): to its right, or to its left when the right has
  // no room, kept inside |work_area|.
  static gfx::Rect CalculateSubmenuBounds(const gfx::Rect& item_bounds, const gfx::Size& size,
                                          const gfx::Rect& work_area, const MenuConfig& config);

  // WidgetObserver:
  void OnWidgetDestroying(Widget* widget) override;

 private:
  // Makes |item| hot in its level, closing the levels below that level.
  // With |open_submenu| a submenu item opens at once.
  void Select(MenuItemView* item, bool open_submenu);
  void OpenSubmenu(MenuItemView* item);
  // Closes the levels opened below |item|'s submenu.
  void CloseSubmenusBelow(MenuItemView* item);
  // Opens the hot submenu item after the hover delay.
  void OpenHotSubmenu();
  // The items of |menu|'s level that keys can reach.
  std::vector<MenuItemView*> SelectableItems(MenuItemView* menu) const;
  void MoveSelection(int delta);
  // A letter or digit picks the item it is the key of (or moves between
  // items sharing it).
  void SelectByMnemonic(ui::KeyboardCode key_code);
  void Accept(MenuItemView* item, int event_flags);
  // The item (or the level, in |menu|) under a screen point.
  MenuItemView* ItemAt(const gfx::Point& screen_point, MenuItemView** menu) const;
  gfx::Rect WorkAreaFor(const gfx::Rect& rect) const;
  void TakeGrab();
  void ReleaseGrab();

  Widget* owner_ = nullptr;
  MenuItemView* root_ = nullptr;
  std::vector<MenuItemView*> open_;
  MenuItemView* hot_ = nullptr;
  MenuItemView* result_ = nullptr;
  int result_flags_ = 0;
  ExitType exit_type_ = EXIT_NONE;
  bool running_ = false;
  bool grabbed_ = false;
  // A release picks an item only after a press in the menu or a move over
  // it, not the release of the click that opened the menu.
  bool pressed_in_menu_ = false;
  bool moved_in_menu_ = false;
  gfx::Point last_motion_;
  base::RunLoop* run_loop_ = nullptr;
  MenuController* previous_active_ = nullptr;
  base::OneShotTimer show_timer_;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_MENU_MENU_CONTROLLER_H_
