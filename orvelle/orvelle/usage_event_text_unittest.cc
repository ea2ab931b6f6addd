/*
 * Pins the exact report texts, event numbers and notification types, written here as literals so
 * that a changed format or constant fails a test or the build. The tests call the text builders
 * and lookup functions directly, while the assertions at the end are checked by the compiler and
 * need no run.
 */
#include "orvelle/orvelle/usage_event_text.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/orvelle_notification_details.h"
#include "orvelle/orvelle/usage_event_ids.h"

namespace orvelle {
namespace {

TEST(UsageEventTextTest, JoinsItemsBySemicolons) {
  EXPECT_EQ(UsageEventText().text(), "");
  EXPECT_EQ(UsageEventText().Add("a", "1").Add("b", 2).text(), "a:1;b:2");
  // With termination the last item ends in a semicolon too, and an empty value still keeps its key
  // and colon.
  EXPECT_EQ(UsageEventText(true).Add("windows", "6.1").Add("gpu", "").text(), "windows:6.1;gpu:;");
}

TEST(UsageEventTextTest, ShellReports) {
  EXPECT_EQ(FirstRunEventText(true), "firstrun:1");
  EXPECT_EQ(FirstRunEventText(false), "firstrun:0");
  // 96 DPI reports 100; the fraction is truncated.
  EXPECT_EQ(DailyLoginEventText(1920, 1080, 96), "resolution:1920*1080;dpi:100");
  EXPECT_EQ(DailyLoginEventText(1280, 800, 120), "resolution:1280*800;dpi:125");
  // 9700 / 96 is about 101.04, reported as 101.
  EXPECT_EQ(DailyLoginEventText(800, 600, 97), "resolution:800*600;dpi:101");
  EXPECT_EQ(LocalDateText(2026, 3, 7), "20260307");
}

TEST(UsageEventTextTest, SceneItemMenuAndTabTables) {
  // Delete and interact expect the same event 38; the last row, moving up, has no event and
  // expects 0.
  const struct {
    int command;
    int event;
  } kCases[] = {
      {IDC_SCENEITEM_TRANSFORM_1, 31}, {IDC_SCENEITEM_TRANSFORM_2, 32}, {IDC_SCENEITEM_MOVE_TOP, 33},
      {IDC_SCENEITEM_MOVE_BOTTOM, 34}, {IDC_DRAG_MODE_ZOOM, 35},        {IDC_DRAG_MODE_STRETCH, 36},
      {IDC_DRAG_MODE_CUT, 37},         {IDC_SCENEITEM_DELETE, 38},      {IDC_SCENEITEM_INTERACT, 38},
      {IDC_SCENEITEM_PROPERTIES, 40},  {IDC_SCENEITEM_TOGGLE_LOCK, 29}, {IDC_SCENEITEM_MOVE_UP, 0},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(UsageEventForSceneItemMenuCommand(c.command), c.event) << c.command;
  EXPECT_EQ(UsageEventForTabIndex(0), 45);
  EXPECT_EQ(UsageEventForTabIndex(1), 0);
  EXPECT_EQ(UsageEventForTabIndex(2), 47);
}

// The details each notification carries are fixed at compile time.
static_assert(std::is_same_v<NotificationDetailsOf<NOTIFICATION_APP_TERMINATING>, NoDetails>);
// The types are compared exactly: one that merely converts to the expected type fails the build.
static_assert(std::is_same_v<NotificationDetailsOf<NOTIFICATION_RECORDING_STOPPED>,
                             RecordingStatusDetails>);
static_assert(std::is_same_v<NotificationDetailsOf<NOTIFICATION_OUTPUT_STATUS_38>,
                             StreamingStopReport>);
static_assert(std::is_same_v<NotificationDetailsOf<NOTIFICATION_STREAMING_IGNITING>, bool>);
static_assert(NOTIFICATION_ROOM_INFO_UPDATE_END == 87 && NOTIFICATION_STREAMING_STOPPED == 31);

}  // namespace
}  // namespace orvelle
