/*
 * Checks the report texts character by character, so a changed key, order or separator fails here.
 * The cases concentrate on edges: kinds without a text, exact resolution thresholds, values made
 * only of separators, and numbers beyond 32 bits.
 */
#include "orvelle/orvelle/ui/toolbar/toolbar_usage_reports.h"

#include <gtest/gtest.h>

#include "orvelle/orvelle/orvelle_notification_details.h"

namespace toolbar_reports {
namespace {

using obs_proxy::SceneItemType;

// BrowserSource stands between two listed kinds to show that a skipped item leaves no empty entry:
// eleven kinds give ten texts.
TEST(ToolbarUsageReportsTest, SourceKindsHaveTheirLettersAndEmptyScenesSayH) {
  EXPECT_EQ(SourceKindsText({}), "h");
  EXPECT_EQ(SourceKindsText({SceneItemType::BrowserSource}), "h");
  EXPECT_EQ(SourceKindsText({SceneItemType::VideoCaptureDevice, SceneItemType::BrowserSource,
                             SceneItemType::GameCapture, SceneItemType::WindowCapture, SceneItemType::DisplayCapture,
                             SceneItemType::MediaSource, SceneItemType::Image, SceneItemType::Text,
                             SceneItemType::Slider, SceneItemType::ColorSource, SceneItemType::ReceiverSource}),
            "a;b;c;d;e;f;g;i;colorsource;receiversource");
}

TEST(ToolbarUsageReportsTest, CameraResolutionLevels) {
  // The heights 480, 720 and 1080 sit exactly on the thresholds and must already count for the
  // higher level.
  const std::pair<const char*, int> cases[] = {
      {"640x360", 1}, {"640x480", 2}, {"1280x720", 3}, {"1920x1080", 4}, {"abc", 0}, {"", 0},
      {"1280x720p", 0}, {"1280*720", 3},
  };
  for (const auto& [text, level] : cases)
    EXPECT_EQ(CameraResolutionLevel(text), level) << text;
}

// The blur level keeps its default of 0, which gives smoothing_skin:0 next to the whitening that
// is switched on.
TEST(ToolbarUsageReportsTest, CameraBeautyText) {
  CameraBeauty camera;
  camera.lighten_level = 40;
  camera.color_filter = 2;
  camera.resolution = "1280x720";
  EXPECT_EQ(CameraBeautyText(camera), "whitening:1;smoothing_skin:0;filter:2;resolution:3");
}

TEST(ToolbarUsageReportsTest, StartResultTexts) {
  EXPECT_EQ(StartSucceededText(), "result:0;code:0;new_link:0;timespan:0");
  obs_proxy::StreamingErrorDetails details;
  // Consists only of separators, so its key must be missing from the expected text, like those of
  // the two fields left unset.
  details.rtmp_error_format = ":;";
  // Loses the colon and the semicolon but keeps its space.
  details.rtmp_error_message = "conn:ection; refused";
  details.ingest_server = "127.0.0.1";
  details.cdn_line_used = 1;
  // Too large for 32 bits, so a narrowing on the way into the text would show.
  details.time_span = 5000000000LL;
  EXPECT_EQ(StartFailedText({2, -3}, details),
            "result:2;code:-3;new_link:1;timespan:5000000000;rtmp_errmsg:connection refused;"
            "rtmp_host_name:127.0.0.1");
  EXPECT_TRUE(IsUnreportedStreamingError(-802));
  EXPECT_TRUE(IsUnreportedStreamingError(60010));
  EXPECT_FALSE(IsUnreportedStreamingError(60001));
}

TEST(ToolbarUsageReportsTest, StreamStatisticsAndMinutesKeepWideValues) {
  orvelle::StreamingStopReport report;
  report.audio_bitrate = 128;
  report.video_bitrate = 2500;
  report.frame_rate = "30";
  report.total_frames = 9000;
  report.total_bytes = 6000000000LL;
  report.dropped_frames = 3;
  report.livehost = "127.0.0.1";
  report.liveaddr = "rtmp://127.0.0.1/live/";
  report.duration_seconds = 300;
  EXPECT_EQ(StreamStatisticsText(report),
            "config_bitrate_a:128;config_bitrate_v:2500;config_fps:30;output_frames:9000;"
            "output_bytes:6000000000;drop_frames:3;livehost:127.0.0.1;liveaddr:rtmp://127.0.0.1/live/;"
            "duration:300;protocol:rtmp");
  // One millisecond short of a minute must still count as zero.
  EXPECT_EQ(LiveMinutesText(59999), "0");
  // 400 days are 400 * 1440 = 576000 minutes. The int64_t factor comes first so that the product,
  // 34560000000 ms, is computed in 64 bits.
  EXPECT_EQ(LiveMinutesText(int64_t{60000} * 60 * 24 * 400), "576000");
}

}  // namespace
}  // namespace toolbar_reports
