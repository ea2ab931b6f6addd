// Builds the text of a usage event: "key:value" items joined by ";".
#pragma once

#include <string>
#include <string_view>

namespace orvelle {

class UsageEventText {
 public:
  // With |terminate_every_item| each item, the last one included, is
  // followed by ";" (the system information report wants that form).
  explicit UsageEventText(bool terminate_every_item = false)
      : terminate_every_item_(terminate_every_item) {}

  UsageEventText& Add(std::string_view key, std::string_view value);
  UsageEventText& Add(std::string_view key, long long value);

  const std::string& text() const { return text_; }

 private:
  bool terminate_every_item_;
  std::string text_;
};

// "firstrun:1" on the first run of the program, else "firstrun:0".
std::string FirstRunEventText(bool first_run);

// "resolution:<w>*<h>;dpi:<dpi * 100 / 96>" for the daily login report.
std::string DailyLoginEventText(int screen_width, int screen_height, int dpi);

// Today's local date as the integer text yyyymmdd ("%d%02d%02d").
std::string LocalDateText(int year, int month, int day);

}  // namespace orvelle
