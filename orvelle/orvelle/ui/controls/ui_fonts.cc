// Fonts by pixel size and the global fonts and metrics, built at load.

#include <map>
#include <string>

#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/display.h"
#include "ui/gfx/font_list.h"
#include "resources/orvelle_resource_ids.h"

// Views of other files build their own metrics from these at load time, so
// these come first whatever order the linker puts the files in.
#define ORVELLE_UI_GLOBAL __attribute__((init_priority(1000)))

namespace {

// Entries are keyed by the size asked for, not by the size the font ends up with: at a display
// scale of 1.25 the entry for 14 holds a font three larger than 14.
struct FontCache {
  std::string family;
  std::map<int, gfx::Font> fonts;
};

// Built on the first call instead of as a global, so the load-time initialisers below can use it
// whatever has run before them. It is never deleted, so no destructor at exit takes the fonts
// away. The family is the one a default gfx::Font reports at that moment.
FontCache& GetFontCache() {
  static FontCache* cache = [] {
    auto* created = new FontCache;
    created->family = gfx::Font().GetFontName();
    return created;
  }();
  return *cache;
}

// The delta of 0 keeps the size, which already holds the display's step; asking GetFontBySize for
// it again is not needed. Bold fonts do not enter the cache.
gfx::Font Bold(const gfx::Font& font) {
  return font.DeriveFont(0, gfx::Font::BOLD);
}

}  // namespace

gfx::Font GetFontBySize(int size) {
  FontCache& cache = GetFontCache();
  auto found = cache.fonts.find(size);
  if (found != cache.fonts.end())
    return found->second;
  // Built at the plain size first, because the step is added to what the font itself reports as
  // its size.
  gfx::Font font(cache.family, size);
  // The kit's scale, read again: the fonts grow by a fixed step.
  int delta = FontSizeDeltaForDisplayScale(gfx::Display::GetDeviceScaleFactor());
  // A request for 12 becomes 15 at a scale of 1.25 and 18 at 1.5. At 1.0 or below, and above 1.5,
  // the delta is 0 and the first font stands.
  if (delta != 0)
    font = gfx::Font(cache.family, font.GetFontSize() + delta);
  // Stored under the requested size, so a later call finds it before the scale is read: a size
  // once cached keeps the step it was built with.
  cache.fonts.emplace(size, font);
  return font;
}

// Hands out a reference to a global, so code that runs at load may call this only after the
// priority 1000 initialisers of this file.
const gfx::Font& GetPrimaryFont() {
  return kFontPrimary;
}

const gfx::Font& GetMediumFont() {
  return kFontPx14;
}

// The text is looked up on the first call and then kept, so the resource bundle must be ready by
// then, and a later change of language does not change the string that is measured.
int GetSampleTextWidth(const gfx::Font& font) {
  static const base::string16 sample_text = GetLocalizedString(IDS_SAMPLE_TEXT);
  return gfx::Canvas::GetStringWidth(sample_text, gfx::FontList(font));
}

// In this order: the first call fixes the family and starts the cache.
ORVELLE_UI_GLOBAL const gfx::Font kFontPx18 = GetFontBySize(18);
// Copies from the font above it. Initialisers of equal priority in one file run in the order of
// definition, so each bold font must stay below its regular one.
ORVELLE_UI_GLOBAL const gfx::Font kFontPx18Bold = Bold(kFontPx18);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx11 = GetFontBySize(11);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx15 = GetFontBySize(15);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx15Bold = Bold(kFontPx15);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx14 = GetFontBySize(14);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx14Bold = Bold(kFontPx14);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx9 = GetFontBySize(9);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx19 = GetFontBySize(19);
// A copy of the 14 font, not a new lookup, so this line and the next must stay below kFontPx14 and
// kFontPx14Bold.
ORVELLE_UI_GLOBAL const gfx::Font kFontPrimary = kFontPx14;
ORVELLE_UI_GLOBAL const gfx::Font kFontPrimaryBold = kFontPx14Bold;
ORVELLE_UI_GLOBAL const gfx::Font kFontPx17 = GetFontBySize(17);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx16 = GetFontBySize(16);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx16Bold = Bold(kFontPx16);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx10 = GetFontBySize(10);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx13 = GetFontBySize(13);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx13Bold = Bold(kFontPx13);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx32 = GetFontBySize(32);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx12 = GetFontBySize(12);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx12Bold = Bold(kFontPx12);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx20 = GetFontBySize(20);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx22 = GetFontBySize(22);
ORVELLE_UI_GLOBAL const gfx::Font kFontPx22Bold = Bold(kFontPx22);

// After the fonts. The ints are references into storage that an object of
// the same early priority fills, since plain ints cannot take the priority;
// a reference to static storage is bound before any initialiser runs.
namespace {

// A new metric needs three entries: a field here, a line in the initialiser's constructor and a
// public reference below. Without the constructor line it stays 0.
struct GlobalMetrics {
  int ctrl_height = 0;
  int title_bar_height = 0;
  int message_box_width = 0;
  int tab_area_width = 0;
  int tab_area_item_height = 0;
  int navigation_item_height = 0;
  int list_item_height_small = 0;
  int list_item_height = 0;
  int gift_box_width = 0;
  int gift_box_item_height = 0;
  int gift_box_header_height = 0;
  int lucky_gift_record_width = 0;
  int lucky_gift_record_row_height = 0;
  int toolbar_button_width = 0;
  int toolbar_button_height = 0;
  int toolbar_wide_button_width = 0;
  int toolbar_wide_button_height = 0;
};

// The constant zeros make this static data that no code has to initialise at run time. A field
// with a computed default would give the object an initialiser of ordinary priority, which would
// run after the early fill and overwrite it.
GlobalMetrics g_metrics;

struct GlobalMetricsInitializer {
  GlobalMetricsInitializer() {
    // The design length 30 becomes 38 at a scale of 1.25 (37.5 rounded) and 45 at 1.5, and stays
    // 30 at 1.0.
    g_metrics.ctrl_height = GetLengthByDPIScale(30);
    g_metrics.title_bar_height = GetLengthByDPIScale(30);
    g_metrics.message_box_width = GetLengthByDPIScale(358);
    g_metrics.tab_area_width = GetLengthByDPIScale(275);
    g_metrics.tab_area_item_height = GetLengthByDPIScale(42);
    g_metrics.navigation_item_height = GetLengthByDPIScale(40);
    g_metrics.list_item_height_small = GetLengthByDPIScale(28);
    g_metrics.list_item_height = GetLengthByDPIScale(40);
    g_metrics.gift_box_width = GetLengthByDPIScale(560);
    g_metrics.gift_box_item_height = GetLengthByDPIScale(36);
    g_metrics.gift_box_header_height = GetLengthByDPIScale(30);
    g_metrics.lucky_gift_record_width = GetLengthByDPIScale(400);
    g_metrics.lucky_gift_record_row_height = GetLengthByDPIScale(60);
    g_metrics.toolbar_button_width = GetLengthByDPIScale(80);
    g_metrics.toolbar_button_height = GetLengthByDPIScale(40);
    g_metrics.toolbar_wide_button_width = GetLengthByDPIScale(100);
    g_metrics.toolbar_wide_button_height = GetLengthByDPIScale(40);
  }
};

// Exists only so that its constructor runs early; nothing reads the object itself.
ORVELLE_UI_GLOBAL const GlobalMetricsInitializer g_metrics_initializer;

}  // namespace

// Reads go through to g_metrics each time, so code that runs before the initialiser above sees 0
// and later code sees the scaled length.
const int& kCtrlHeight = g_metrics.ctrl_height;
const int& kTitleBarHeight = g_metrics.title_bar_height;
const int& kMessageBoxWidth = g_metrics.message_box_width;
const int& kTabAreaWidth = g_metrics.tab_area_width;
const int& kTabAreaItemHeight = g_metrics.tab_area_item_height;
const int& kNavigationItemHeight = g_metrics.navigation_item_height;
// gfx::Size is a class, so this one can take the priority itself and needs no field in g_metrics.
// It is 200 x 50 at a scale of 1.25.
ORVELLE_UI_GLOBAL const gfx::Size kTabButtonSize = GetSizeByDPIScale(gfx::Size(160, 40));
const int& kListItemHeightSmall = g_metrics.list_item_height_small;
const int& kListItemHeight = g_metrics.list_item_height;
const int& kGiftBoxWidth = g_metrics.gift_box_width;
const int& kGiftBoxItemHeight = g_metrics.gift_box_item_height;
const int& kGiftBoxHeaderHeight = g_metrics.gift_box_header_height;
const int& kLuckyGiftRecordWidth = g_metrics.lucky_gift_record_width;
const int& kLuckyGiftRecordRowHeight = g_metrics.lucky_gift_record_row_height;
const int& kToolbarButtonWidth = g_metrics.toolbar_button_width;
const int& kToolbarButtonHeight = g_metrics.toolbar_button_height;
const int& kToolbarWideButtonWidth = g_metrics.toolbar_wide_button_width;
const int& kToolbarWideButtonHeight = g_metrics.toolbar_wide_button_height;
