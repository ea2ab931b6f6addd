// Co-streaming on the real engine: two processes (a red and a blue scene)
// join one channel of the real site through the real ingest with the
// module "pairlink". Process A runs the real output controller (plain
// stream → co-streaming → plain stream on one live room); process B, this
// same binary started with --colive-peer, drives the co-streaming output
// service directly and reports what it saw on its standard output.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "base/thread_task_runner_handle.h"
#include "base/threading/thread.h"
#include "obs/obs_proxy/core_proxy/output_services/colive_output_service_impl.h"
#include "obs/obs_proxy/core_proxy/output_services/obs_output_service_impl.h"
#include "obs/obs_proxy/core_proxy/output_services/test/table_preferences.h"
#include "obs/obs_proxy/test/scoped_engine.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/orvelle_notification_details.h"
#include "tests/colive/live_rooms.h"
#include "tests/support/child_process.h"
#include "tests/support/ingest_process.h"
#include "tests/support/site_process.h"

namespace {

using json = nlohmann::json;
using colive_test::Run;
using colive_test::SelfPath;
using colive_test::WaitForHalves;
using obs_proxy::test::RunUntil;

// The lowest byte is red and the highest is alpha, so 0xFF0000FF is opaque red and 0xFFFF0000
// opaque blue.
constexpr uint32_t kRed = 0xFF0000FF;   // ABGR
constexpr uint32_t kBlue = 0xFFFF0000;  // ABGR

// Both processes take their canvas from here, so their pictures have one size and rate; the test's
// ffprobe check for "h264,960,540" depends on these numbers.
obs_proxy::test::EngineOptions CanvasOptions(bool colive_module = true) {
  obs_proxy::test::EngineOptions options;
  options.width = 960;
  options.height = 540;
  options.fps = 24;
  options.colive_module = colive_module;
  return options;
}

// A scene filled with one colour on the program output.
void ShowColour(uint32_t abgr) {
  obs_data_t* settings = obs_data_create();
  obs_data_set_int(settings, "color", abgr);
  obs_data_set_int(settings, "width", 960);
  obs_data_set_int(settings, "height", 540);
  obs_source_t* colour = obs_source_create("color_source_v3", "colour", settings, nullptr);
  obs_scene_t* scene = obs_scene_create("main");
  obs_scene_add(scene, colour);
  // The output channel takes its own reference to the scene and the scene one to its source, so
  // the releases below drop only this function's references and the picture stays up.
  obs_set_output_source(0, obs_scene_get_source(scene));
  obs_source_release(colour);
  obs_scene_release(scene);
  obs_data_release(settings);
}

// The colour of an I420 frame's centre: red and blue differ in their
// chroma planes.
char FrameColour(const obs_source_frame* frame) {
  // The plane arithmetic below holds only for I420; no frame or another format gives '?', which
  // lets a polling caller try again.
  if (!frame || frame->format != VIDEO_FORMAT_I420)
    return '?';
  const int x = frame->width / 2, y = frame->height / 2;
  // The luma plane has one byte per pixel and the chroma planes one per 2 x 2 pixels, so the
  // chroma coordinates are halved: a 960 x 540 frame is read at luma (480, 270) and chroma (240,
  // 135). Rows are found by linesize, which may be larger than the width.
  const int luma = frame->data[0][y * frame->linesize[0] + x];
  const int cb = frame->data[1][(y / 2) * frame->linesize[1] + x / 2];
  const int cr = frame->data[2][(y / 2) * frame->linesize[2] + x / 2];
  // Full red has Cr near 240 and Cb near 100, full blue the reverse with Cr near 115, so the
  // limits leave room for encoding loss. Black, grey and blended colours fall through to '?'.
  if (cr > 200 && cb < 128)
    return 'R';
  if (cb > 200 && cr < 160)
    return 'B';
  return luma > 100 && cb < 100 && cr < 100 ? 'G' : '?';
}

// The caller owns the returned reference and must release it, as PeerColour does.
obs_source_t* CreatePeerSource(int64_t uid) {
  obs_data_t* settings = obs_data_create();
  obs_data_set_int(settings, "uid", uid);
  obs_source_t* source = obs_source_create("colive_source", "remote join mic", settings, nullptr);
  obs_data_release(settings);
  return source;
}

// Waits until the peer source shows a colour; '?' when it never does.
char PeerColour(int64_t uid, char expected) {
  obs_source_t* source = CreatePeerSource(uid);
  // The source is in no scene, so nothing else marks it active; the count is taken back before the
  // release.
  obs_source_inc_active(source);
  char seen = '?';
  // Polls for up to 20 seconds. A frame of another colour does not end the wait, and seen keeps
  // the reading of the last frame taken, so that reading is what a timeout gives back.
  RunUntil(
      [&] {
        if (seen == expected)
          return true;
        obs_source_frame* frame = obs_source_get_frame(source);
        if (frame)
          seen = FrameColour(frame);
        // The frame goes back to the source on every turn; only the one-character reading is kept,
        // so nothing points into it afterwards.
        obs_source_release_frame(source, frame);
        return seen == expected;
      },
      20);
  obs_source_dec_active(source);
  obs_source_release(source);
  return seen;
}

// Turns each callback into one line of text, such as "user 7" or "error 5", so that a whole
// session can be compared as a list of strings. The recorder is passed as a bound argument because
// base::Bind takes lambdas without captures; each callback holds its own copy, and whatever the
// recorder refers to must live as long as the callbacks may run.
void FillCallbacks(obs_proxy::ColiveOutputCallbacks* callbacks, std::function<void(const std::string&)> record) {
  callbacks->on_join_channel_success = base::Bind([](decltype(record) r) { r("joined"); }, record);
  callbacks->on_user_joined = base::Bind([](decltype(record) r, uint32_t uid) { r("user " + std::to_string(uid)); }, record);
  callbacks->on_user_offline =
      base::Bind([](decltype(record) r, uint32_t uid) { r("offline " + std::to_string(uid)); }, record);
  callbacks->on_leave_channel = base::Bind([](decltype(record) r) { r("left"); }, record);
  callbacks->on_first_remote_video_decoded = base::Bind([](decltype(record) r) { r("video"); }, record);
  callbacks->on_connection_interrupted = base::Bind([](decltype(record) r) { r("interrupted"); }, record);
  callbacks->on_connection_lost = base::Bind([](decltype(record) r) { r("lost"); }, record);
  callbacks->on_connection_banned = base::Bind([](decltype(record) r) { r("banned"); }, record);
  callbacks->on_stream_published = base::Bind(
      [](decltype(record) r, const std::string& url, int error) { r("published " + url + " " + std::to_string(error)); },
      record);
  callbacks->on_colive_output_stopped = base::Bind([](decltype(record) r) { r("stopped"); }, record);
  callbacks->on_stream_message_error = base::Bind(
      [](decltype(record) r, uint32_t uid, int code) { r("message " + std::to_string(uid) + " " + std::to_string(code)); },
      record);
  callbacks->on_error = base::Bind([](decltype(record) r, int code) { r("error " + std::to_string(code)); }, record);
}

// Process B ---------------------------------------------------------------------

std::atomic<bool> g_peer_stop{false};

// The arguments are this side's room id, the other side's room id, then the server, key and
// channel, in the order the first test passes them. main calls this only with at least seven
// arguments, so argv[6] exists.
int RunPeer(char** argv) {
  const int64_t self = std::stoll(argv[2]);
  const int64_t peer = std::stoll(argv[3]);
  const std::string server = argv[4], key = argv[5], channel = argv[6];
  // The handler only sets the flag; both long waits below poll it, so the ending itself runs on
  // the main thread.
  signal(SIGTERM, [](int) { g_peer_stop = true; });
  // Standard output is a file when the test starts this process, and would be buffered in blocks;
  // the flush after each line lets the test read events while the process still runs.
  auto say = [](const std::string& line) {
    printf("%s\n", line.c_str());
    fflush(stdout);
  };
  obs_proxy::test::ScopedEngine engine(CanvasOptions());
  if (!engine.started()) {
    say("engine " + engine.error());
    return 1;
  }
  ShowColour(kBlue);
  base::MessageLoopForUI loop;
  std::vector<std::string> events;
  bool first_video = false;
  {
    // The inner scope destroys the service while the message loop and the engine still exist.
    obs_proxy::ColiveOutputServiceImpl service;
    FillCallbacks(&service.callbacks(), [&](const std::string& event) {
      events.push_back(event);
      say("event " + event);
      // The output is started from the join callback, since it needs the channel; a refusal
      // becomes an event line that the test would find in the list.
      if (event == "joined" && !service.StartColiveOutput())
        say("event output-refused");
      if (event == "video")
        first_video = true;
    });
    service.InitializeColive();
    service.SetupRemoteService(server, key);
    if (!service.StartColive(self, peer, channel))
      say("event join-refused");
    // Ends at the first decoded remote video, at SIGTERM or after 60 seconds; only the first case
    // goes on to read a colour.
    RunUntil([&] { return first_video || g_peer_stop; }, 60);
    // The other process shows a red scene, so 'R' is expected. The line "peer R" is what the test
    // waits for.
    if (first_video)
      say(std::string("peer ") + PeerColour(peer, 'R'));
    // Stays in the channel so that the other process can finish its checks, until SIGTERM or for
    // 120 seconds at most.
    RunUntil([&] { return g_peer_stop.load(); }, 120);
    service.StopColiveOutput();
    // Lets the loop run until leaving the channel is the last event, so the service is not
    // destroyed halfway; after 5 seconds it gives up.
    RunUntil([&] { return !events.empty() && events.back() == "left"; }, 5);
  }
  return 0;
}

// Process A ---------------------------------------------------------------------

// The live room opened ahead by the test on the real site.
class OpenedLiveRoom : public orvelle::LiveRoomClient {
 public:
  // The counter is borrowed from the fixture and must outlive this object.
  OpenedLiveRoom(int64_t room, secret::LiveStreamingService::StartLiveInfo info, int* closes)
      : room_(room), info_(std::move(info)), closes_(closes) {}
  int64_t room_id() const override { return room_; }
  int64_t area_id() const override { return 101; }
  int cdn_line() const override { return 0; }
  int cdn_line_flag() const override { return 0; }
  void set_cdn_line_flag(int) override {}
  // Answers with the details given at construction, through a posted task, so the callback runs
  // after StartLive has returned, and only when the message loop runs.
  void StartLive(int64_t, int64_t, int, int, const StartLiveCallback& callback) override {
    base::ThreadTaskRunnerHandle::Get()->PostTask(FROM_HERE, base::Bind(callback, true, 0, std::string(), info_));
  }
  bool QueryRecommendedCdnNodeSync(const std::string&, std::string*) override { return false; }
  // Only counts the call and reports success; the site is not told. The first test checks that the
  // count stays 0 through the whole change of outputs.
  void CloseLiveRoom(int64_t, const StatusCallback& callback) override {
    ++*closes_;
    base::ThreadTaskRunnerHandle::Get()->PostTask(FROM_HERE, base::Bind(callback, true, 0, std::string()));
  }

 private:
  int64_t room_;
  secret::LiveStreamingService::StartLiveInfo info_;
  int* closes_;
};

// The publishing details of one room. The url is the server and the key joined with nothing
// between them; the server may carry a query, which the tests cut off at '?' when they compare
// published addresses.
struct Room {
  int64_t id = 0;
  std::string token;
  std::string server;
  std::string key;
  std::string url() const { return server + key; }
};

// The site, the ingest and the two started rooms are shared by the whole suite, while the engine,
// services and controller are built anew in each test, by StartEngine first and StartController
// second. A fault left on a room would therefore reach later tests.
class ColiveEngineTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(colive_test::StartSiteWithIngest(&site_, &ingest_));
    auto made = site_->Admin("POST", "/admin/users", {{"username", "blue"}, {"password", "blue-pass-1"}, {"uname", "Blue"}});
    ASSERT_EQ(made.code(), 0) << made.body;
    // Room A belongs to the site's demo user and room B to the user made just above; each is
    // started with its own login.
    a_ = StartRoom(site_->demo_room_id(), site_->Login());
    b_ = StartRoom(made.data()["room_id"].get<int64_t>(), site_->Login("blue", "blue-pass-1"));
  }
  static void TearDownTestSuite() {
    delete ingest_;
    delete site_;
  }

  // Starting the live on the site is what yields the server address and stream key, so both rooms
  // are already started before any test runs.
  static Room StartRoom(int64_t id, const std::string& token) {
    Room room;
    room.id = id;
    room.token = token;
    auto started = site_->Call("POST", "/api/live/start", {{"room_id", id}, {"area_id", 101}}, token);
    EXPECT_EQ(started.code(), 0) << started.body;
    room.server = started.data()["server_address"];
    room.key = started.data()["stream_key"];
    return room;
  }

  // Each call makes a new channel between the two rooms, so a session does not meet the remains of
  // an earlier one.
  static std::string NewChannel() {
    auto made = site_->Admin("POST", "/admin/colive/channels", {{"room_a", a_.id}, {"room_b", b_.id}});
    EXPECT_EQ(made.code(), 0) << made.body;
    return made.data()["channel"];
  }

  // Must run before anything that uses libobs. Room A's picture is red, against the blue of the
  // peer process.
  void StartEngine(bool colive_module = true) {
    engine_ = std::make_unique<obs_proxy::test::ScopedEngine>(CanvasOptions(colive_module));
    ASSERT_TRUE(engine_->started()) << engine_->error();
    ShowColour(kRed);
  }

  // The real output controller over the real services, on room A.
  void StartController() {
    ASSERT_TRUE(file_thread_.Start());
    prefs_ = std::make_unique<obs_proxy::test::OutputTestPreferences>();
    output_ = std::make_unique<obs_proxy::OBSOutputServiceImpl>(prefs_.get());
    output_->ConnectOutputSignals();
    colive_ = std::make_unique<obs_proxy::ColiveOutputServiceImpl>();
    secret::LiveStreamingService::StartLiveInfo info;
    info.live_kind = 1;
    info.server_address = a_.server;
    info.stream_key = a_.key;
    orvelle::OutputControllerBindings bindings;
    bindings.output_service = output_.get();
    bindings.colive_output_service = colive_.get();
    // Unretained is enough here because TearDown uninitializes the controller while the fixture
    // still exists.
    bindings.reset_video = base::Bind(&ColiveEngineTest::ResetVideo, base::Unretained(this));
    bindings.live_room = std::make_unique<OpenedLiveRoom>(a_.id, info, &closes_);
    bindings.file_task_runner = file_thread_.task_runner();
    bindings.recording_sync = base::Bind([] { return false; });
    bindings.notify = base::Bind(&ColiveEngineTest::Record, base::Unretained(this));
    // Texts come out as their message id in digits, id 12 as "12", so no resources need loading.
    bindings.text = base::Bind([](int id) { return base::UTF8ToUTF16(std::to_string(id)); });
    controller_.Initialize(std::move(bindings));
  }

  // The order matters: both outputs are stopped and given 10 seconds to become inactive, then the
  // controller lets go of the services, then the file thread stops, and only then are the services
  // destroyed. The engine goes last because the services use it. A test that never called
  // StartController has no output_ and only drops the engine.
  void TearDown() override {
    if (output_) {
      output_->ForceStopStreaming();
      if (colive_->IsColiveOutputActive())
        colive_->StopColiveOutput();
      RunUntil([this] { return !output_->IsActive() && !colive_->IsColiveOutputActive(); }, 10);
      controller_.Uninitialize();
      file_thread_.Stop();
      colive_.reset();
      output_.reset();
    }
    engine_.reset();
  }

  // Writes a notification as its type number, followed for some types by code, uid and address,
  // each after a colon: "43" alone, "40:0" for a failed join with code 0, "50:5:0" for error 5
  // with uid 0. The type decides what details points to, so a new type with details needs its own
  // cast here.
  void Record(int type, const void* details) {
    // Samples that come while live, not steps of the session.
    if (type == orvelle::NOTIFICATION_STREAMING_FEEDBACK) {
      bitrates_.push_back(static_cast<const orvelle::StreamingFeedbackDetails*>(details)->bitrate);
      return;
    }
    if (type == orvelle::NOTIFICATION_OUTPUT_STATUS_35) {
      qps_.push_back(*static_cast<const int*>(details));
      return;
    }
    std::string entry = std::to_string(type);
    if (type == orvelle::NOTIFICATION_COLIVE_JOIN_FAILED)
      entry += ":" + std::to_string(*static_cast<const int*>(details));
    if (type == orvelle::NOTIFICATION_COLIVE_USER_JOINED || type == orvelle::NOTIFICATION_COLIVE_STREAM_PUBLISHED ||
        type == orvelle::NOTIFICATION_COLIVE_ERROR || type == orvelle::NOTIFICATION_COLIVE_STREAM_MESSAGE_ERROR) {
      auto* event = static_cast<const orvelle::ColiveEventDetails*>(details);
      entry += ":" + std::to_string(event->code) + ":" + std::to_string(event->uid);
      if (!event->url.empty())
        entry += ":" + event->url;
    }
    sent_.push_back(entry);
  }
  bool Sent(const std::string& entry) const { return std::find(sent_.begin(), sent_.end(), entry) != sent_.end(); }
  // Returns at once if the entry is already in the list, so tests clear sent_ before a step whose
  // notification may have come earlier.
  bool WaitSent(const std::string& entry, double seconds = 20) {
    return RunUntil([&] { return Sent(entry); }, seconds);
  }
  std::string Log() const { return testing::PrintToString(sent_); }

  // The engine's video is reset as in the program only where a test asks.
  // A reset is early while a co-streaming output is still active: the
  // engine may be freeing what that output is still letting go of.
  bool ResetVideo() {
    // Reports success without touching the engine, so the controller carries on as after a real
    // reset.
    if (!real_video_resets_)
      return true;
    obs_video_info info;
    if (!obs_get_video_info(&info))
      return false;
    // Read before the reset, so that it describes the moment of the call. An early reset is
    // recorded as "early" whatever the engine answers; otherwise the entry is "ok" or "refused"
    // with libobs's error number.
    const bool early = colive_->IsColiveOutputActive();
    const int rv = obs_reset_video(&info);
    resets_.push_back(early ? "early" : rv == OBS_VIDEO_SUCCESS ? "ok" : "refused " + std::to_string(rv));
    return rv == OBS_VIDEO_SUCCESS;
  }

  void GoLive() {
    controller_.StartLiveStreaming();
    ASSERT_TRUE(RunUntil([this] { return controller_.IsStreaming(); }, 20)) << Log();
  }

  static orvelle_test::SiteProcess* site_;
  static orvelle_test::IngestProcess* ingest_;
  static Room a_, b_;

  // The first member, so it is made before and destroyed after the others, some of which post
  // tasks to it.
  base::MessageLoopForUI loop_;
  std::unique_ptr<obs_proxy::test::ScopedEngine> engine_;
  base::Thread file_thread_{"FileThread"};
  std::unique_ptr<obs_proxy::test::OutputTestPreferences> prefs_;
  std::unique_ptr<obs_proxy::OBSOutputServiceImpl> output_;
  std::unique_ptr<obs_proxy::ColiveOutputServiceImpl> colive_;
  orvelle::OutputController controller_;
  std::vector<std::string> sent_;
  std::vector<double> bitrates_;
  std::vector<int> qps_;
  bool real_video_resets_ = false;
  std::vector<std::string> resets_;
  int closes_ = 0;
};

orvelle_test::SiteProcess* ColiveEngineTest::site_ = nullptr;
orvelle_test::IngestProcess* ColiveEngineTest::ingest_ = nullptr;
Room ColiveEngineTest::a_;
Room ColiveEngineTest::b_;

// "h264,960,540" and "aac" lines of ffprobe for a room's stream.
std::string Probe(const std::string& url, const std::string& dir) {
  // The timeout is in microseconds, so a silent stream is given up after 10 seconds. The csv
  // option p=0 leaves out the section name, so a video line reads "h264,960,540".
  return Run({"/usr/bin/ffprobe", "-v", "error", "-rw_timeout", "10000000", "-show_entries",
              "stream=codec_name,width,height", "-of", "csv=p=0", url},
             dir);
}

// The rest of each line that starts with the prefix, in order: "event joined" and "peer R" with
// the prefix "peer " give just "R". A last line without a newline counts too, and empty text gives
// an empty list.
std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line.rfind(prefix, 0) == 0)
      lines.push_back(line.substr(prefix.size()));
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return lines;
}

// The end of a log for a failure message, cut to the last bytes so that the message stays
// readable.
std::string Tail(const std::string& path, size_t bytes = 6000) {
  std::string text = orvelle_test::ReadFile(path);
  return "\n--- " + path + "\n" + (text.size() > bytes ? text.substr(text.size() - bytes) : text);
}

TEST_F(ColiveEngineTest, TwoProcessesCoStreamAndTheStreamReturnsToPlain) {
  StartEngine();
  StartController();
  const std::string channel = NewChannel();
  const std::string dir = site_->dir();

  orvelle_test::ChildProcess peer;
  // The peer starts before room A is live and joins on its own; it waits up to 60 seconds for the
  // first remote video, which leaves time for the plain stream's checks.
  ASSERT_TRUE(peer.Start({SelfPath(), "--colive-peer", std::to_string(b_.id), std::to_string(a_.id), b_.server, b_.key,
                          channel},
                         {{"ORVELLE_SITE_URL", site_->base_url()}}, dir + "/peer.out", dir + "/peer.err"));

  GoLive();
  std::string seen;
  EXPECT_TRUE(WaitForHalves(a_.url(), dir, "RR", &seen)) << seen;
  // Drops the entries of going live, so that the comparison below sees only what the change to
  // co-streaming sends.
  sent_.clear();

  ASSERT_TRUE(controller_.IsColiveAvailable());
  controller_.InitializeColive();
  controller_.StartColiveStreaming(static_cast<int>(a_.id), static_cast<int>(b_.id), channel);
  const std::string peer_joined = "41:0:" + std::to_string(b_.id);
  ASSERT_TRUE(WaitSent("44", 40)) << Log() << orvelle_test::ReadFile(dir + "/peer.out") << Tail(dir + "/peer.err")
                                  << Tail(ingest_->log_path());
  // The plain stream stopped without a word; the co-streaming events came in order.
  const std::string server_only = a_.server.substr(0, a_.server.find('?'));
  // The whole list is compared, so an extra notification or another order fails. "48:0:0:" is room
  // A's stream published with error 0 and uid 0, followed by the address without its query and
  // key.
  std::vector<std::string> expected = {"39", "48:0:0:" + server_only, peer_joined, "44"};
  EXPECT_EQ(sent_, expected) << Log();

  // The same address as for the plain stream: viewers of room A keep one stream, still 960 x 540
  // with sound, whose halves now show red and blue.
  std::string probe = Probe(a_.url(), dir);
  EXPECT_NE(probe.find("h264,960,540"), std::string::npos) << probe;
  EXPECT_NE(probe.find("aac"), std::string::npos) << probe;
  EXPECT_TRUE(WaitForHalves(a_.url(), dir, "RB", &seen)) << "room A: " << seen;
  probe = Probe(b_.url(), dir);
  EXPECT_NE(probe.find("h264,960,540"), std::string::npos) << probe;
  EXPECT_TRUE(WaitForHalves(b_.url(), dir, "BR", &seen)) << "room B: " << seen;
  // Reads the peer's own picture as it arrives over the channel, apart from the mixed stream that
  // the ingest holds.
  EXPECT_EQ(PeerColour(b_.id, 'B'), 'B') << Tail(ingest_->log_path(), 3000);

  // The peer prints its colour only after its first video, so once this line is in the file the
  // events checked below are there as well.
  ASSERT_TRUE(RunUntil([&] { return !Lines(orvelle_test::ReadFile(dir + "/peer.out"), "peer ").empty(); }, 30));
  const std::string peer_out = orvelle_test::ReadFile(dir + "/peer.out");
  EXPECT_EQ(Lines(peer_out, "peer "), std::vector<std::string>{"R"}) << peer_out;
  std::vector<std::string> peer_events = Lines(peer_out, "event ");
  // Only the first four events are fixed; later ones may follow while the session runs.
  ASSERT_GE(peer_events.size(), 4u) << peer_out;
  EXPECT_EQ(peer_events[0], "joined");
  EXPECT_EQ(peer_events[1], "published " + b_.server.substr(0, b_.server.find('?')) + " 0");
  EXPECT_EQ(peer_events[2], "user " + std::to_string(a_.id));
  EXPECT_EQ(peer_events[3], "video");

  sent_.clear();
  controller_.StopColiveStreaming();
  // Both outputs publish to room A's one address, so the plain stream is asked for only after
  // "43", the channel left.
  ASSERT_TRUE(WaitSent("43")) << Log();
  controller_.TransToLiveStreaming();
  ASSERT_TRUE(WaitSent("28")) << Log();
  EXPECT_TRUE(controller_.IsStreaming());
  EXPECT_TRUE(WaitForHalves(a_.url(), dir, "RR", &seen)) << seen;
  // One live room all along: never closed, still started on the site.
  EXPECT_EQ(closes_, 0);
  EXPECT_NE(site_->Admin("GET", "/admin/rooms/" + std::to_string(a_.id)).data()["live_status"], 0);
  // The peer saw A go.
  EXPECT_TRUE(RunUntil(
      [&] {
        auto events = Lines(orvelle_test::ReadFile(dir + "/peer.out"), "event ");
        return std::find(events.begin(), events.end(), "offline " + std::to_string(a_.id)) != events.end();
      },
      10));
  peer.Stop();
}

// The overlay's bit rate and picture rating follow the room's stream, which
// the co-streaming output publishes while a session runs.
TEST_F(ColiveEngineTest, TheCoStreamingOutputGivesTheLiveStatistics) {
  StartEngine();
  StartController();
  GoLive();
  controller_.InitializeColive();
  controller_.StartColiveStreaming(static_cast<int>(a_.id), static_cast<int>(b_.id), NewChannel());
  ASSERT_TRUE(RunUntil([this] { return controller_.colive_status() == orvelle::OutputController::ColiveState::Publishing; }, 30))
      << Log();
  // With the plain output stopped, the samples collected after the clearing below come from the
  // co-streaming output.
  ASSERT_FALSE(output_->IsStreaming());
  bitrates_.clear();
  qps_.clear();
  auto has_rate = [this] {
    // One sample above 1 is enough, so zero samples from the start of the output do no harm.
    return std::any_of(bitrates_.begin(), bitrates_.end(), [](double rate) { return rate > 1; });
  };
  EXPECT_TRUE(RunUntil([&] { return has_rate() && !qps_.empty(); }, 20))
      << testing::PrintToString(bitrates_) << " " << testing::PrintToString(qps_);
  // H.264 quantisers for 8-bit video run from 0 to 51.
  for (int qp : qps_)
    EXPECT_TRUE(qp >= 0 && qp <= 51) << qp;
  // libobs counts none of the room's pictures, which pass its encoders by:
  // the output counts them, for the drop share.
  obs_output_t* colive = obs_get_output_by_name(obs_proxy::kColiveOutputName);
  ASSERT_NE(colive, nullptr);
  uint8_t stack[128];
  calldata_t params;
  // The parameters live in the stack buffer, so nothing is allocated and no calldata_free is
  // needed.
  calldata_init_fixed(&params, stack, sizeof(stack));
  EXPECT_TRUE(proc_handler_call(obs_output_get_proc_handler(colive), "get_total_frames", &params));
  const int64_t total_frames = calldata_int(&params, "total_frames");
  // 24 pictures are one second at the canvas's rate, so this asks for more than a second's worth.
  EXPECT_GT(total_frames, 24);
  EXPECT_LE(obs_output_get_frames_dropped(colive), total_frames);
  // obs_get_output_by_name returned a new reference, which is given back here; the service keeps
  // its own.
  obs_output_release(colive);

  controller_.StopColiveStreaming();
  ASSERT_TRUE(WaitSent("43")) << Log();
  bitrates_.clear();
  // The condition is never true, so this simply runs the loop for 3 seconds and gives late samples
  // the time to show up.
  RunUntil([] { return false; }, 3);
  EXPECT_TRUE(bitrates_.empty()) << "samples after the output stopped: " << testing::PrintToString(bitrates_);
}

// Holds up the thread that emits "deactivate" for 400 ms, which widens the gap between leaving the
// channel and the output becoming inactive.
void LetGoSlowly(void*, calldata_t*) {
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

// Another round stops the co-streaming output and starts the next session
// as soon as the channel is left, while the engine still lets go of the
// stopped output (its "deactivate" handlers run slowly here, as on a busy
// machine): the video is reset for the new session only once it has.
TEST_F(ColiveEngineTest, ANewRoundResetsTheVideoOnlyOnceTheOutputBeforeLetGo) {
  using State = orvelle::OutputController::ColiveState;
  StartEngine();
  StartController();
  // From here ResetVideo really resets the engine and records each call in resets_.
  real_video_resets_ = true;
  GoLive();
  controller_.InitializeColive();
  controller_.StartColiveStreaming(static_cast<int>(a_.id), static_cast<int>(b_.id), NewChannel());
  ASSERT_TRUE(RunUntil([this] { return controller_.colive_status() == State::Publishing; }, 30)) << Log();
  obs_output_t* colive = obs_get_output_by_name(obs_proxy::kColiveOutputName);
  ASSERT_NE(colive, nullptr);
  signal_handler_connect(obs_output_get_signal_handler(colive), "deactivate", &LetGoSlowly, nullptr);
  obs_output_release(colive);

  controller_.StopColiveStreaming();
  ASSERT_TRUE(WaitSent("43")) << Log();
  // The test means something only if the old output is still active at this point, so that is
  // asserted before the next session is asked for.
  ASSERT_TRUE(colive_->IsColiveOutputActive());
  controller_.StartColiveStreaming(static_cast<int>(a_.id), static_cast<int>(b_.id), NewChannel());
  ASSERT_TRUE(RunUntil([this] { return controller_.colive_status() == State::Publishing; }, 30)) << Log();
  // One reset for each of the two sessions; a second one made before the old output let go would
  // read "early".
  EXPECT_EQ(resets_, (std::vector<std::string>{"ok", "ok"}));
}

TEST_F(ColiveEngineTest, LeaveWhileJoiningEndsWithLeave) {
  StartEngine();
  obs_proxy::ColiveOutputServiceImpl service;
  std::vector<std::string> events;
  FillCallbacks(&service.callbacks(), [&](const std::string& event) { events.push_back(event); });
  service.InitializeColive();
  service.InitializeColive();  // once only
  ASSERT_TRUE(service.SetupRemoteService(a_.server, a_.key));
  ASSERT_TRUE(service.StartColive(static_cast<int>(a_.id), static_cast<int>(b_.id), NewChannel()));
  // The loop has not run since the join was asked for, so no joined event can have been delivered
  // yet.
  service.LeaveColive();
  ASSERT_TRUE(RunUntil([&] { return !events.empty(); }, 10));
  // One more second, so that a late "joined" or a second "left" would be caught by the comparison.
  RunUntil([] { return false; }, 1);
  EXPECT_EQ(events, std::vector<std::string>{"left"});
}

TEST_F(ColiveEngineTest, AdminFaultsBecomeNotifications) {
  StartEngine();
  StartController();
  GoLive();
  const std::string channel = NewChannel();
  const std::string fault_path = "/admin/colive/channels/" + channel + "/fault";
  // The room's own publish refused: published with an error.
  ASSERT_EQ(site_->Admin("POST", fault_path, {{"room_id", a_.id}, {"kind", "publish_refused"}}).code(), 0);
  controller_.InitializeColive();
  controller_.StartColiveStreaming(static_cast<int>(a_.id), static_cast<int>(b_.id), channel);
  ASSERT_TRUE(RunUntil([this] { return controller_.colive_status() == orvelle::OutputController::ColiveState::Publishing; }, 30))
      << Log();
  // The session reaches Publishing in spite of the refusal, which shows only in the code of the
  // published notification.
  EXPECT_TRUE(Sent("48:31:0:" + a_.server.substr(0, a_.server.find('?')))) << Log();

  // Each fault and the entry it must lead to; a code or uid given to the site has to come back
  // unchanged, as code 5 in "50:5:0".
  struct Case {
    json fault;
    std::string notification;
  } cases[] = {
      {{{"kind", "interrupted"}}, "45"},
      {{{"kind", "lost"}}, "46"},
      {{{"kind", "banned"}}, "47"},
      {{{"kind", "error"}, {"code", 5}}, "50:5:0"},
      {{{"kind", "stream_message_error"}, {"code", 3}, {"uid", b_.id}}, "49:3:" + std::to_string(b_.id)},
  };
  for (const Case& c : cases) {
    json fault = c.fault;
    fault["room_id"] = a_.id;
    // Cleared on each turn, so an entry left by an earlier fault cannot satisfy the wait.
    sent_.clear();
    ASSERT_EQ(site_->Admin("POST", fault_path, fault).code(), 0) << fault.dump();
    EXPECT_TRUE(WaitSent(c.notification, 10)) << fault.dump() << Log();
  }
  sent_.clear();
  // A dropped connection without a close code ends in the same notification as the "lost" fault.
  ASSERT_EQ(site_->Admin("POST", fault_path, {{"room_id", a_.id}, {"kind", "drop"}}).code(), 0);
  EXPECT_TRUE(WaitSent("46", 10)) << Log();

  controller_.StopColiveStreaming();
  ASSERT_TRUE(WaitSent("43")) << Log();
  // A refused join is an error, then the channel is left.
  ASSERT_EQ(site_->Admin("POST", fault_path, {{"room_id", a_.id}, {"kind", "join_refused"}, {"code", 9}}).code(), 0);
  sent_.clear();
  controller_.StartColiveStreaming(static_cast<int>(a_.id), static_cast<int>(b_.id), channel);
  ASSERT_TRUE(WaitSent("43")) << Log();
  // Compared as a whole: the refused join must not also report a joined channel or a published
  // stream.
  EXPECT_EQ(sent_, (std::vector<std::string>{"50:9:0", "43"})) << Log();

  // The site ending a channel (as it does at every PK's end) is no loss.
  const std::string ended = NewChannel();
  controller_.StartColiveStreaming(static_cast<int>(a_.id), static_cast<int>(b_.id), ended);
  ASSERT_TRUE(RunUntil([this] { return controller_.colive_status() == orvelle::OutputController::ColiveState::Publishing; }, 30))
      << Log();
  sent_.clear();
  ASSERT_EQ(site_->Admin("POST", "/admin/colive/channels/" + ended + "/end").code(), 0);
  // Waiting for the module's log line makes the next check meaningful: the end has been handled by
  // then, and still no "46" was sent.
  EXPECT_TRUE(RunUntil([this] { return engine_->LogContains("[pairlink] the co-streaming channel ended"); }, 10));
  EXPECT_FALSE(Sent("46")) << Log();
  // Room A's publishes go through again for the tests after this one.
  EXPECT_EQ(site_->Admin("POST", fault_path, {{"room_id", a_.id}, {"kind", "clear"}}).code(), 0);
}

// The relay's bare close, without an "ended" frame before it: its close code
// alone tells the channel's end (4010) from a connection dropped.
TEST_F(ColiveEngineTest, TheRelaysCloseCodeTellsTheChannelsEndFromADrop) {
  StartEngine();
  StartController();
  GoLive();
  controller_.InitializeColive();
  // The close code the relay sends, whether it counts as a lost connection, and the log line that
  // shows the module handled it.
  struct Case {
    int code;
    bool lost;
    const char* logged;
  } cases[] = {
      {4010, false, "[pairlink] the co-streaming channel ended"},
      {4011, true, "[pairlink] the co-streaming relay dropped the connection (close code 4011)"},
      {4500, true, "[pairlink] the co-streaming relay dropped the connection (close code 4500)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string channel = NewChannel();
    controller_.StartColiveStreaming(static_cast<int>(a_.id), static_cast<int>(b_.id), channel);
    ASSERT_TRUE(RunUntil([this] { return controller_.colive_status() == orvelle::OutputController::ColiveState::Publishing; }, 30))
        << Log();
    sent_.clear();
    ASSERT_EQ(site_->Admin("POST", "/admin/colive/channels/" + channel + "/fault",
                           {{"room_id", a_.id}, {"kind", "drop"}, {"code", c.code}})
                  .code(),
              0);
    EXPECT_TRUE(RunUntil([&] { return engine_->LogContains(c.logged); }, 10)) << c.logged;
    // The log line may come before the notification has passed through the loop, so a further
    // second is allowed before its presence or absence is checked.
    RunUntil([] { return false; }, 1);
    EXPECT_EQ(Sent("46"), c.lost) << Log();
    controller_.StopColiveStreaming();
    ASSERT_TRUE(WaitSent("43")) << Log();
  }
  // One engine serves all the turns, so its log still covers the 4010 case: that code must not be
  // logged as a drop.
  EXPECT_EQ(engine_->LogContains("[pairlink] the co-streaming relay dropped the connection (close code 4010)"), false);
}

// The log handler is a plain function and cannot capture, so it reaches the test's list through
// this pointer; null means nothing is collected.
std::vector<std::string>* g_log_lines = nullptr;

// start is where the text begins after the log prefix, which is cut off. Returning false leaves
// the message to the usual logging as well.
bool KeepLogLine(int, const char*, int, size_t start, const std::string& message) {
  if (g_log_lines)
    g_log_lines->push_back(message.substr(start));
  return false;
}

TEST_F(ColiveEngineTest, WithoutTheModuleColiveIsUnavailable) {
  StartEngine(false);
  StartController();
  std::vector<std::string> lines;
  g_log_lines = &lines;
  logging::SetLogMessageHandler(&KeepLogLine);
  EXPECT_FALSE(controller_.IsColiveAvailable());
  // The handler and the pointer are both taken back before the list goes out of scope; the count
  // below then covers just the one IsColiveAvailable call.
  logging::SetLogMessageHandler(nullptr);
  g_log_lines = nullptr;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Cannot get colive module handle!", 0), 0u) << lines[0];
  controller_.InitializeColive();
  // Without the module, initializing sends a single failed join with code 0.
  EXPECT_EQ(sent_, std::vector<std::string>{"40:0"});
}

}  // namespace

int main(int argc, char** argv) {
  // Checked before GoogleTest sees the arguments, so the peer process runs no tests and its
  // standard output holds only its own lines.
  if (argc >= 7 && std::string(argv[1]) == "--colive-peer")
    return RunPeer(argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
