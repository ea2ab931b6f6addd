#ifndef UI_VIEWS_CONTROLS_MENU_MENU_SEPARATOR_TYPES_H_
#define UI_VIEWS_CONTROLS_MENU_MENU_SEPARATOR_TYPES_H_

namespace ui {

// A line between items, or blank space for spacing separators.
enum MenuSeparatorType {
  NORMAL_SEPARATOR,
  UPPER_SEPARATOR,
  LOWER_SEPARATOR,
  SPACING_SEPARATOR,
};

}  // namespace ui

#endif  // UI_VIEWS_CONTROLS_MENU_MENU_SEPARATOR_TYPES_H_
