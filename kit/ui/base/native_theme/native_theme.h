#ifndef UI_BASE_NATIVE_THEME_NATIVE_THEME_H_
#define UI_BASE_NATIVE_THEME_NATIVE_THEME_H_

#include "ui/gfx/size.h"
#include "ui/gfx/skia/SkColor.h"

namespace ui {

// The system's look as the views ask for it: colours by id from the
// program's fixed table (there is no system theme to follow here), and the
// sizes of the few native parts the views measure. Use on the UI thread.
class NativeTheme {
 public:
  enum ColorId {
    kColorId_WindowBackground = 0,
    kColorId_DialogBackground = 1,
    kColorId_FocusedBorderColor = 2,
    kColorId_UnfocusedBorderColor = 3,
    kColorId_ButtonBackgroundColor = 4,
    kColorId_ButtonEnabledColor = 5,
    kColorId_ButtonDisabledColor = 6,
    kColorId_ButtonHighlightColor = 7,
    kColorId_ButtonHoverColor = 8,
    kColorId_EnabledMenuItemForegroundColor = 9,
    kColorId_DisabledMenuItemForegroundColor = 10,
    kColorId_SelectedMenuItemForegroundColor = 11,
    kColorId_FocusedMenuItemBackgroundColor = 12,
    kColorId_HoverMenuItemBackgroundColor = 13,
    kColorId_MenuSeparatorColor = 14,
    kColorId_MenuBackgroundColor = 15,
    kColorId_MenuBorderColor = 16,
    kColorId_EnabledMenuButtonBorderColor = 17,
    kColorId_FocusedMenuButtonBorderColor = 18,
    kColorId_HoverMenuButtonBorderColor = 19,
    kColorId_LabelEnabledColor = 20,
    kColorId_LabelDisabledColor = 21,
    kColorId_LabelBackgroundColor = 22,
    kColorId_TextfieldDefaultColor = 23,
    kColorId_TextfieldDefaultBackground = 24,
    kColorId_TextfieldReadOnlyColor = 25,
    kColorId_TextfieldReadOnlyBackground = 26,
    kColorId_TextfieldSelectionColor = 27,
    kColorId_TextfieldSelectionBackgroundFocused = 28,
    kColorId_TooltipBackground = 29,
    kColorId_TooltipText = 30,
    kColorId_TreeBackground = 31,
    kColorId_TreeText = 32,
    kColorId_TreeSelectedText = 33,
    kColorId_TreeSelectedTextUnfocused = 34,
    kColorId_TreeSelectionBackgroundFocused = 35,
    kColorId_TreeSelectionBackgroundUnfocused = 36,
    kColorId_TreeArrow = 37,
    kColorId_TableBackground = 38,
    kColorId_TableText = 39,
    // Lists use it as the background of their selected row.
    kColorId_TableSelectionBackgroundFocused = 40,
    kColorId_TableSelectedText = 41,
    kColorId_TableSelectionBackgroundUnfocused = 42,
    kColorId_NumColors,
  };

  enum Part {
    kScrollbarDownArrow,
    kScrollbarLeftArrow,
    kScrollbarRightArrow,
    kScrollbarUpArrow,
    kScrollbarHorizontalThumb,
    kScrollbarVerticalThumb,
    kScrollbarHorizontalTrack,
    kScrollbarVerticalTrack,
  };

  enum State { kDisabled, kHovered, kNormal, kPressed };

  static NativeTheme* instance();
  static NativeTheme* GetInstanceForNativeUi() { return instance(); }

  SkColor GetSystemColor(ColorId color_id) const;
  gfx::Size GetPartSize(Part part, State state) const;

 private:
  NativeTheme() = default;
};

}  // namespace ui

#endif  // UI_BASE_NATIVE_THEME_NATIVE_THEME_H_
