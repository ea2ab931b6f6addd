// The statistics sampler over a real libobs output whose counters the test
// controls: the output takes raw frames (libobs counts them) and reports a
// fixed share of them dropped and a fixed number of bytes per frame.
#include "obs/obs_proxy/core_proxy/output_services/streaming_feedbacker.h"

#include <gtest/gtest.h>

#include <obs.h>

#include <atomic>
#include <vector>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "obs/obs_proxy/core_proxy/output_services/test/table_preferences.h"
#include "obs/obs_proxy/test/scoped_engine.h"

namespace obs_proxy {
namespace {

constexpr uint64_t kBytesPerFrame = 2500;
// One frame in ten counts as dropped, so the expected share is 100 / 10 = 10 percent.
constexpr int64_t kDropEveryNth = 10;

// A raw-video output with counters of our own.
struct CountingOutput {
  // Kept because the start and stop callbacks receive just this state, yet must name the output to
  // libobs.
  obs_output_t* output = nullptr;
  // Atomic because libobs delivers frames on its video thread while the test's thread reads the
  // counters.
  std::atomic<int64_t> frames{0};
};

const char* CountingName(void*) {
  return "counting output";
}
void* CountingCreate(obs_data_t*, obs_output_t* output) {
  auto* state = new CountingOutput;
  state->output = output;
  return state;
}
void CountingDestroy(void* data) {
  delete static_cast<CountingOutput*>(data);
}
// Returning false makes obs_output_start fail; frames arrive only after the capture has begun.
bool CountingStart(void* data) {
  auto* state = static_cast<CountingOutput*>(data);
  if (!obs_output_can_begin_data_capture(state->output, 0))
    return false;
  return obs_output_begin_data_capture(state->output, 0);
}
void CountingStop(void* data, uint64_t) {
  obs_output_end_data_capture(static_cast<CountingOutput*>(data)->output);
}
void CountingRawVideo(void* data, video_data*) {
  ++static_cast<CountingOutput*>(data)->frames;
}
uint64_t CountingTotalBytes(void* data) {
  return static_cast<CountingOutput*>(data)->frames * kBytesPerFrame;
}
int CountingDroppedFrames(void* data) {
  // Integer division: 29 frames give 2 drops, 30 give 3.
  return static_cast<int>(static_cast<CountingOutput*>(data)->frames / kDropEveryNth);
}

// Needs a running engine, and must come before obs_output_create, which looks the type up by its
// id.
void RegisterCountingOutput() {
  obs_output_info info = {};
  info.id = "orvelle_counting_output";
  info.flags = OBS_OUTPUT_VIDEO;
  info.get_name = CountingName;
  info.create = CountingCreate;
  info.destroy = CountingDestroy;
  info.start = CountingStart;
  info.stop = CountingStop;
  info.raw_video = CountingRawVideo;
  info.get_total_bytes = CountingTotalBytes;
  info.get_dropped_frames = CountingDroppedFrames;
  obs_register_output(&info);
}

// Binds the raw vector pointer, so the vector must outlive the feedbacker that holds the callback.
StreamingFeedbacker::FeedbackCallback CollectInto(std::vector<StreamingFeedbackMetrics>* samples) {
  return base::Bind([](std::vector<StreamingFeedbackMetrics>* samples,
                       const StreamingFeedbackMetrics& metrics) { samples->push_back(metrics); },
                    samples);
}

TEST(StreamingFeedbackerTest, FiguresOfAControlledRun) {
  // The sampler's timer runs on this thread's message loop, so the loop must exist before
  // StartWatching.
  base::MessageLoopForUI loop;
  test::ScopedEngine engine;
  ASSERT_TRUE(engine.started()) << engine.error();
  RegisterCountingOutput();
  obs_output_t* output = obs_output_create("orvelle_counting_output", "counted", nullptr, nullptr);
  ASSERT_NE(output, nullptr);
  // A raw output takes its frames from the video set here, so this comes before the start.
  obs_output_set_media(output, obs_get_video(), obs_get_audio());
  ASSERT_TRUE(obs_output_start(output));

  std::vector<StreamingFeedbackMetrics> samples;
  {
    // The inner scope destroys the feedbacker before the output is released, since it holds a
    // plain pointer to it.
    StreamingFeedbacker feedbacker(output);
    feedbacker.SetFeedbackCallback(CollectInto(&samples));
    feedbacker.StartWatching(1);
    // The first sample comes one period after the start, so five samples take about five seconds.
    test::RunUntil([&] { return samples.size() >= 5; }, 10);
    feedbacker.StopWatching();
  }
  obs_output_stop(output);
  obs_output_release(output);

  // Fatal on failure, because the checks below index into the samples and read the last one.
  ASSERT_GE(samples.size(), 5u);
  // The first sample has no previous one to measure the rate against.
  for (size_t i = 1; i < samples.size(); ++i) {
    SCOPED_TRACE(i);
    const StreamingFeedbackMetrics& sample = samples[i];
    EXPECT_GT(sample.total_frames, samples[i - 1].total_frames);
    // Counters read one after the other, while frames keep coming.
    EXPECT_NEAR(sample.dropped_frames, sample.total_frames / kDropEveryNth, 1);
    // 30 frames of 2500 bytes a second: 75 kB/s.
    EXPECT_NEAR(sample.bitrate, 30.0 * kBytesPerFrame / 1000.0, 15.0);
    // The ratio is a percentage: with 10 expected, 8.5 to 11.5 passes.
    if (i >= 2)
      EXPECT_NEAR(sample.dropped_frame_ratio, 100.0 / kDropEveryNth, 1.5);
  }
  // Bytes come from the output's own frame counter and frames from libobs', and Sample reads them
  // at slightly different moments; the tolerance is two frames, 5000 bytes.
  EXPECT_NEAR(samples.back().total_bytes, samples.back().total_frames * static_cast<int64_t>(kBytesPerFrame),
              2 * kBytesPerFrame);
}

// An output whose frames pass libobs by (as the co-streaming output's) and
// that counts them itself; the test sets its counters.
struct SelfCountingOutput {
  // Plain integers suffice here: the output never starts, and the test's thread both sets the
  // counters and reads them through Sample.
  int64_t total_frames = 0;
  int dropped_frames = 0;
};

void RegisterSelfCountingOutput() {
  obs_output_info info = {};
  info.id = "orvelle_self_counting_output";
  info.flags = OBS_OUTPUT_VIDEO | OBS_OUTPUT_ENCODED;
  info.encoded_video_codecs = "h264";
  info.get_name = [](void*) -> const char* { return "self-counting output"; };
  info.create = [](obs_data_t*, obs_output_t* output) -> void* {
    auto* state = new SelfCountingOutput;
    // The sampler asks for this procedure by name before falling back on libobs' count, so the
    // procedure name and the "total_frames" parameter must match what it uses. |state| is handed
    // back as |data| on each call.
    proc_handler_add(obs_output_get_proc_handler(output), "void get_total_frames(out int total_frames)",
                     [](void* data, calldata_t* params) {
                       calldata_set_int(params, "total_frames", static_cast<SelfCountingOutput*>(data)->total_frames);
                     },
                     state);
    return state;
  };
  info.destroy = [](void* data) { delete static_cast<SelfCountingOutput*>(data); };
  // Refuses to start: the test samples an idle output, whose counters can be read all the same.
  info.start = [](void*) { return false; };
  info.stop = [](void*, uint64_t) {};
  info.encoded_packet = [](void*, encoder_packet*) {};
  info.get_dropped_frames = [](void* data) { return static_cast<SelfCountingOutput*>(data)->dropped_frames; };
  obs_register_output(&info);
}

TEST(StreamingFeedbackerTest, AnOutputThatCountsItsOwnFramesGivesTheDropShare) {
  base::MessageLoopForUI loop;
  test::ScopedEngine engine;
  ASSERT_TRUE(engine.started()) << engine.error();
  RegisterSelfCountingOutput();
  obs_output_t* output = obs_output_create("orvelle_self_counting_output", "self counted", nullptr, nullptr);
  ASSERT_NE(output, nullptr);
  // The pointer that the create callback returned. The output owns it, so it is valid until the
  // release below.
  auto* state = static_cast<SelfCountingOutput*>(obs_obj_get_data(output));

  std::vector<StreamingFeedbackMetrics> samples;
  {
    StreamingFeedbacker feedbacker(output);
    feedbacker.SetFeedbackCallback(CollectInto(&samples));
    // The first sample has no earlier one to compare with, so its share is that of the totals: 20
    // of 200 is 10 percent.
    state->total_frames = 200;
    state->dropped_frames = 20;
    // Called directly, without the timer, so the test needs no waiting and knows the counters at
    // each sample.
    feedbacker.Sample();
    state->total_frames = 400;
    // The share since the first sample is (60 - 20) / (400 - 200) = 20 percent; over the whole run
    // it would be 60 / 400 = 15, so the check tells the two apart.
    state->dropped_frames = 60;
    feedbacker.Sample();
  }
  obs_output_release(output);

  ASSERT_EQ(2u, samples.size());
  EXPECT_EQ(200, samples[0].total_frames);
  EXPECT_DOUBLE_EQ(10.0, samples[0].dropped_frame_ratio);
  // Within the window: 40 of the 200 frames since the first sample.
  EXPECT_EQ(60, samples[1].dropped_frames);
  EXPECT_DOUBLE_EQ(20.0, samples[1].dropped_frame_ratio);
}

}  // namespace
}  // namespace obs_proxy
