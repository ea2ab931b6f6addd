/*
 * Fills the menu colours from the native theme, while the measures keep the defaults given in the
 * header. The theme is read once per constructed object, so a later theme change does not alter an
 * existing config.
 */
#include "ui/views/controls/menu/menu_config.h"

#include "ui/base/native_theme/native_theme.h"

namespace views {

MenuConfig& MenuConfig::instance() {
  // Created on first use and never deleted, so it outlives static destruction at exit.
  static MenuConfig* config = new MenuConfig;
  return *config;
}

MenuConfig::MenuConfig() {
  const ui::NativeTheme* theme = ui::NativeTheme::instance();
  text_color = theme->GetSystemColor(ui::NativeTheme::kColorId_EnabledMenuItemForegroundColor);
  disabled_text_color =
      theme->GetSystemColor(ui::NativeTheme::kColorId_DisabledMenuItemForegroundColor);
  selected_text_color =
      theme->GetSystemColor(ui::NativeTheme::kColorId_SelectedMenuItemForegroundColor);
  background_color = theme->GetSystemColor(ui::NativeTheme::kColorId_MenuBackgroundColor);
  selected_background_color =
      theme->GetSystemColor(ui::NativeTheme::kColorId_FocusedMenuItemBackgroundColor);
  border_color = theme->GetSystemColor(ui::NativeTheme::kColorId_MenuBorderColor);
  separator_color = theme->GetSystemColor(ui::NativeTheme::kColorId_MenuSeparatorColor);
}

}  // namespace views
