/*
 * Draws a one-pixel line across a menu, or leaves a blank gap, with heights and color taken from
 * the parent item's config. The type picks the height when measuring and the line's position when
 * painting.
 */
#include "ui/views/controls/menu/menu_separator.h"

#include "ui/gfx/canvas.h"
#include "ui/views/controls/menu/menu_config.h"
#include "ui/views/controls/menu/menu_item_view.h"

namespace views {

const char MenuSeparator::kViewClassName[] = "MenuSeparator";

MenuSeparator::MenuSeparator(MenuItemView* parent, ui::MenuSeparatorType type)
    : parent_(parent), type_(type) {}

gfx::Size MenuSeparator::GetPreferredSize() {
  const MenuConfig& config = parent_->GetMenuConfig();
  // The width of 10 acts as a minimum: the submenu takes its widest child and stretches each
  // visible child to the full inner width.
  return gfx::Size(10, type_ == ui::SPACING_SEPARATOR ? config.separator_spacing_height
                                                       : config.separator_height);
}

const char* MenuSeparator::GetClassName() const {
  return kViewClassName;
}

void MenuSeparator::OnPaint(gfx::Canvas* canvas) {
  if (type_ == ui::SPACING_SEPARATOR)
    return;
  const MenuConfig& config = parent_->GetMenuConfig();
  // Upper and lower separators keep their line at the edge of the group
  // they close.
  int y = height() / 2;
  // With a height of 5 the line lands at 0 for upper, 4 for lower and 2 for normal separators.
  if (type_ == ui::UPPER_SEPARATOR)
    y = 0;
  else if (type_ == ui::LOWER_SEPARATOR)
    y = height() - 1;
  canvas->FillRect(gfx::Rect(0, y, width(), 1), config.separator_color);
}

}  // namespace views
