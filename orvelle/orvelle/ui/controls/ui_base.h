// The helpers nearly every view of the program calls: the one scale rule
// of the user interface (design pixels of a 96-DPI screen to screen
// pixels), fonts by pixel size, the global fonts and metrics, and look-ups
// of theme colours, images and texts by id. The global fonts and metrics
// are built when the main library is loaded, before any window, and never
// change afterwards. UI thread.
#pragma once

#include "base/strings/string16.h"
#include "ui/gfx/font.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/size.h"
#include "ui/gfx/skia/SkColor.h"

// Scale ---------------------------------------------------------------------

// |length| design pixels at the display scale read on the first call.
int GetLengthByDPIScale(int length);
// Both sides through GetLengthByDPIScale; a negative side becomes 0.
gfx::Size GetSizeByDPIScale(const gfx::Size& size);

// The scale rule for a display scale |display_scale|: x1.25 above 1 up to
// 1.25, x1.5 above 1.25 up to 1.5, otherwise unchanged; a half rounds away
// from zero.
int ScaleLengthForDisplayScale(int length, float display_scale);
// The pixels a font grows by at |display_scale|: 3 above 1 up to 1.25, 6
// above 1.25 up to 1.5, otherwise 0.
int FontSizeDeltaForDisplayScale(float display_scale);

// Fonts ---------------------------------------------------------------------

// The UI font family at |size| pixels (grown at high scales), cached.
gfx::Font GetFontBySize(int size);
// The default text font of the program's controls, and the 14 px font.
const gfx::Font& GetPrimaryFont();
const gfx::Font& GetMediumFont();
// The width of the sample text (text 33575) in |font|: a layout unit.
int GetSampleTextWidth(const gfx::Font& font);

extern const gfx::Font kFontPx18;
extern const gfx::Font kFontPx18Bold;
extern const gfx::Font kFontPx11;
extern const gfx::Font kFontPx15;
extern const gfx::Font kFontPx15Bold;
extern const gfx::Font kFontPx14;
extern const gfx::Font kFontPx14Bold;
extern const gfx::Font kFontPx9;
extern const gfx::Font kFontPx19;
extern const gfx::Font kFontPrimary;
extern const gfx::Font kFontPrimaryBold;
extern const gfx::Font kFontPx17;
extern const gfx::Font kFontPx16;
extern const gfx::Font kFontPx16Bold;
extern const gfx::Font kFontPx10;
extern const gfx::Font kFontPx13;
extern const gfx::Font kFontPx13Bold;
extern const gfx::Font kFontPx32;
extern const gfx::Font kFontPx12;
extern const gfx::Font kFontPx12Bold;
extern const gfx::Font kFontPx20;
extern const gfx::Font kFontPx22;
extern const gfx::Font kFontPx22Bold;

// Metrics (screen pixels) ---------------------------------------------------

extern const int& kCtrlHeight;                // single-line controls
extern const int& kTitleBarHeight;            // frame title bar
extern const int& kMessageBoxWidth;           // message box and small notices
extern const int& kTabAreaWidth;              // tab-area panes, comment lists
extern const int& kTabAreaItemHeight;         // tab-area list items
extern const int& kNavigationItemHeight;      // navigation items, toolbar parts
extern const gfx::Size kTabButtonSize;       // tab-strip buttons
extern const int& kListItemHeightSmall;       // short comment-list rows
extern const int& kListItemHeight;            // comment-list rows
extern const int& kGiftBoxWidth;              // gift box rows
extern const int& kGiftBoxItemHeight;         // a gift box row
extern const int& kGiftBoxHeaderHeight;       // gift box header rows
extern const int& kLuckyGiftRecordWidth;      // lucky-gift record lists
extern const int& kLuckyGiftRecordRowHeight;  // a lucky-gift record row
extern const int& kToolbarButtonWidth;        // narrow toolbar buttons
extern const int& kToolbarButtonHeight;
extern const int& kToolbarWideButtonWidth;    // wide toolbar buttons
extern const int& kToolbarWideButtonHeight;

// Look-ups ------------------------------------------------------------------

// The colour of a KessamoColorType id in the process's theme.
SkColor GetThemeColor(int color_id);
// The image of a resource id (owned by the resource bundle; empty, never
// null, when the id is missing).
gfx::ImageSkia* GetImageSkiaNamed(int resource_id);
base::string16 GetLocalizedString(int resource_id);
// The colour of a user level.
SkColor GetUserLevelColor(int level);
