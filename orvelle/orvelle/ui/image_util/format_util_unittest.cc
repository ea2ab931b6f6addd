#include "orvelle/orvelle/ui/image_util/format_util.h"

#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/image_util/source_file_kinds.h"

namespace orvelle {
namespace {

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
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(u"01:02", FormatLocalHourMinute(3720));
}

TEST(FormatUtilTest, Utc8OfTheEpochIsEightOnAThursday) {
  Utc8Time t = ToUtc8Time(0);
  EXPECT_EQ(1970, t.year);
  EXPECT_EQ(1, t.month);
  EXPECT_EQ(1, t.day);
  EXPECT_EQ(4, t.day_of_week);
  EXPECT_EQ(8, t.hour);
  EXPECT_EQ(0, t.minute);
  EXPECT_EQ(0, t.milliseconds);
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
    SourceItemId kind = SourceItemId::Camera;
    EXPECT_EQ(c.matches, GetSourceItemIdForFile(base::FilePath(c.path), &kind)) << c.path;
    EXPECT_EQ(c.kind, kind) << c.path;
  }
  EXPECT_EQ(16u, GetVideoFileExtensions().size());
}

}  // namespace
}  // namespace orvelle
