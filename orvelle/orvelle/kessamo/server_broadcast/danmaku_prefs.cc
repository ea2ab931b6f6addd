/*
 * Supplies the default values of the comment preferences as two constant tables, one for display
 * and one for speech. DanmakuPrefTable joins them into a vector, which the RegisterDanmakuPrefs
 * template walks to register each row by its type. The order of the rows is therefore the order of
 * registration.
 */
#include "orvelle/orvelle/kessamo/server_broadcast/danmaku_prefs.h"

namespace {

// Fills the members in their declared order. The defaults of the other types are placeholders,
// since registration reads only the one that matches the type.
constexpr DanmakuPref Boolean(const char* name, bool value) {
  return {name, DanmakuPref::kBoolean, value, 0, 0, ""};
}
constexpr DanmakuPref Integer(const char* name, int value) {
  return {name, DanmakuPref::kInteger, false, value, 0, ""};
}
constexpr DanmakuPref Double(const char* name, double value) {
  return {name, DanmakuPref::kDouble, false, 0, value, ""};
}
constexpr DanmakuPref String(const char* name, const char* value) {
  return {name, DanmakuPref::kString, false, 0, 0, value};
}

// The overlay's hardware-accelerated drawing was only ever on by default on
// two early builds of one Windows version; everywhere else, and so here, it
// starts off.
constexpr bool kHardwareOverlayDefault = false;

// The unit test repeats these rows in the same order, so a row added, moved or changed here needs
// the same edit in kDisplayEntries.
constexpr DanmakuPref kDisplayPrefs[] = {
    Integer("danmaku.show_trans", 60),
    Boolean("danmaku.show_gift", true),
    Boolean("danmaku.show_sysmsg", false),
    Boolean("danmaku.enable_splitting_gift", true),
    String("danmaku.detail_type", "rightside"),
    Integer("danmaku.detail_staytime", 5),
    Integer("danmaku.detail_fontsize", 14),
    Integer("danmaku.history_refreshmode", 0),
    Double("danmaku.history_refreshtime", 1.0),
    Boolean("danmaku.show", true),
    Integer("danmaku.theme", 0),
    Boolean("danmaku.enable_quality_checking", true),
    Boolean("danmaku.enable_suspending", false),
    Boolean("danmaku.enable_gift_filter", false),
    Integer("danmakuqina.fluency", 1),
    Boolean("danmakuqina.show_gift_icon", true),
    Boolean("danmakuqina.enable_gift_effects", true),
    Integer("danmakuqina.danmaku_view_height", 400),
    Integer("danmakuqina.gift_view_height", 120),
    Boolean("danmakuqina.enable_hwa", kHardwareOverlayDefault),
    Boolean("danmakuqina.window_placed", false),
    Integer("danmakuqina.window_x", 0),
    Integer("danmakuqina.window_y", 0),
};

// Handed unchanged to the speech engine.
constexpr DanmakuPref kSpeechPrefs[] = {
    Boolean("danmaku.enable_tts", false),
    String("danmaku.tts_source", ""),
    Integer("danmaku.tts_speed", 2),
    Integer("danmaku.tts_volume", 60),
};

}  // namespace

// Gives 23 rows without speech and 27 with it. The vector is the caller's own copy, but its name
// and string pointers refer to literals, which stay valid after it is gone.
std::vector<DanmakuPref> DanmakuPrefTable(bool with_speech) {
  std::vector<DanmakuPref> table(std::begin(kDisplayPrefs), std::end(kDisplayPrefs));
  if (with_speech)
    table.insert(table.end(), std::begin(kSpeechPrefs), std::end(kSpeechPrefs));
  return table;
}
