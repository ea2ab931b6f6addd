/*
 * Checks the preference table by registering it with a fake registry that records each call as a
 * line of text. The test compares those lines with a hand-written list, once without and once with
 * the speech keys. A changed key, type, default or position therefore shows up as a failure.
 */
#include "orvelle/orvelle/kessamo/server_broadcast/danmaku_prefs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes each registration as "name=value" in the order it came.
class ListingRegistry {
 public:
  void RegisterBooleanPref(const std::string& name, bool value) { Add(name, value ? "true" : "false"); }
  void RegisterIntegerPref(const std::string& name, int value) { Add(name, std::to_string(value)); }
  void RegisterDoublePref(const std::string& name, double value) {
    std::ostringstream text;
    // The stream prints 1.0 as "1"; the suffix makes it "1d", so a double registered as an integer
    // would not match.
    text << value << "d";
    Add(name, text.str());
  }
  // The quotes keep a string "5" apart from an integer 5.
  void RegisterStringPref(const std::string& name, const std::string& value) { Add(name, "\"" + value + "\""); }

  std::vector<std::string> entries;

 private:
  void Add(const std::string& name, const std::string& value) { entries.push_back(name + "=" + value); }
};

// Written out by hand and not built from DanmakuPrefTable, so that a change to the table cannot
// change the expectation along with it.
const std::vector<std::string> kDisplayEntries = {
    "danmaku.show_trans=60",
    "danmaku.show_gift=true",
    "danmaku.show_sysmsg=false",
    "danmaku.enable_splitting_gift=true",
    "danmaku.detail_type=\"rightside\"",
    "danmaku.detail_staytime=5",
    "danmaku.detail_fontsize=14",
    "danmaku.history_refreshmode=0",
    "danmaku.history_refreshtime=1d",
    "danmaku.show=true",
    "danmaku.theme=0",
    "danmaku.enable_quality_checking=true",
    "danmaku.enable_suspending=false",
    "danmaku.enable_gift_filter=false",
    "danmakuqina.fluency=1",
    "danmakuqina.show_gift_icon=true",
    "danmakuqina.enable_gift_effects=true",
    "danmakuqina.danmaku_view_height=400",
    "danmakuqina.gift_view_height=120",
    "danmakuqina.enable_hwa=false",
    "danmakuqina.window_placed=false",
    "danmakuqina.window_x=0",
    "danmakuqina.window_y=0",
};

TEST(DanmakuPrefsTest, KeysTypesAndDefaultsInRegistrationOrder) {
  ListingRegistry without_speech;
  // Passing the flag picks the overload that does not consult the feature list, so the result does
  // not depend on what is enabled.
  RegisterDanmakuPrefs(&without_speech, false);
  EXPECT_EQ(without_speech.entries, kDisplayEntries);

  ListingRegistry with_speech;
  RegisterDanmakuPrefs(&with_speech, true);
  std::vector<std::string> expected = kDisplayEntries;
  // Appended at the end, because the speech keys must follow the display keys.
  expected.insert(expected.end(), {"danmaku.enable_tts=false", "danmaku.tts_source=\"\"", "danmaku.tts_speed=2",
                                   "danmaku.tts_volume=60"});
  EXPECT_EQ(with_speech.entries, expected);
}

}  // namespace
