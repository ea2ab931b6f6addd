// The output service on the real libobs (under the test run's X display)
// against a real nginx-rtmp on loopback.
#include "obs/obs_proxy/core_proxy/output_services/obs_output_service_impl.h"

#include <obs-defs.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "obs/obs_proxy/core_proxy/output_services/test/rtmp_ingest.h"
#include "obs/obs_proxy/core_proxy/output_services/test/table_preferences.h"
#include "obs/obs_proxy/test/scoped_engine.h"

namespace obs_proxy {
namespace {

namespace fs = std::filesystem;
using test::RunUntil;

// Probe results are compared with these, but the frame rate also appears as the literals "30/1"
// and "30" in the streaming test, so a new kFps means changing those too.
constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kFps = 30;

// Everything the service reported, in order.
struct Recorder {
  // Feedback samples and QPs go to their own lists and leave no entry here, so a test can compare
  // this list exactly however many of them arrive.
  std::vector<std::string> events;
  std::vector<StreamingFeedbackMetrics> samples;
  std::vector<int> qps;
  // Holds the last stop only. Clearing events does not reset it, so a test that loops must wait
  // for a new "stopped" before reading it.
  StreamingStopDetails stop_details;
  StreamingErrorCode error_code = StreamingErrorCode::Unidentified;
  StreamingErrorDetails error_details;
  std::string recording_path;
  // Stays -1 until on_recording_error runs.
  int recording_error_kind = -1;

  // Looks at everything since events was last cleared. A test that runs several rounds has to
  // clear the list first, or the "started" of the previous round would end its wait at once.
  bool Saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }

  // The closures hold a bare pointer to this Recorder, so it must stay alive and in place as long
  // as the service can run them.
  void Install(OutputServiceCallbacks& callbacks) {
    callbacks.on_recording_started = base::Bind([this] { events.push_back("recording_started"); });
    callbacks.on_recording_stopped = base::Bind([this](const std::string& path) {
      events.push_back("recording_stopped");
      recording_path = path;
    });
    callbacks.on_recording_error = base::Bind([this](int kind, const std::string& path) {
      events.push_back("recording_error");
      recording_error_kind = kind;
      recording_path = path;
    });
    callbacks.on_streaming_starting = base::Bind([this] { events.push_back("starting"); });
    callbacks.on_streaming_stopping = base::Bind([this] { events.push_back("stopping"); });
    callbacks.on_streaming_started = base::Bind([this] { events.push_back("started"); });
    callbacks.on_streaming_stopped = base::Bind([this](const StreamingStopDetails& details) {
      events.push_back("stopped");
      stop_details = details;
    });
    callbacks.on_streaming_error = base::Bind([this](StreamingErrorCode code, const StreamingErrorDetails& details) {
      events.push_back("error");
      error_code = code;
      error_details = details;
    });
    callbacks.on_streaming_feedback =
        base::Bind([this](const StreamingFeedbackMetrics& metrics) { samples.push_back(metrics); });
    // The attempt number is dropped; a test sees only that a reconnect was announced, once per
    // callback.
    callbacks.on_streaming_reconnecting = base::Bind([this](int) { events.push_back("reconnecting"); });
    callbacks.on_streaming_reconnected = base::Bind([this] { events.push_back("reconnected"); });
    callbacks.on_encoded_qp = base::Bind([this](int qp) { qps.push_back(qp); });
  }
};

class OBSOutputServiceTest : public testing::Test {
 protected:
  // The engine comes first because the service creates libobs outputs and encoders in its
  // constructor. If the engine does not start, the assertion leaves SetUp early with the later
  // pointers still null, and gtest skips the test body but still runs TearDown.
  void SetUp() override {
    run_dir_ = test::MakeTestDirectory("outputs");
    test::EngineOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.fps = kFps;
    engine_ = std::make_unique<test::ScopedEngine>(options);
    ASSERT_TRUE(engine_->started()) << engine_->error();
    ingest_ = std::make_unique<test::RtmpIngest>((run_dir_ / "ingest").string());
    prefs_ = std::make_unique<test::OutputTestPreferences>();
    // The service reads preferences when it uses them, so these are only starting values: a test
    // may change them later and the next start of an output picks them up.
    prefs_->Set("core.output.folder", (run_dir_ / "recordings").string());
    prefs_->Set("core.output.retry_delay", 1);
    service_ = std::make_unique<OBSOutputServiceImpl>(prefs_.get());
    service_->ConnectOutputSignals();
    // Installing after connecting loses nothing: no output has been started, and events reach the
    // callbacks only through tasks on this thread's loop.
    recorder_.Install(service_->callbacks());
  }

  // Stops whatever the test left running, including after a failed assertion. The service can be
  // null here, either because SetUp ended early or because the test destroyed it itself. The
  // result of the wait is not checked, so running out of time does not fail the test.
  void TearDown() override {
    if (service_) {
      service_->ForceStopStreaming();
      service_->StopRecording();
      RunUntil([this] { return !service_->IsActive(); }, 10);
    }
    // The service goes before the engine, since it owns libobs objects and disconnects its signals
    // on the way out.
    service_.reset();
    ingest_.reset();
    engine_.reset();
  }

  // The address a player opens: the server URL and the key that SetupStreamingService receives
  // separately, joined by a slash.
  std::string StreamUrl() const { return ingest_->server_url() + "/" + kKey; }

  // Asks ffprobe about a file or a live stream and returns its JSON. A failed run is recorded as a
  // non-fatal failure and gives a null value, in which a loop over "streams" finds nothing. The
  // target stands in single quotes on the command line, so it must not contain one.
  nlohmann::json Probe(const std::string& target) {
    bool ok = false;
    std::string out = test::RunProgram("ffprobe -v error -rw_timeout 5000000 -show_entries "
                                       "stream=codec_type,codec_name,width,height,r_frame_rate:format=duration "
                                       "-of json '" + target + "' 2>/dev/null",
                                       &ok);
    EXPECT_TRUE(ok) << "ffprobe failed on " << target;
    return ok ? nlohmann::json::parse(out, nullptr, false) : nlohmann::json();
  }

  static constexpr const char* kKey = "streamkey";

  // Declared first, so it exists before the service, which delivers its callbacks on the thread
  // that created it, and is destroyed after every other member.
  base::MessageLoopForUI loop_;
  fs::path run_dir_;
  std::unique_ptr<test::ScopedEngine> engine_;
  std::unique_ptr<test::RtmpIngest> ingest_;
  std::unique_ptr<test::OutputTestPreferences> prefs_;
  std::unique_ptr<OBSOutputServiceImpl> service_;
  // Destroyed before service_ by declaration order, which is why TearDown resets the service
  // explicitly: its callbacks point here.
  Recorder recorder_;
};

TEST_F(OBSOutputServiceTest, StreamsH264AndAacToTheIngestAndReportsTheStop) {
  ASSERT_TRUE(ingest_->Start());
  ASSERT_TRUE(service_->SetupStreamingService(ingest_->server_url(), kKey));
  ASSERT_TRUE(service_->StartStreaming());
  ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("started"); }, 10));
  EXPECT_TRUE(service_->IsStreaming());

  // The probe plays the stream back from the ingest while it is being sent. The loop does not run
  // meanwhile, so tasks posted by the service wait for the next RunUntil.
  nlohmann::json probe = Probe(StreamUrl());
  bool saw_video = false, saw_audio = false;
  for (const auto& stream : probe["streams"]) {
    if (stream["codec_type"] == "video") {
      saw_video = true;
      EXPECT_EQ("h264", stream["codec_name"]);
      EXPECT_EQ(kWidth, stream["width"]);
      EXPECT_EQ(kHeight, stream["height"]);
      // ffprobe writes the rate as a fraction, so 30 frames per second reads "30/1", while the
      // stop details below give it as "30".
      EXPECT_EQ("30/1", stream["r_frame_rate"]);
    } else if (stream["codec_type"] == "audio") {
      saw_audio = true;
      EXPECT_EQ("aac", stream["codec_name"]);
    }
  }
  EXPECT_TRUE(saw_video && saw_audio) << probe.dump();

  // Only the latest of at least two samples is checked, so the first may still hold zeros.
  ASSERT_TRUE(RunUntil([this] { return recorder_.samples.size() >= 2; }, 10));
  EXPECT_GT(recorder_.samples.back().bitrate, 0);
  EXPECT_GT(recorder_.samples.back().total_frames, 0);

  service_->StopStreaming();
  ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("stopped"); }, 10));
  std::vector<std::string> expected = {"starting", "started", "stopping", "stopped"};
  // Comparing the whole list also proves that no error or reconnect was reported and that no event
  // came twice.
  EXPECT_EQ(expected, recorder_.events);
  // This test sets no bitrates; the same 128 and 1500 are what the service falls back to for
  // out-of-range values.
  EXPECT_EQ(128, recorder_.stop_details.audio_bitrate);
  EXPECT_EQ(1500, recorder_.stop_details.video_bitrate);
  EXPECT_EQ("30", recorder_.stop_details.frame_rate);
  EXPECT_GT(recorder_.stop_details.total_bytes, 0);
  EXPECT_GT(recorder_.stop_details.total_frames, 0);
  EXPECT_GE(recorder_.stop_details.duration_seconds, 1);
  // The output we run on resolves the host itself.
  EXPECT_EQ("", service_->GetStreamAddress());
  EXPECT_EQ(-1, service_->GetLeastAddressUseCount());
}

TEST_F(OBSOutputServiceTest, FailedConnectionIsAnErrorWithTheRtmpText) {
  // Nothing listens: the output stops before it ever started.
  ASSERT_TRUE(service_->SetupStreamingService("rtmp://127.0.0.1:" + std::to_string(test::FreeLoopbackPort()) + "/live",
                                              kKey));
  // Starting succeeds even though nobody listens: the connection is attempted afterwards, and its
  // failure arrives as an event.
  ASSERT_TRUE(service_->StartStreaming());
  ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("error"); }, 10));
  EXPECT_FALSE(recorder_.Saw("started"));
  EXPECT_EQ(StreamingErrorCode::ConnectFailed, recorder_.error_code);
  EXPECT_NE(std::string::npos, recorder_.error_details.rtmp_error_message.find("offline"))
      << recorder_.error_details.rtmp_error_message;
  EXPECT_FALSE(recorder_.error_details.rtmp_error_format.empty());
  EXPECT_FALSE(recorder_.error_details.stripped_last_error.empty());
  EXPECT_EQ(std::string::npos, recorder_.error_details.stripped_last_error.find("_BEGIN="));
}

TEST_F(OBSOutputServiceTest, IngestLostWithoutRetriesIsDisconnected) {
  // Must be set before the start, when output preferences are applied. With reconnecting on,
  // losing the ingest is reported as "reconnecting" instead of an error.
  prefs_->SetBool("core.output.reconnect", false);
  ASSERT_TRUE(ingest_->Start());
  ASSERT_TRUE(service_->SetupStreamingService(ingest_->server_url(), kKey));
  ASSERT_TRUE(service_->StartStreaming());
  ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("started"); }, 10));
  ingest_->Kill();
  ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("error"); }, 10));
  EXPECT_EQ(StreamingErrorCode::Disconnected, recorder_.error_code);
  EXPECT_NE(std::string::npos, recorder_.error_details.rtmp_error_format.find("RTMP send error"))
      << recorder_.error_details.rtmp_error_format;
  EXPECT_EQ(std::string::npos, recorder_.error_details.rtmp_error_message.find(kKey));
}

TEST_F(OBSOutputServiceTest, RecordsAFileThatPlays) {
  struct Case {
    const char* format;
  } cases[] = {{"flv"}, {"mp4"}};
  for (const Case& c : cases) {
    recorder_.events.clear();
    // The format is read at each start, so one service records both files without being created
    // again.
    prefs_->Set("core.output.recording_format", c.format);
    ASSERT_TRUE(service_->StartRecording());
    ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("recording_started"); }, 10));
    auto started = std::chrono::steady_clock::now();
    // A condition that is never true makes RunUntil a pause that keeps the loop running, here for
    // three seconds.
    RunUntil([] { return false; }, 3);
    service_->StopRecording();
    double recorded = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The path comes with this event, so it can only be read after the wait.
    ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("recording_stopped"); }, 10)) << c.format;

    fs::path path(recorder_.recording_path);
    EXPECT_EQ(run_dir_ / "recordings", path.parent_path());
    EXPECT_EQ(std::string(".") + c.format, path.extension());
    nlohmann::json probe = Probe(path.string());
    double duration = std::stod(probe["format"]["duration"].get<std::string>());
    // The clock starts when the event is handled, not at the first frame, hence the tolerance: a
    // measured 3.0 seconds accepts a file of 2.0 to 4.0.
    EXPECT_NEAR(recorded, duration, 1.0) << c.format;
  }
}

// A recording started while live, with the stream's encoders or its own,
// leaves the running stream's encoders alone; both outputs play.
TEST_F(OBSOutputServiceTest, RecordingWhileLiveLeavesTheStreamingEncodersAlone) {
  ASSERT_TRUE(ingest_->Start());
  ASSERT_TRUE(service_->SetupStreamingService(ingest_->server_url(), kKey));
  // With "stream" the recording shares the stream's encoders; with "high" it gets its own.
  for (const char* quality : {"stream", "high"}) {
    SCOPED_TRACE(quality);
    prefs_->Set("core.output.record.video_quality", quality);
    // Sharing or separate encoders is decided when the encoders are created, so the new quality
    // needs a reset, made while no output runs.
    service_->ResetEncoders();
    recorder_.events.clear();
    ASSERT_TRUE(service_->StartStreaming());
    ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("started"); }, 10));
    // Drops what was logged while the stream started, so that a match below can only come from the
    // recording's start.
    test::ClearCapturedLog();
    ASSERT_TRUE(service_->StartRecording());
    ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("recording_started"); }, 10));
    RunUntil([] { return false; }, 2);
    // libobs logs this text when something tries to change an encoder that is running, which makes
    // the log the witness that the stream's encoders were left alone.
    EXPECT_FALSE(test::CapturedLogContains("while the encoder is active"));

    nlohmann::json stream = Probe(StreamUrl());
    bool streamed_video = false;
    for (const auto& entry : stream["streams"])
      streamed_video = streamed_video || entry.value("codec_name", "") == "h264";
    EXPECT_TRUE(streamed_video) << stream.dump();
    service_->StopRecording();
    ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("recording_stopped"); }, 10));
    EXPECT_TRUE(service_->IsStreaming());
    nlohmann::json recording = Probe(recorder_.recording_path);
    EXPECT_GT(std::stod(recording["format"].value("duration", "0")), 1.0) << recording.dump();

    service_->StopStreaming();
    // "stopped" alone is not enough, because the QP meter may still hold the video encoder; the
    // next round resets the encoders and needs the service idle.
    ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("stopped") && !service_->IsActive(); }, 10));
  }
}

TEST_F(OBSOutputServiceTest, RecordingFolderThatCannotBeMadeIsNotStarted) {
  // A regular file where a parent folder is needed makes creating "sub" fail whatever rights the
  // test runs with.
  std::ofstream(run_dir_ / "plain-file") << "x";
  prefs_->Set("core.output.folder", (run_dir_ / "plain-file" / "sub").string());
  EXPECT_FALSE(service_->StartRecording());
  // Gives an event posted by mistake time to arrive before the list is checked; the refusal is
  // told by the return value alone.
  RunUntil([] { return false; }, 0.5);
  EXPECT_TRUE(recorder_.events.empty());
  EXPECT_FALSE(service_->IsRecording());
}

// A hand-edited profile's bitrates that no encoder should be given: the
// stream goes out with the defaults, and reports them.
TEST_F(OBSOutputServiceTest, OutOfRangeBitratesStreamWithTheDefaults) {
  ASSERT_TRUE(ingest_->Start());
  ASSERT_TRUE(service_->SetupStreamingService(ingest_->server_url(), kKey));
  // One pair below the range and one above. Both must end at 1500 and 128, so a value that is too
  // large is replaced by the default, not cut to the nearest limit.
  const struct {
    int video, audio;
  } kStored[] = {{0, -64}, {2147483647, 100000}};
  for (const auto& stored : kStored) {
    SCOPED_TRACE(std::to_string(stored.video) + " / " + std::to_string(stored.audio));
    prefs_->Set("core.video.bit_rate", stored.video);
    prefs_->Set("core.audio.bit_rate", stored.audio);
    recorder_.events.clear();
    ASSERT_TRUE(service_->StartStreaming());
    ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("started"); }, 10));
    // Reads what the encoder itself holds, separately from what the service reports at the stop.
    // The settings come with a reference that has to be released.
    auto encoder_bitrate = [](obs_encoder_t* encoder) {
      obs_data_t* settings = obs_encoder_get_settings(encoder);
      const long long bitrate = obs_data_get_int(settings, "bitrate");
      obs_data_release(settings);
      return bitrate;
    };
    EXPECT_EQ(encoder_bitrate(service_->streaming_video_encoder()), 1500);
    EXPECT_EQ(encoder_bitrate(service_->streaming_audio_encoder()), 128);
    service_->StopStreaming();
    ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("stopped"); }, 10));
    EXPECT_EQ(recorder_.stop_details.video_bitrate, 1500);
    EXPECT_EQ(recorder_.stop_details.audio_bitrate, 128);
  }
}

TEST_F(OBSOutputServiceTest, EncodersAreRecreatedFromThePreferences) {
  // After the reset these two pointers serve only for comparison, since the encoder behind one may
  // be gone.
  obs_encoder_t* audio = service_->streaming_audio_encoder();
  obs_encoder_t* video = service_->streaming_video_encoder();
  EXPECT_EQ(video, service_->recording_video_encoder());  // shared by default

  prefs_->Set("core.output.record.video_quality", "high");
  prefs_->Set("core.output.record.video_encoder", "x264_lowcpu");
  service_->ResetEncoders();
  EXPECT_EQ(audio, service_->streaming_audio_encoder());
  EXPECT_NE(video, service_->streaming_video_encoder());
  ASSERT_NE(nullptr, service_->recording_video_encoder());
  EXPECT_NE(service_->streaming_video_encoder(), service_->recording_video_encoder());
  // "x264_lowcpu" is a preference value, not a libobs encoder id; the encoder made for it is the
  // ordinary obs_x264.
  EXPECT_STREQ("obs_x264", obs_encoder_get_id(service_->recording_video_encoder()));

  // A recording with its own encoders plays as well.
  ASSERT_TRUE(service_->StartRecording());
  ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("recording_started"); }, 10));
  RunUntil([] { return false; }, 1.5);
  service_->StopRecording();
  ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("recording_stopped"); }, 10));
  EXPECT_TRUE(Probe(recorder_.recording_path).contains("streams"));
}

// The streaming encoder set to a constant QP (the service's own settings
// leave the encoder's options alone).
void SetConstantQp(obs_encoder_t* encoder, int qp) {
  ScopedData settings(obs_data_create());
  // For 21 the option string is "qp=21". The update merges this one key into the encoder's
  // settings, so the others, such as the bitrate, stay.
  obs_data_set_string(settings.get(), "x264opts", ("qp=" + std::to_string(qp)).c_str());
  obs_encoder_update(encoder, settings.get());
}

TEST_F(OBSOutputServiceTest, WhileLiveEveryPFrameReportsTheQpTheEncoderIsSetTo) {
  ASSERT_TRUE(ingest_->Start());
  ASSERT_TRUE(service_->SetupStreamingService(ingest_->server_url(), kKey));
  // Two different values show that the reported QP follows the encoder and is not a fixed number.
  for (int qp : {21, 37}) {
    SCOPED_TRACE("qp " + std::to_string(qp));
    recorder_.events.clear();
    recorder_.qps.clear();
    SetConstantQp(service_->streaming_video_encoder(), qp);
    ASSERT_TRUE(service_->StartStreaming());
    ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("started"); }, 10));
    // A second of frames, less the I and B frames.
    ASSERT_TRUE(RunUntil([this] { return recorder_.qps.size() >= 15; }, 10));
    // Builds a list of equal length filled with the expected value, so a single deviating frame
    // fails the test and both lists are printed.
    EXPECT_EQ(std::vector<int>(recorder_.qps.size(), qp), recorder_.qps);

    // The meter stops with the stream and lets the encoder go.
    service_->StopStreaming();
    ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("stopped"); }, 10));
    EXPECT_TRUE(RunUntil([this] { return !obs_encoder_active(service_->streaming_video_encoder()); }, 5));
    const size_t reported = recorder_.qps.size();
    // A meter still running at 30 frames per second would add up to about 15 reports in this half
    // second.
    RunUntil([] { return false; }, 0.5);
    EXPECT_EQ(reported, recorder_.qps.size());
  }
}

TEST_F(OBSOutputServiceTest, AReconnectingStreamFreesItsEncoderAndIsMeasuredAgainOnceBack) {
  ASSERT_TRUE(ingest_->Start());
  ASSERT_TRUE(service_->SetupStreamingService(ingest_->server_url(), kKey));
  SetConstantQp(service_->streaming_video_encoder(), 30);
  ASSERT_TRUE(service_->StartStreaming());
  ASSERT_TRUE(RunUntil([this] { return recorder_.qps.size() >= 5; }, 10));

  ingest_->Kill();
  ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("reconnecting"); }, 10));
  // As alone: the encoder stops while the output waits, and the stream
  // that comes back starts it again from a key frame.
  EXPECT_TRUE(RunUntil([this] { return !obs_encoder_active(service_->streaming_video_encoder()); }, 5));

  // The service is not set up again, so the restarted ingest has to answer at the address it was
  // given before.
  ASSERT_TRUE(ingest_->Start());
  ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("reconnected"); }, 30));
  // Discards the values from before the outage; the next five can only come from the meter running
  // again.
  recorder_.qps.clear();
  ASSERT_TRUE(RunUntil([this] { return recorder_.qps.size() >= 5; }, 10));
  EXPECT_EQ(std::vector<int>(recorder_.qps.size(), 30), recorder_.qps);
  EXPECT_FALSE(recorder_.Saw("error"));
}

// The stream and the QP meter let go of their shared encoder on engine
// threads of their own, in no fixed order. Here the stream's goes first, as
// on a busy machine: the meter still holds the video, and the service must
// not count as idle before the video can be reset.
TEST_F(OBSOutputServiceTest, TheServiceIsActiveUntilTheMeterLetsGoOfTheVideo) {
  ASSERT_TRUE(ingest_->Start());
  ASSERT_TRUE(service_->SetupStreamingService(ingest_->server_url(), kKey));
  ASSERT_TRUE(service_->StartStreaming());
  ASSERT_TRUE(RunUntil([this] { return !recorder_.qps.empty(); }, 10));

  // The stream output alone; its stop's tasks stay queued, so the meter runs.
  obs_output_stop(service_->stream_output());
  // Sleeps instead of using RunUntil: running the loop would handle the stop and with it stop the
  // meter, ending the state under test. It waits at most 200 times 25 ms, or 5 seconds.
  for (int i = 0; i < 200 && service_->IsStreaming(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ASSERT_FALSE(service_->IsStreaming());
  ASSERT_TRUE(obs_encoder_active(service_->streaming_video_encoder()));
  obs_video_info video;
  // Takes the settings in use, so the resets below ask for the same video again. libobs refuses a
  // reset while its video is active.
  ASSERT_TRUE(obs_get_video_info(&video));
  if (!service_->IsActive())
    ADD_FAILURE() << "idle while the meter holds the video; a reset now gives " << obs_reset_video(&video);

  // Now the loop runs, the queued stop reaches the service, and the meter is stopped and releases
  // the encoder.
  ASSERT_TRUE(RunUntil([this] { return !service_->IsActive(); }, 10));
  EXPECT_EQ(OBS_VIDEO_SUCCESS, obs_reset_video(&video));
}

TEST_F(OBSOutputServiceTest, EventsPendingWhenTheServiceGoesAreDropped) {
  ASSERT_TRUE(ingest_->Start());
  ASSERT_TRUE(service_->SetupStreamingService(ingest_->server_url(), kKey));
  ASSERT_TRUE(service_->StartStreaming());
  ASSERT_TRUE(RunUntil([this] { return recorder_.Saw("started"); }, 10));
  service_->StopStreaming();
  // Wait on libobs, not on the loop: the stop's tasks are queued, unrun.
  for (int i = 0; i < 100 && service_->IsStreaming(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The queued tasks are bound to a weak pointer, which becomes invalid here, so they are skipped
  // instead of running on a destroyed service.
  service_.reset();
  // Runs the leftover tasks; without this the check below would pass merely because nothing had
  // been delivered yet.
  RunUntil([] { return false; }, 0.5);
  EXPECT_FALSE(recorder_.Saw("stopped"));
}

}  // namespace
}  // namespace obs_proxy
