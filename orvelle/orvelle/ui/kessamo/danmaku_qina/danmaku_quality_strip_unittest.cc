/*
 * Checks the strip's number formats and rating limits, then leads a single strip through a whole
 * broadcast. The second test is one continuous story: each step starts from the labels, samples
 * and timer state left by the one before, so reordering steps changes the results. Timer ticks are
 * made by calling OnQualityTimer directly, which spares the test any waiting.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_quality_strip.h"

#include <gtest/gtest.h>

#include "base/message_loop/message_loop.h"
#include "base/notification/notification_service.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"
#include "resources/orvelle_resource_ids.h"

namespace {

class DanmakuQualityStripTest : public ResourcesTest {
 protected:
  // The strip's repeating timer needs a message loop on this thread. As fixture members, the loop
  // and the service outlive a strip made in a test body.
  base::MessageLoop loop_;
  NotificationService service_;
};

TEST_F(DanmakuQualityStripTest, Formats) {
  // 1.2345 is cut to five characters; rounding would have given 1.235.
  EXPECT_EQ(u"1.234万", FormatPopularity(12345));
  EXPECT_EQ(u"1234万", FormatPopularity(12345678));
  EXPECT_EQ(u"9999", FormatPopularity(9999));
  EXPECT_EQ(u"1亿+", FormatPopularity(100000000));
  EXPECT_EQ(u"400kbps", FormatBitrate(50));
  // 250 times 8 is 2000, which moves up one unit and fills four characters as "2.00".
  EXPECT_EQ(u"2.00mbps", FormatBitrate(250));
  EXPECT_EQ(u"0.00kbps", FormatBitrate(0));
  struct Case {
    double drop;
    int image;
  } cases[] = {{0, IDR_DANMAKU_QINA_DROP_GOOD},
               {3, IDR_DANMAKU_QINA_DROP_GOOD},
               {3.01, IDR_DANMAKU_QINA_DROP_FAIR},
               {8, IDR_DANMAKU_QINA_DROP_FAIR},
               {8.5, IDR_DANMAKU_QINA_DROP_BAD}};
  for (const Case& c : cases)
    EXPECT_EQ(c.image, DropImageId(c.drop)) << c.drop;
  struct Rating {
    int average, text, image;
  } ratings[] = {{25, IDS_DANMAKU_RATING_1, IDR_DANMAKU_QINA_RATING_1}, {26, IDS_DANMAKU_RATING_2, IDR_DANMAKU_QINA_RATING_2},
                 {35, IDS_DANMAKU_RATING_3, IDR_DANMAKU_QINA_RATING_3}, {36, IDS_DANMAKU_RATING_4, IDR_DANMAKU_QINA_RATING_4},
                 {41, IDS_DANMAKU_RATING_5, IDR_DANMAKU_QINA_RATING_5}};
  for (const Rating& r : ratings) {
    EXPECT_EQ(r.text, RateQuality(r.average).text_id) << r.average;
    EXPECT_EQ(r.image, RateQuality(r.average).image_id) << r.average;
  }
}

TEST_F(DanmakuQualityStripTest, FollowsTheBroadcast) {
  DanmakuQualityStrip strip;
  // A tick without samples changes nothing.
  strip.OnQualityTimer();
  EXPECT_EQ(u"无", strip.rating_text());
  // Eleven samples: the oldest goes, the last ten average 23.
  for (int i = 0; i < 10; ++i)
    strip.OnOutputStatusSample(20);
  strip.OnOutputStatusSample(50);
  EXPECT_EQ(10u, strip.samples().size());
  // Nine samples of 20 and one of 50 add up to 230, which is within the first rating's limit of
  // 25.
  strip.OnQualityTimer();
  EXPECT_EQ(u"极佳", strip.rating_text());
  EXPECT_EQ(IDR_DANMAKU_QINA_RATING_1, strip.rating_image_id());

  strip.OnStreamingFeedback(250, 3.01);
  EXPECT_EQ(u"2.00mbps", strip.bitrate_text());
  // The text is rounded but the icon is not: 3.01 reads "3.0%" and still lies above the limit of
  // 3.
  EXPECT_EQ(u"3.0%", strip.drop_text());
  EXPECT_EQ(IDR_DANMAKU_QINA_DROP_FAIR, strip.drop_image_id());
  strip.OnPopularityChanged(12345);
  EXPECT_EQ(u"1.234万", strip.popularity_text());

  // Igniting starts sampling; stopping resets the strip.
  strip.OnStreamingIgniting(false);
  EXPECT_TRUE(strip.timer_running());
  EXPECT_EQ(u"-kbps", strip.bitrate_text());
  strip.OnStreamingStopped();
  EXPECT_FALSE(strip.timer_running());
  EXPECT_TRUE(strip.samples().empty());
  EXPECT_EQ(IDR_DANMAKU_QINA_DROP, strip.drop_image_id());

  // Co-streaming starts: the plain stream's figures go, and the co-streaming
  // output's samples are rated as the plain stream's were.
  strip.OnStreamingIgniting(false);
  // This sample must not survive the switch; otherwise it would be averaged with the 33 below.
  strip.OnOutputStatusSample(20);
  strip.OnColiveJoinChannelSuccess();
  EXPECT_EQ(u"-kbps", strip.bitrate_text());
  EXPECT_TRUE(strip.samples().empty());
  EXPECT_TRUE(strip.timer_running());
  strip.OnStreamingFeedback(150, 0);
  strip.OnOutputStatusSample(33);
  strip.OnQualityTimer();
  // 150 times 8 is 1200, hence "1.20mbps"; the lone sample of 33 falls in the third rating, which
  // ends at 35.
  EXPECT_EQ(u"1.20mbps", strip.bitrate_text());
  EXPECT_EQ(IDR_DANMAKU_QINA_RATING_3, strip.rating_image_id());
  strip.OnStreamingStopped();

  // A stopped listener with details keeps the strip; without, it clears.
  int details = 0;
  // Just the pointer being non-null matters; the integer is not read.
  strip.OnRoomListeningStopped(&details);
  EXPECT_EQ(u"1.234万", strip.popularity_text());
  strip.OnRoomListeningStopped(nullptr);
  EXPECT_EQ(u"0", strip.popularity_text());

  // Off: no sampling and the rating shows its title.
  strip.SetQualityChecking(false);
  strip.OnOutputStatusSample(30);
  EXPECT_TRUE(strip.samples().empty());
  EXPECT_EQ(u"画质", strip.rating_text());
  strip.OnStreamingIgniting(false);
  // Igniting still resets the labels, but the timer stays off while checking is disabled.
  EXPECT_FALSE(strip.timer_running());
}

}  // namespace
