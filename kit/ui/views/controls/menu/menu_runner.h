#ifndef UI_VIEWS_CONTROLS_MENU_MENU_RUNNER_H_
#define UI_VIEWS_CONTROLS_MENU_MENU_RUNNER_H_

#include <cstdint>

#include "ui/base/ui_base_types.h"
#include "ui/gfx/rect.h"
#include "ui/views/controls/menu/menu_item_view.h"

namespace ui {
class MenuModel;
}

namespace views {

class MenuButton;
class Widget;

namespace internal {
class MenuRunnerImpl;
}

// Runs a menu and owns it. RunMenuAt returns once the menu closed, after
// the delegate's ExecuteCommand for a picked item. Deleting the runner while
// its menu runs (from a task inside the nested loop) cancels the menu;
// RunMenuAt then returns MENU_DELETED and touches nothing of the runner.
class MenuRunner {
 public:
  enum RunTypes {
    HAS_MNEMONICS = 1 << 0,
    // Run from inside another menu.
    IS_NESTED = 1 << 1,
    FOR_DROP = 1 << 2,
    CONTEXT_MENU = 1 << 3,
  };

  enum RunResult {
    // The runner was deleted while the menu ran.
    MENU_DELETED,
    NORMAL_EXIT,
  };

  // Takes ownership of |menu|, a root item.
  explicit MenuRunner(MenuItemView* menu);
  // Builds the menu from |menu_model| (not owned), which must outlive the
  // runner.
  explicit MenuRunner(ui::MenuModel* menu_model);
  MenuRunner(const MenuRunner&) = delete;
  MenuRunner& operator=(const MenuRunner&) = delete;
  ~MenuRunner();

  MenuItemView* GetMenu();

  // Shows the menu against |bounds| (screen coordinates) above |parent|'s
  // window. |button| may be null. |types| are RunTypes bits.
  RunResult RunMenuAt(Widget* parent, MenuButton* button, const gfx::Rect& bounds,
                      MenuItemView::AnchorPosition anchor, ui::MenuSourceType source_type,
                      int32_t types);
  bool IsRunning() const;
  // Closes a running menu; RunMenuAt returns without executing anything.
  void Cancel();

 private:
  internal::MenuRunnerImpl* holder_;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_MENU_MENU_RUNNER_H_
