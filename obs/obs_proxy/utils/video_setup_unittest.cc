/*
 * Runs the preference conversions on hand-filled tables and compares the libobs records, frame
 * rates and bitrates they return. A case puts a few keys into a TablePreferences, calls the
 * function under test and checks the result; no engine is started. Accepted values sit next to
 * rejected ones, for which the expected result is the fallback: 30/1 frames a second, 1280x720,
 * 44100 Hz, stereo, 1500 kbit/s for video and 128 for audio.
 */
#include "obs/obs_proxy/utils/video_setup.h"

#include <gtest/gtest.h>

#include <utility>

#include "obs/obs_proxy/test/test_proxy_delegate.h"

namespace obs_proxy {
namespace {

using test::TablePreferences;

// fps_type picks the key that counts: 0 the common string, 1 the integer, 2 the numerator and
// denominator. An unknown type such as 5 gives 30/1, and so does a string outside the accepted
// set: "48" passes, "50" does not.
TEST(VideoSetupTest, FrameRateRule) {
  struct Case {
    int type;
    const char *common;
    int fps_int, num, den;
    uint32_t want_num, want_den;
  } cases[] = {
      {0, "29.97", 0, 0, 0, 30000, 1001}, {0, "59.94", 0, 0, 0, 60000, 1001}, {0, "24", 0, 0, 0, 24, 1},
      {0, "30", 0, 0, 0, 30, 1},          {0, "50", 0, 0, 0, 30, 1},          {1, "", 25, 0, 0, 25, 1},
      {2, "", 0, 60000, 1001, 60000, 1001}, {2, "", 0, 30, 0, 30, 1},       {5, "", 0, 0, 0, 30, 1},
      {0, "10", 0, 0, 0, 10, 1},          {0, "48", 0, 0, 0, 48, 1},          {0, "999", 0, 0, 0, 30, 1},
  };
  // The unused keys of a row are stored as 0 or an empty string, so 25/1 in the type 1 row can
  // come from fps_int alone.
  for (const Case &c : cases) {
    TablePreferences prefs;
    prefs.Set("core.video.fps_type", c.type);
    prefs.Set("core.video.fps_common", c.common);
    prefs.Set("core.video.fps_int", c.fps_int);
    prefs.Set("core.video.fps_num", c.num);
    prefs.Set("core.video.fps_den", c.den);
    FrameRate rate = FrameRateFromPreferences(prefs);
    EXPECT_EQ(rate.numerator, c.want_num) << c.type << " " << c.common;
    EXPECT_EQ(rate.denominator, c.want_den) << c.type << " " << c.common;
  }
}

// Upper and lower case are both accepted ("I444", "i420"), and an unknown value gets a fallback:
// "yuy2" becomes RGBA, "2020" becomes 709. A stored Direct3D renderer still yields the OpenGL
// module.
TEST(VideoSetupTest, FormatsAndScaling) {
  struct Case {
    const char *key;
    const char *value;
    std::function<bool(const obs_video_info &)> check;
  } cases[] = {
      {"core.video.color_format", "I444", [](const obs_video_info &v) { return v.output_format == VIDEO_FORMAT_I444; }},
      {"core.video.color_format", "i420", [](const obs_video_info &v) { return v.output_format == VIDEO_FORMAT_I420; }},
      {"core.video.color_format", "yuy2", [](const obs_video_info &v) { return v.output_format == VIDEO_FORMAT_RGBA; }},
      {"core.video.color_space", "601", [](const obs_video_info &v) { return v.colorspace == VIDEO_CS_601; }},
      {"core.video.color_space", "2020", [](const obs_video_info &v) { return v.colorspace == VIDEO_CS_709; }},
      {"core.video.color_range", "Full", [](const obs_video_info &v) { return v.range == VIDEO_RANGE_FULL; }},
      {"core.video.color_range", "x", [](const obs_video_info &v) { return v.range == VIDEO_RANGE_PARTIAL; }},
      // "bicubic" means bicubic.
      {"core.video.scale_type", "BICUBIC", [](const obs_video_info &v) { return v.scale_type == OBS_SCALE_BICUBIC; }},
      {"core.video.scale_type", "lanczos", [](const obs_video_info &v) { return v.scale_type == OBS_SCALE_LANCZOS; }},
      {"core.video.renderer", "Direct3D 11",
       [](const obs_video_info &v) { return std::string(v.graphics_module) == "libobs-opengl"; }},
  };
  for (const Case &c : cases) {
    TablePreferences prefs;
    prefs.Set(c.key, c.value);
    EXPECT_TRUE(c.check(BuildVideoInfo(prefs))) << c.key << " = " << c.value;
  }
  // With just the output size stored, the canvas takes its width from it: both are 1280.
  TablePreferences prefs;
  prefs.Set("core.video.output_cx", 1280);
  prefs.Set("core.video.output_cy", 720);
  obs_video_info info = BuildVideoInfo(prefs);
  EXPECT_EQ(info.base_width, 1280u);
  EXPECT_EQ(info.output_width, 1280u);
  EXPECT_EQ(info.output_height, 720u);
  EXPECT_TRUE(info.gpu_conversion);
}

TEST(VideoSetupTest, AudioInfo) {
  TablePreferences prefs;
  prefs.Set("core.audio.sample_rate", 44100);
  prefs.Set("core.audio.channel_setup", "MONO");
  obs_audio_info info = BuildAudioInfo(prefs);
  EXPECT_EQ(info.samples_per_sec, 44100u);
  EXPECT_EQ(info.speakers, SPEAKERS_MONO);
  // Overwrites MONO in the same table; 5.1 comes back as stereo, not as a surround layout.
  prefs.Set("core.audio.channel_setup", "5.1");
  EXPECT_EQ(BuildAudioInfo(prefs).speakers, SPEAKERS_STEREO);
}

// A damaged or hand-edited profile falls back to the defaults instead of
// a video or audio reset that fails on every start.
TEST(VideoSetupTest, OutOfRangeValuesFallBackToTheDefaults) {
  // Width and height are judged separately: 100000x1080 loses its width and keeps its height,
  // giving 1280x1080.
  struct Case {
    int width, height;
    uint32_t want_width, want_height;
  } sizes[] = {
      {-5, 720, 1280, 720}, {1920, 0, 1920, 720}, {100000, 1080, 1280, 1080}, {8, 8, 1280, 720}, {1920, 1080, 1920, 1080},
  };
  for (const Case &c : sizes) {
    TablePreferences prefs;
    prefs.Set("core.video.output_cx", c.width);
    prefs.Set("core.video.output_cy", c.height);
    const obs_video_info info = BuildVideoInfo(prefs);
    EXPECT_EQ(info.base_width, c.want_width) << c.width << "x" << c.height;
    EXPECT_EQ(info.output_width, c.want_width) << c.width << "x" << c.height;
    EXPECT_EQ(info.base_height, c.want_height) << c.width << "x" << c.height;
  }
  // The first element names std::pair so the list's type can be deduced; the bare braces after it
  // convert to that type.
  for (const auto &[rate, want] : {std::pair{-1, 44100u}, {0, 44100u}, {1000000, 44100u}, {48000, 48000u}, {32000, 32000u}}) {
    TablePreferences prefs;
    prefs.Set("core.audio.sample_rate", rate);
    EXPECT_EQ(BuildAudioInfo(prefs).samples_per_sec, want) << rate;
  }
  // One stored number goes to both keys because the accepted ranges differ: 50 is too low for
  // video but fine for audio, 5000 the reverse, and 192 suits both.
  const struct {
    int stored, want_video, want_audio;
  } bitrates[] = {
      {0, 1500, 128},          {-2500, 1500, 128},     {2147483647, 1500, 128}, {100000000, 1500, 128},
      {5000, 5000, 128},       {192, 192, 192},         {50, 1500, 50},       {100, 100, 100},         {16, 1500, 16},
      {100000, 100000, 128},   {1024, 1024, 1024},
  };
  for (const auto &c : bitrates) {
    TablePreferences prefs;
    prefs.Set("core.video.bit_rate", c.stored);
    prefs.Set("core.audio.bit_rate", c.stored);
    EXPECT_EQ(VideoBitrateFromPreferences(prefs), c.want_video) << c.stored;
    EXPECT_EQ(AudioBitrateFromPreferences(prefs), c.want_audio) << c.stored;
  }
}

}  // namespace
}  // namespace obs_proxy
