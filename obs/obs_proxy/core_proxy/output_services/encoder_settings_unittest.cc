/*
 * Checks the preference translations against literal ids, option values and file names, so a
 * changed string in the tables shows up here. The cases favour the edges: unknown preferences,
 * modes out of range, letter case, an empty canvas and milliseconds of differing width.
 */
#include "obs/obs_proxy/core_proxy/output_services/encoder_settings.h"

#include <gtest/gtest.h>

namespace obs_proxy {
namespace {

TEST(EncoderSettingsTest, EncoderIdsFromPreferences) {
  EXPECT_EQ("obs_x264", StreamingVideoEncoderId("x264"));
  // Preferences match as whole strings, so a longer name that merely resembles a known one ends at
  // the x264 fallback.
  EXPECT_EQ("obs_x264", StreamingVideoEncoderId("X264_anything"));
  EXPECT_EQ("obs_qsv11", StreamingVideoEncoderId("qsv"));
  EXPECT_EQ("ffmpeg_nvenc", StreamingVideoEncoderId("nvenc"));
  EXPECT_EQ("amd_amf_h264", StreamingVideoEncoderId("amd"));
  EXPECT_EQ("obs_x264", RecordingVideoEncoderId("x264_lowcpu"));
  EXPECT_EQ("ffmpeg_nvenc", RecordingVideoEncoderId("nvenc"));
}

TEST(EncoderSettingsTest, QualityModesPickTheBalanceOption) {
  struct Case {
    const char* encoder_id;
    int mode;
    const char* key;
    const char* value;
    const char* variable_rate_name;
  } cases[] = {
      {"obs_x264", 1, "preset", "ultrafast", "ABR"},
      {"obs_x264", 2, "preset", "veryfast", "ABR"},
      {"obs_x264", 3, "preset", "fast", "ABR"},
      {"obs_x264", 0, "preset", "veryfast", "ABR"},
      {"obs_x264", 7, "preset", "veryfast", "ABR"},
      {"ffmpeg_nvenc", 3, "preset", "hq", "vbr"},
      {"obs_qsv11", 1, "target_usage", "speed", "AVBR"},
      {"amd_amf_h264", 2, "preset", "balanced", "VBR"},
  };
  for (const Case& c : cases) {
    std::optional<BalanceOption> option = BalanceOptionFor(c.encoder_id, c.mode);
    // An assertion that ends the test, because the lines below dereference the option.
    ASSERT_TRUE(option) << c.encoder_id;
    // The option's side is a std::string, so this compares the text and not the two pointers.
    EXPECT_EQ(c.key, option->key);
    EXPECT_EQ(c.value, option->value) << c.encoder_id << " mode " << c.mode;
    EXPECT_EQ(c.variable_rate_name, option->variable_rate_name);
  }
  // An encoder outside the table has no balance option; callers have to handle the empty result.
  EXPECT_FALSE(BalanceOptionFor("ffmpeg_svt_av1", 2));
}

TEST(EncoderSettingsTest, OnlyExactCbrKeepsConstantBitrate) {
  EXPECT_EQ("CBR", RateControlFor("CBR", "ABR"));
  EXPECT_EQ("ABR", RateControlFor("cbr", "ABR"));
  EXPECT_EQ("VBR", RateControlFor("VBR", "VBR"));
  // The second argument passes through unchanged, which is how an encoder without a known
  // variable-rate name ends up with "CBR".
  EXPECT_EQ("CBR", RateControlFor("x", "CBR"));
}

TEST(EncoderSettingsTest, RecordingCrfFollowsCanvasAndCpuMode) {
  EXPECT_EQ(16, RecordingCrf(1920, 1080, false));  // diagonal above 2000
  EXPECT_EQ(14, RecordingCrf(1920, 1080, true));
  EXPECT_EQ(14, RecordingCrf(1280, 720, false));  // diagonal 1468.6: minus 2
  // A diagonal of 0 takes the full 10 off: 16 - 10 = 6.
  EXPECT_EQ(6, RecordingCrf(0, 0, false));
}

TEST(EncoderSettingsTest, RecordingFileNameFromLocalTime) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so month 0 prints as 01.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  EXPECT_EQ("20260105-0708097.flv", RecordingFileName(t, 7, "flv"));
  EXPECT_EQ("20260105-070809123.mp4", RecordingFileName(t, 123, "mp4"));
}

}  // namespace
}  // namespace obs_proxy
