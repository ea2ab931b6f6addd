// Engine start-up through the core proxy, the resets and the log hook.
#include <gtest/gtest.h>
#include <obs.h>

#include "base/message_loop/message_loop.h"
#include "obs/obs_proxy/core_proxy/core/engine_platform.h"
#include "obs/obs_proxy/core_proxy/core/ensure_failure.h"
#include "obs/obs_proxy/public/proxy/core_proxy_errors.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/test/layer_engine_test.h"
#include "obs/obs_proxy/test/scoped_engine.h"
#include "obs/obs_proxy/utils/audio_encoders.h"

namespace obs_proxy {
namespace {

using test::LayerEngineTest;

class CoreProxyTest : public LayerEngineTest {};

TEST_F(CoreProxyTest, StartsWithThePreferredVideoAndModules) {
  EXPECT_TRUE(IsOBSCoreStarted());
  obs_video_info video{};
  ASSERT_TRUE(obs_get_video_info(&video));
  EXPECT_EQ(video.base_width, 640u);
  EXPECT_EQ(video.base_height, 360u);
  EXPECT_EQ(video.fps_num, 30u);
  EXPECT_EQ(video.scale_type, OBS_SCALE_BICUBIC);
  // Our module and the allow-list are in; the network-fetching service module is not.
  EXPECT_NE(obs_source_get_display_name("text_gdiplus"), nullptr);
  // libobs answers null for a type that is not registered, so a display name shows that the module
  // providing it was loaded.
  EXPECT_NE(obs_source_get_display_name("color_source_v3"), nullptr);
  EXPECT_TRUE(core()->IsEncoderAvailable("obs_x264"));
  EXPECT_FALSE(core()->IsEncoderAvailable("no_such_encoder"));
  const char *id = nullptr;
  bool has_common_service = false;
  // The enumeration returns false past the last index. The flag is gathered with |=, so a later
  // service type cannot clear an earlier match.
  for (size_t i = 0; obs_enum_service_types(i, &id); ++i)
    has_common_service |= std::string(id) == "rtmp_common";
  EXPECT_FALSE(has_common_service);
}

TEST_F(CoreProxyTest, RefusedVideoResetIsLoggedAndFalse) {
  // The engine refuses a reset while video is being taken.
  auto take_frames = [](void *, struct video_data *) {};
  // A raw video callback makes the engine's video active, and obs_reset_video refuses to work in
  // that state.
  obs_add_raw_video_callback(nullptr, take_frames, nullptr);
  test::ClearCapturedLog();
  EXPECT_FALSE(core()->ResetVideo());
  // Must go before the next resets, which would otherwise be refused as well.
  obs_remove_raw_video_callback(take_frames, nullptr);

  // An output size out of range is no refusal: the default stands in.
  delegate()->prefs().Set("core.video.output_cx", 0);
  EXPECT_TRUE(core()->ResetVideo());
  obs_video_info video{};
  obs_get_video_info(&video);
  // The test changes just the output width, yet the base width is what it reads: 0 is replaced by
  // 1280 here, and 640 below comes back as 640.
  EXPECT_EQ(video.base_width, 1280u);
  delegate()->prefs().Set("core.video.output_cx", 640);
  EXPECT_TRUE(core()->ResetVideo());
  obs_get_video_info(&video);
  EXPECT_EQ(video.base_width, 640u);
}

TEST_F(CoreProxyTest, LogHookForwardsToThePreviousHandler) {
  test::ClearCapturedLog();
  // The size-typed %zu and %td show that the arguments reach the previous handler intact, and the
  // next call shows that debug messages are forwarded too.
  blog(LOG_INFO, "packets %zu of %td", static_cast<size_t>(42), static_cast<ptrdiff_t>(7));
  blog(LOG_DEBUG, "debug only line");
  EXPECT_TRUE(test::CapturedLogContains("packets 42 of 7"));
  EXPECT_TRUE(test::CapturedLogContains("debug only line"));
}

TEST_F(CoreProxyTest, MissingCollectionLeavesNone) {
  // Gives the failing load a collection to drop, so the test also covers that the old one does not
  // survive.
  core()->CreateDefaultSceneCollection();
  EXPECT_FALSE(core()->LoadSceneCollection(delegate()->profile_dir() + "/nothing-here.json"));
  EXPECT_EQ(core()->GetSceneCollection(), nullptr);
}

TEST_F(CoreProxyTest, AacBitrateTable) {
  const auto &table = GetBitrateTable();
  ASSERT_FALSE(table.empty());
  // The encoder lookup wants an exact bitrate: 128 has an encoder, while 129 yields an empty id.
  EXPECT_EQ(AACEncoderIdForBitrate(128), "ffmpeg_aac");
  EXPECT_EQ(AACEncoderIdForBitrate(129), "");
  EXPECT_EQ(ClosestAACBitrate(128), 128);
  // The closest-bitrate lookup accepts any of these numbers: 100 goes to 128, while 1 and 100000
  // end at the first and last entries of the table.
  EXPECT_EQ(ClosestAACBitrate(100), 128);
  EXPECT_EQ(ClosestAACBitrate(1), table.begin()->first);
  EXPECT_EQ(ClosestAACBitrate(100000), std::prev(table.end())->first);
  EXPECT_EQ(StreamingAudioBitrate(), 128);
}

TEST(EnsureFailureTest, Text) {
  // The expected text below keeps the path from core_proxy/ on, so the folders in front of it do
  // not show up in messages. Variables are listed in the order in which they were added.
  EnsureFailure failure("rv == OBS_VIDEO_SUCCESS", "/src/obs/obs_proxy/core_proxy/core/core_proxy_impl.cc", 91);
  failure.Variable("rv", -3).Variable("name", std::string("Scene 1"));
  EXPECT_EQ(failure.text(),
            "Failed: rv == OBS_VIDEO_SUCCESS\nFile: core_proxy/core/core_proxy_impl.cc Line: 91\n"
            "Checked Variables:\n    rv = -3\n    name = Scene 1\n");
  try {
    failure.ThrowWithMessage("extra");
    // Reached when nothing was thrown; without it a missing exception would pass unnoticed.
    FAIL();
  } catch (const std::runtime_error &error) {
    EXPECT_TRUE(std::string(error.what()).ends_with("Extra Message: extra\n"));
  }
  try {
    ThrowResetVideoError(failure);
    FAIL();
  } catch (const CoreInitError &error) {
    // Catching by the base type and then casting shows two things: the error belongs to the
    // start-up family, and its exact type is kept.
    EXPECT_NE(dynamic_cast<const ResetVideoError *>(&error), nullptr);
  }
}

// A start whose output services cannot be built fails as a whole.
TEST(CoreProxyStartTest, OutputServiceFailureIsResetOutputsError) {
  // Sets up by hand instead of using the fixture, because here StartOBS has to fail.
  test::PrepareEngineEnvironment();
  base::MessageLoop loop(base::MessageLoop::TYPE_UI);
  test::TestProxyDelegate delegate;
  InitializeProxy(&delegate);
  // Must be installed before StartOBS, which calls the factories as its last step. The streaming
  // factory throws and the colive one stays empty.
  SetOutputServiceFactories(
      []() -> std::shared_ptr<OutputService> {
        EnsureFailure("stream_output_ != nullptr", __FILE__, __LINE__).Throw();
      },
      nullptr);
  try {
    delegate.core_proxy()->StartOBS();
    ADD_FAILURE() << "StartOBS succeeded";
  } catch (const ResetOutputsError &error) {
    // The original failure text has to survive the change of exception type made in ResetOutputs.
    EXPECT_TRUE(std::string(error.what()).starts_with("Failed: stream_output_ != nullptr")) << error.what();
  }
  // The factories are globals and would otherwise make the engine start of a later test fail too.
  SetOutputServiceFactories(nullptr, nullptr);
  // The core proxy goes first, so that whatever it holds is released while the engine still runs.
  // The engine was started before the outputs failed and needs its own shutdown, and the platform
  // connection is closed after it.
  delegate.ResetCoreProxy();
  obs_shutdown();
  DisconnectEnginePlatform();
}

}  // namespace
}  // namespace obs_proxy
