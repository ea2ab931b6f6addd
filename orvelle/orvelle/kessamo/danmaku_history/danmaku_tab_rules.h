// The input rules of the comment tab's dialogs and popups, apart from
// their views so that they can be checked as tables.
#pragma once

#include <optional>
#include <string>

#include "base/strings/string16.h"

namespace danmaku_tab {

constexpr int kMinBlockHours = 1;
constexpr int kMaxBlockHours = 720;
constexpr size_t kMaxReportChars = 100;
constexpr int kMaxMuteLevel = 60;
// The slider's smallest value: level 1.
constexpr double kMinMuteSliderValue = 0.017;

// The hours typed into the blacklist dialog: a whole decimal number from 1
// to 720, nothing else.
std::optional<int> ParseBlockHours(const base::string16& text);

// Why the report dialog refuses |reason| (its placeholder counts as
// empty): 0 it is fine, 1 empty, 2 longer than 100 characters.
int CheckReportReason(const base::string16& reason, const base::string16& placeholder);

// The remaining time of a room mute as the popup shows it: "m:ss" then
// |suffix|; -1 seconds (until the live ends) shows |whole_live| alone.
base::string16 MuteRemainingText(int seconds, const base::string16& suffix, const base::string16& whole_live);

// The level a slider position stands for (1..60); positions below the
// smallest are taken as the smallest.
int MuteLevelForSlider(double value);

}  // namespace danmaku_tab
