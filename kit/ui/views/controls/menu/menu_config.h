#ifndef UI_VIEWS_CONTROLS_MENU_MENU_CONFIG_H_
#define UI_VIEWS_CONTROLS_MENU_MENU_CONFIG_H_

#include "ui/gfx/font_list.h"
#include "ui/gfx/skia/SkColor.h"

namespace views {

// The measures and colours every menu uses. One instance for the process;
// a program may change entries in place before it builds its menus.
struct MenuConfig {
  static MenuConfig& instance();

  MenuConfig();

  gfx::FontList font_list;
  SkColor text_color;
  SkColor disabled_text_color;
  SkColor selected_text_color;
  SkColor background_color;
  SkColor selected_background_color;
  SkColor border_color;
  SkColor separator_color;

  // Above and below an item's text (or its icon).
  int item_top_margin = 4;
  int item_bottom_margin = 4;
  int item_min_height = 0;
  // Left of the check, icon or label.
  int item_left_margin = 10;
  int icon_to_label_padding = 8;
  int label_to_minor_text_padding = 16;
  // The submenu arrow's area on the right of every item.
  int label_to_arrow_padding = 10;
  int arrow_width = 8;
  int arrow_to_edge_padding = 6;
  int check_width = 14;
  int check_height = 14;

  int separator_height = 9;
  int separator_spacing_height = 4;

  // Empty space inside a menu's edge, above and below the items and beside
  // them.
  int menu_vertical_border_size = 7;
  int menu_horizontal_border_size = 0;
  // How far a submenu overlaps the menu it opens from.
  int submenu_horizontal_inset = 3;

  // Hovering a submenu item this long opens its submenu.
  int show_delay_ms = 400;
  // Menus are at most this wide.
  int max_menu_width = 800;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_MENU_MENU_CONFIG_H_
