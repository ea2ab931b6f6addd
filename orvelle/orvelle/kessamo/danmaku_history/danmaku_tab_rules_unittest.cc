/*
 * Runs the input rules over tables of cases that sit on both sides of each limit, printing the
 * failing input's size or value.
 */
#include "orvelle/orvelle/kessamo/danmaku_history/danmaku_tab_rules.h"

#include <gtest/gtest.h>

namespace danmaku_tab {
namespace {

// "721" fails on the range, "1000" already on its length. The full-width digit is refused because
// just '0' to '9' count.
TEST(DanmakuTabRulesTest, BlockHoursAreOneToSevenHundredTwenty) {
  struct Case {
    const char16_t* text;
    std::optional<int> hours;
  } cases[] = {
      {u"", std::nullopt},  {u"0", std::nullopt},    {u"1", 1},           {u"720", 720},
      {u"721", std::nullopt}, {u"007", 7},          {u"-5", std::nullopt}, {u"1a", std::nullopt},
      {u"1000", std::nullopt}, {u" 5", std::nullopt}, {u"５", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.hours, ParseBlockHours(c.text)) << std::u16string(c.text).size();
}

TEST(DanmakuTabRulesTest, ReportReasonsAreOneToAHundredCharacters) {
  const base::string16 placeholder = u"请填写举报理由";
  base::string16 hundred(100, u'字');
  // These 100 characters take 200 UTF-16 units, so a check by size() would wrongly refuse them.
  base::string16 emoji_hundred;
  for (int i = 0; i < 100; ++i)
    emoji_hundred += u"\U0001F600";
  struct Case {
    base::string16 reason;
    int verdict;
  } cases[] = {
      {u"", 1}, {placeholder, 1}, {u"spam", 0}, {hundred, 0}, {hundred + u"字", 2}, {emoji_hundred, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.verdict, CheckReportReason(c.reason, placeholder)) << c.reason.size();
}

// 125 seconds check that the seconds are padded to two digits, and -1 that the suffix is left out.
TEST(DanmakuTabRulesTest, MuteTimesAndLevels) {
  struct Time {
    int seconds;
    const char16_t* text;
  } times[] = {
      {125, u"2:05 left"}, {180, u"3:00 left"}, {600, u"10:00 left"}, {1800, u"30:00 left"},
      {59, u"0:59 left"},  {-1, u"whole live"},
  };
  for (const Time& t : times)
    EXPECT_EQ(t.text, MuteRemainingText(t.seconds, u" left", u"whole live")) << t.seconds;

  struct Level {
    double value;
    // 0.0 and 0.01 are raised to the slider's minimum; 0.999 shows that level 60 needs the full
    // 1.0.
    int level;
  } levels[] = {{0.0, 1}, {0.01, 1}, {0.017, 1}, {0.034, 2}, {0.5, 30}, {0.999, 59}, {1.0, 60}};
  for (const Level& l : levels)
    EXPECT_EQ(l.level, MuteLevelForSlider(l.value)) << l.value;
}

}  // namespace
}  // namespace danmaku_tab
