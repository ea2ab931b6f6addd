#ifndef UI_VIEWS_CONTEXT_MENU_CONTROLLER_H_
#define UI_VIEWS_CONTEXT_MENU_CONTROLLER_H_

#include "ui/base/ui_base_types.h"
#include "ui/gfx/point.h"

namespace views {

class View;

// Shows a view's context menu, at |point| in screen coordinates.
class ContextMenuController {
 public:
  virtual void ShowContextMenuForView(View* source, const gfx::Point& point,
                                      ui::MenuSourceType source_type) = 0;

 protected:
  virtual ~ContextMenuController() = default;
};

}  // namespace views

#endif  // UI_VIEWS_CONTEXT_MENU_CONTROLLER_H_
