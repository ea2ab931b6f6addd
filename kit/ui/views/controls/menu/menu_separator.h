#ifndef UI_VIEWS_CONTROLS_MENU_MENU_SEPARATOR_H_
#define UI_VIEWS_CONTROLS_MENU_MENU_SEPARATOR_H_

#include "ui/views/controls/menu/menu_separator_types.h"
#include "ui/views/view.h"

namespace views {

class MenuItemView;

// A line (or, for spacing separators, a gap) between items of a menu.
class MenuSeparator : public View {
 public:
  static const char kViewClassName[];

  MenuSeparator(MenuItemView* parent, ui::MenuSeparatorType type);

  ui::MenuSeparatorType type() const { return type_; }

  // View:
  gfx::Size GetPreferredSize() override;
  const char* GetClassName() const override;

 protected:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  MenuItemView* parent_;
  ui::MenuSeparatorType type_;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_MENU_MENU_SEPARATOR_H_
