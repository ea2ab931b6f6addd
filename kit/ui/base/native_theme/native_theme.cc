#include "ui/base/native_theme/native_theme.h"

namespace ui {
namespace {

// A light theme close to the desktop the program was designed on.
constexpr SkColor kColors[NativeTheme::kColorId_NumColors] = {
    0xFFFFFFFF,  // WindowBackground
    0xFFFFFFFF,  // DialogBackground
    0xFF4D90FE,  // FocusedBorderColor
    0xFFD9D9D9,  // UnfocusedBorderColor
    0xFFF0F0F0,  // ButtonBackgroundColor
    0xFF222222,  // ButtonEnabledColor
    0xFF999999,  // ButtonDisabledColor
    0xFF000000,  // ButtonHighlightColor
    0xFF000000,  // ButtonHoverColor
    0xFF222222,  // EnabledMenuItemForegroundColor
    0xFF999999,  // DisabledMenuItemForegroundColor
    0xFF000000,  // SelectedMenuItemForegroundColor
    0xFFE5F1FB,  // FocusedMenuItemBackgroundColor
    0xFFE5E5E5,  // HoverMenuItemBackgroundColor
    0xFFE9E9E9,  // MenuSeparatorColor
    0xFFFFFFFF,  // MenuBackgroundColor
    0xFFCCCCCC,  // MenuBorderColor
    0xFFCCCCCC,  // EnabledMenuButtonBorderColor
    0xFF4D90FE,  // FocusedMenuButtonBorderColor
    0xFFB3B3B3,  // HoverMenuButtonBorderColor
    0xFF000000,  // LabelEnabledColor
    0xFF999999,  // LabelDisabledColor
    0xFFFFFFFF,  // LabelBackgroundColor
    0xFF000000,  // TextfieldDefaultColor
    0xFFFFFFFF,  // TextfieldDefaultBackground
    0xFF444444,  // TextfieldReadOnlyColor
    0xFFF0F0F0,  // TextfieldReadOnlyBackground
    0xFFFFFFFF,  // TextfieldSelectionColor
    0xFF3399FF,  // TextfieldSelectionBackgroundFocused
    0xFFFFFFE1,  // TooltipBackground
    0xFF575757,  // TooltipText
    0xFFFFFFFF,  // TreeBackground
    0xFF000000,  // TreeText
    0xFF000000,  // TreeSelectedText
    0xFF000000,  // TreeSelectedTextUnfocused
    0xFFCCE8FF,  // TreeSelectionBackgroundFocused
    0xFFD9D9D9,  // TreeSelectionBackgroundUnfocused
    0xFF7A7A7A,  // TreeArrow
    0xFFFFFFFF,  // TableBackground
    0xFF000000,  // TableText
    0xFFCCE8FF,  // TableSelectionBackgroundFocused
    0xFF000000,  // TableSelectedText
    0xFFD9D9D9,  // TableSelectionBackgroundUnfocused
};

constexpr int kScrollbarThickness = 17;

}  // namespace

NativeTheme* NativeTheme::instance() {
  static NativeTheme* theme = new NativeTheme;
  return theme;
}

SkColor NativeTheme::GetSystemColor(ColorId color_id) const {
  if (color_id < 0 || color_id >= kColorId_NumColors)
    return SK_ColorRED;
  return kColors[color_id];
}

gfx::Size NativeTheme::GetPartSize(Part part, State) const {
  switch (part) {
    case kScrollbarDownArrow:
    case kScrollbarUpArrow:
    case kScrollbarLeftArrow:
    case kScrollbarRightArrow:
      return gfx::Size(kScrollbarThickness, kScrollbarThickness);
    case kScrollbarHorizontalThumb:
      return gfx::Size(2 * kScrollbarThickness, kScrollbarThickness);
    case kScrollbarVerticalThumb:
      return gfx::Size(kScrollbarThickness, 2 * kScrollbarThickness);
    case kScrollbarHorizontalTrack:
      return gfx::Size(0, kScrollbarThickness);
    case kScrollbarVerticalTrack:
      return gfx::Size(kScrollbarThickness, 0);
  }
  return gfx::Size();
}

}  // namespace ui
