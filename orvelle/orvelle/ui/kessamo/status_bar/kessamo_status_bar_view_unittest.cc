// The status bar's clocks driven by real output notifications, on a clock
// the test moves: which output starts and stops which clock, the shown
// time, and what a restarted stream does.
#include "orvelle/orvelle/ui/kessamo/status_bar/kessamo_status_bar_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>


#include "base/message_loop/message_loop.h"
#include "base/notification/notification_service.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/obs/live_streaming_error_details.h"
#include "orvelle/orvelle/kessamo/obs/output_status_notifier.h"
#include "orvelle/orvelle/orvelle_notification_details.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"
#include "orvelle/orvelle/ui/kessamo/status_bar/record_live_time_view.h"

namespace orvelle {
namespace {

// Covers the cut to whole seconds (999 ms gives 00:00:00), the last second before a carry, and
// hours wider than two digits, since %02 sets a minimum width and not a maximum.
TEST(RecordLiveTimeViewTest, FormatsHoursMinutesSeconds) {
  const struct {
    int64_t elapsed_ms;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},          {999, "00:00:00"},           {59999, "00:00:59"},
      {3723000, "01:02:03"},    {360000000, "100:00:00"},    {86399000, "23:59:59"},
      {8640000000, "2400:00:00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(base::UTF16ToUTF8(RecordLiveTimeView::FormatElapsed(c.elapsed_ms)), c.text) << c.elapsed_ms;
}

// Puts the bar under a parent view, because joining a hierarchy is what makes it build its clocks
// and listen. Both clocks read now_, which moves only in Advance, so the expected texts are exact.
class StatusBarTest : public ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    RecordLiveTimeView::SetTickClockForTesting([this] { return now_; });
    bar_ = new KessamoStatusBarView;
    parent_.AddChildView(bar_);
  }
  void TearDown() override {
    // Deletes the bar while the notification service and the message loop still exist. The clock
    // source goes next: it is a static that outlives the test, and its lambda holds this fixture.
    parent_.RemoveAllChildViews(true);
    RecordLiveTimeView::SetTickClockForTesting(nullptr);
    ResourcesTest::TearDown();
  }

  // Refreshes both clocks by hand, since the tests do not run the message loop that would fire
  // their timers. A stopped clock gets a text as well but stays hidden, so the tests look at
  // visible() for the idle one.
  void Advance(int64_t seconds) {
    now_ += base::TimeDelta::FromSeconds(seconds);
    bar_->recording_clock()->UpdateElapsedTime();
    bar_->live_clock()->UpdateElapsedTime();
  }

  static std::string Text(RecordLiveTimeView* clock) { return base::UTF16ToUTF8(clock->text()); }

  // The details point at the parameter, so they are valid only during this call.
  static void StreamingStarted(bool restarted) { NotifyOutputStatus(NOTIFICATION_STREAMING_STARTED, &restarted); }

  base::MessageLoop loop_;
  NotificationService notifications_;
  base::TimeTicks now_ = base::TimeTicks::Now();
  views::View parent_;
  KessamoStatusBarView* bar_ = nullptr;
};

TEST_F(StatusBarTest, RecordingClockRunsFromStartedToStopped) {
  RecordLiveTimeView* clock = bar_->recording_clock();
  EXPECT_FALSE(clock->visible());
  NotifyOutputStatus(NOTIFICATION_RECORDING_STARTED, nullptr);
  EXPECT_TRUE(clock->visible());
  EXPECT_EQ(Text(clock), "00:00:00");
  Advance(3723);
  EXPECT_EQ(Text(clock), "01:02:03");
  EXPECT_FALSE(bar_->live_clock()->visible());

  // Starting again while it runs keeps the first start.
  NotifyOutputStatus(NOTIFICATION_RECORDING_STARTED, nullptr);
  Advance(1);
  // 3723 s plus 1 s is 01:02:04; a start time taken anew would show 00:00:01.
  EXPECT_EQ(Text(clock), "01:02:04");

  RecordingStatusDetails stopped{"/videos/a.flv", 0, u""};
  NotifyOutputStatus(NOTIFICATION_RECORDING_STOPPED, &stopped);
  EXPECT_FALSE(clock->visible());
  EXPECT_FALSE(clock->IsRunning());
  EXPECT_EQ(Text(clock), "");

  // The two other endings must stop a freshly started clock as well. Stopping carries no details;
  // the failed start reuses the stopped details.
  for (int stop : {NOTIFICATION_RECORDING_STOPPING, NOTIFICATION_RECORDING_START_FAILED}) {
    NotifyOutputStatus(NOTIFICATION_RECORDING_STARTED, nullptr);
    ASSERT_TRUE(clock->IsRunning());
    NotifyOutputStatus(stop, stop == NOTIFICATION_RECORDING_STOPPING ? nullptr : &stopped);
    EXPECT_FALSE(clock->IsRunning()) << stop;
  }
}

TEST_F(StatusBarTest, LiveClockSurvivesARestartedStream) {
  RecordLiveTimeView* clock = bar_->live_clock();
  // A restart with no first start before it leaves the clock idle, because only an unflagged start
  // calls StartTimer.
  StreamingStarted(true);
  EXPECT_FALSE(clock->IsRunning());

  StreamingStarted(false);
  // 360000 s, which also takes the text from eight to nine characters.
  Advance(100 * 3600);
  EXPECT_EQ(Text(clock), "100:00:00");
  StreamingStarted(true);
  Advance(5);
  EXPECT_EQ(Text(clock), "100:00:05");
  EXPECT_FALSE(bar_->recording_clock()->visible());

  LiveStreamingErrorDetails error;
  bool restart_follows = false;
  const struct {
    int type;
    const void* details;
  } stops[] = {{NOTIFICATION_STREAMING_STOPPING, nullptr},
               {NOTIFICATION_LIVE_ROOM_CLOSED, &restart_follows},
               {NOTIFICATION_STREAMING_ERROR, &error}};
  for (const auto& stop : stops) {
    StreamingStarted(false);
    ASSERT_TRUE(clock->IsRunning());
    NotifyOutputStatus(stop.type, stop.details);
    EXPECT_FALSE(clock->IsRunning()) << stop.type;
    EXPECT_FALSE(clock->visible());
  }
}

TEST_F(StatusBarTest, OutOfTheWindowItNoLongerListens) {
  // Removal does not delete the bar, so the test does that itself. The bar drops its ObsStatus on
  // removal, before the notification below is sent.
  parent_.RemoveChildView(bar_);
  NotifyOutputStatus(NOTIFICATION_RECORDING_STARTED, nullptr);
  EXPECT_FALSE(bar_->recording_clock()->IsRunning());
  delete bar_;
  bar_ = nullptr;
}

}  // namespace
}  // namespace orvelle
