/*
 * Checks the count and time formatting, and also the matching of file extensions to source kinds.
 * The time tests set the TZ variable and call tzset, which changes the zone for the whole process,
 * so each sets the zone it needs before it converts.
 */
#include "orvelle/orvelle/ui/image_util/format_util.h"

#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/image_util/source_file_kinds.h"

namespace orvelle {
namespace {

// The cases sit on both sides of each unit's start, and 109999999 shows that a zero decimal
// disappears.
TEST(FormatUtilTest, CountsCutToOneDecimalOfTheirUnit) {
  const struct {
    int32_t count;
    const char16_t* text;
  } cases[] = {
      {0, u"0"},           {-5, u"-5"},          {9999, u"9999"},
      {10000, u"1万"},     {12999, u"1.2万"},    {99999999, u"9999.9万"},
      {100000000, u"1亿"}, {150000000, u"1.5亿"}, {109999999, u"1亿"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.text, FormatCountWithUnit(c.count)) << c.count;
}

TEST(FormatUtilTest, HourMinuteOfNoTimeIsMidnight) {
  EXPECT_EQ(u"00:00", FormatLocalHourMinute(0));
  EXPECT_EQ(u"00:00", FormatLocalHourMinute(-60));
  // The two checks above hold in any zone; this one needs UTC, where 3720 seconds are one hour and
  // two minutes.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(u"01:02", FormatLocalHourMinute(3720));
}

// The computer's clock, wherever it is: the epoch is a Thursday at 00:00 on
// a UTC machine and still the Wednesday before in Los Angeles.
TEST(FormatUtilTest, LocalTimeFollowsTheComputersZone) {
  struct Case {
    const char* zone;
    uint16_t day, day_of_week, hour;
  } cases[] = {{"UTC", 1, 4, 0}, {"Asia/Shanghai", 1, 4, 8}, {"America/Los_Angeles", 31, 3, 16}};
  for (const Case& c : cases) {
    setenv("TZ", c.zone, 1);
    tzset();
    const LocalTime t = ToLocalTime(0);
    // Day 31 stands for 31 December 1969, the only case here that falls before the epoch's year.
    EXPECT_EQ(c.day == 1 ? 1970 : 1969, t.year) << c.zone;
    EXPECT_EQ(c.day, t.day) << c.zone;
    EXPECT_EQ(c.day_of_week, t.day_of_week) << c.zone;
    EXPECT_EQ(c.hour, t.hour) << c.zone;
    EXPECT_EQ(0, t.minute) << c.zone;
  }
}

TEST(SourceFileKindsTest, ExtensionsMatchWithoutCaseInListOrder) {
  const struct {
    const char* path;
    bool matches;
    SourceItemId kind;
  } cases[] = {
      {"/v/clip.MP4", true, SourceItemId::Media},
      {"/v/song.mp3", true, SourceItemId::Media},
      {"/p/a.Jpeg", true, SourceItemId::Image},
      {"/t/chat.log", true, SourceItemId::Text},
      {"/t/backup.tar", false, SourceItemId::Camera},
      {"/t/mp4", false, SourceItemId::Camera},
  };
  for (const auto& c : cases) {
    // Preset to a kind that no matching case expects, so the rows without a match also prove that
    // the output is left alone.
    SourceItemId kind = SourceItemId::Camera;
    EXPECT_EQ(c.matches, GetSourceItemIdForFile(base::FilePath(c.path), &kind)) << c.path;
    EXPECT_EQ(c.kind, kind) << c.path;
  }
  EXPECT_EQ(16u, GetVideoFileExtensions().size());
}

}  // namespace
}  // namespace orvelle
