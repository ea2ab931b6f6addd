// Scripted co-streaming sessions against a real orvelle-site: the real
// service core, comment connection and room-message parsing, the real output
// controller over engine outputs that answer joins as the engine does. The
// other room is the site's scripted peer, the PK clock is the site's, frozen
// and moved by the test, so every phase arrives when the script says.
#include "orvelle/orvelle/kessamo/colive/colive_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/notification/notification_service.h"
#include "base/run_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/kessamo/obs/testing/fake_outputs.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "secret/public/user_context.h"
#include "secret/secret_core_impl.h"
#include "tests/support/site_process.h"

namespace orvelle {
namespace {

using json = nlohmann::json;
using CC = ColiveController;

// Base time of the site's PK clock. SetUp sets it before each test, and later times are offsets
// from it: kClock + 31 is one second past the 30 seconds an invitation may wait for its answer.
constexpr int64_t kClock = 1900000000;
constexpr char kPeerUser[] = "colive-peer";

// Guards both g_log_lines and the vector it points to, which belongs to the running fixture. The
// log handler is process-wide, so a line can arrive on another thread while a test is searching.
std::mutex g_log_mutex;
std::vector<std::string>* g_log_lines = nullptr;

// Keeps only lines carrying the controller's tag, cut so they start at the tag, with "W " in front
// for a warning and "I " for every other severity. Returning false lets the logging library go on
// and write the line as usual.
bool CaptureLog(int severity, const char*, int, size_t, const std::string& line) {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  if (g_log_lines && line.find("## COLIVE ## ") != std::string::npos)
    g_log_lines->push_back((severity == logging::LOG_WARNING ? "W " : "I ") + line.substr(line.find("## COLIVE")));
  return false;
}

OrvelleDatabase* NoDatabase() {
  return nullptr;
}

class ColiveControllerSiteTest : public ::testing::Test {
 protected:
  // One site process and one peer account serve the whole suite, so whatever a test changes on the
  // site is still there for the next one unless SetUp or the test sets it again. When the site
  // fails to start, the peer is not created and the assertion in SetUp fails each test with the
  // site's error.
  static void SetUpTestSuite() {
    site_ = new orvelle_test::SiteProcess();
    if (!site_->ok())
      return;
    auto peer = site_->Admin("POST", "/admin/users", {{"username", kPeerUser}, {"password", "peer-pass-1"},
                                                      {"uname", "对面主播"}});
    peer_room_ = peer.data()["room_id"].get<int64_t>();
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  // A failed ASSERT leaves SetUp early, and gtest still runs TearDown after that, so TearDown has
  // to cope with a core and a broadcast service that were never made.
  void SetUp() override {
    ASSERT_TRUE(site_->ok()) << site_->error();
    ui_ = std::make_unique<OrvelleThreadImpl>(OrvelleThread::UI, &loop_);
    logging::SetLogMessageHandler(&CaptureLog);
    {
      std::lock_guard<std::mutex> lock(g_log_mutex);
      g_log_lines = &log_;
    }
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/colive_controller_XXXXXX";
    profile_dir_ = mkdtemp(pattern);
    room_ = site_->demo_room_id();
    // The reset comes before the clock and the settings, the same order the tests keep when they
    // reset the site halfway through. It also empties the request record that Requests() reads.
    Admin("/admin/pk/reset");
    Admin("/admin/pk/clock", {{"now", kClock}});
    // These durations come back in the callbacks: pre_s 10 is the duration in "19 <topic> 10 ...",
    // and pk_s 300 the one in "20 <topic> 300 ...". Changing one here means changing the expected
    // lines in the tests.
    Admin("/admin/pk/settings", {{"match_s", 3}, {"pre_s", 10}, {"pk_s", 300}, {"punish_s", 120}, {"answer_s", 30}});
    for (int64_t room : {room_, peer_room_})
      Admin("/admin/rooms/" + std::to_string(room), {{"live_status", 1}, {"locked", false}});

    secret::SecretCoreImpl::Options options;
    options.site_url = site_->base_url();
    options.timeout_ms = 15000;
    core_ = new secret::SecretCoreImpl(options);
    core_->Initialize(base::ThreadTaskRunnerHandle::Get(), profile_dir_, nullptr);
    std::string token = site_->Login();
    ASSERT_FALSE(token.empty());
    // The login expires by the real clock, one hour from now. It has nothing to do with the frozen
    // PK clock.
    core_->SetLoginInfo(false, site_->demo_uid(), orvelle_test::SiteProcess::kDemoUser, token, "",
                        time(nullptr) + 3600, "", "", false);
    core_->user_context()->set_room_id(room_);
    broadcast_ = std::make_unique<OrvelleBroadcastService>(core_.get(), &NoDatabase);

    auto live_room = std::make_unique<orvelle_fakes::InstantLiveRoom>(std::string());
    live_room->room = room_;
    OutputControllerBindings outputs;
    outputs.output_service = &output_service_;
    // With joins answered by the fake, the peer counts as joined without an engine, and
    // MatchAndLink can wait for callback 18. Tests of a failing link change join_ok, peer_joins or
    // available on the same fake before they match.
    colive_service_.answer_joins = true;
    outputs.colive_output_service = &colive_service_;
    outputs.reset_video = base::Bind([] { return true; });
    outputs.live_room = std::move(live_room);
    outputs.file_task_runner = base::ThreadTaskRunnerHandle::Get();
    outputs.recording_sync = base::Bind([] { return false; });
    // Texts are just their resource id as digits, so no string resources have to be loaded.
    outputs.text = base::Bind([](int id) { return base::UTF8ToUTF16(std::to_string(id)); });
    output_.Initialize(std::move(outputs));

    // The bindings hold plain pointers to the core, the broadcast observer list and the output
    // controller. All three must outlive controller_.
    ColiveController::Bindings bindings;
    bindings.core = core_.get();
    bindings.broadcast_observers = &broadcast_->observer_list();
    bindings.output = &output_;
    controller_ = std::make_unique<ColiveController>(std::move(bindings));
    controller_->SetDelegate(RecordingDelegate());
  }

  // Tears down in reverse order of use: the controller goes first because it points into the
  // output controller, the broadcast service and the core, and the broadcast service stops before
  // the core it was built on shuts down. Log capture is detached after that, so shutdown lines are
  // still recorded, and before log_ is destroyed with the fixture.
  void TearDown() override {
    controller_.reset();
    output_.Uninitialize();
    if (broadcast_) {
      broadcast_->StopListening();
      broadcast_.reset();
    }
    if (core_)
      core_->Shutdown();
    {
      std::lock_guard<std::mutex> lock(g_log_mutex);
      g_log_lines = nullptr;
    }
    logging::SetLogMessageHandler(nullptr);
    std::filesystem::remove_all(profile_dir_);
  }

  // Every callback of the table as "<index> <arguments>".
  CC::Delegate RecordingDelegate() {
    // Every recorder captures the fixture through this lambda, so the delegate must not be called
    // once the fixture is gone. Destroying the controller first in TearDown keeps to that.
    auto record = [this](std::string line) { calls_.push_back(std::move(line)); };
    // Records the outcome and the code but drops the message text. A successful answer to an
    // accepted invitation, index 14, becomes "14 1 0", since std::to_string turns a bool into 1 or
    // 0.
    auto reply = [record](int index) {
      return base::Bind([record, index](bool ok, int code, const std::string& msg) {
        record(std::to_string(index) + " " + std::to_string(ok) + " " + std::to_string(code));
      });
    };
    auto closure = [record](int index) { return base::Bind([record, index] { record(std::to_string(index)); }); };
    auto phase = [record](int index) {
      return base::Bind([record, index](const std::string& topic, int duration, int remaining) {
        record(std::to_string(index) + " " + topic + " " + std::to_string(duration) + " " +
               std::to_string(remaining));
      });
    };
    CC::Delegate d;
    d.on_matching_started = closure(0);
    d.on_matching_failed = reply(1);
    d.on_cancel_matching_failed = reply(2);
    d.on_matching_cancelled = closure(3);
    d.on_inviting_started = base::Bind([record](bool pending) { record("4 " + std::to_string(pending)); });
    d.on_inviting_failed = reply(5);
    d.on_cancel_inviting_failed = reply(6);
    d.on_inviting_cancelled = closure(7);
    d.on_inviting = base::Bind([record](bool invited, const CC::InviteInfo& info) {
      record("8 " + std::to_string(invited) + " " + std::to_string(info.invite_id) + " " + info.uname);
    });
    d.on_inviting_remote_cancelled =
        base::Bind([record](const CC::InviteInfo& info) { record("9 " + std::to_string(info.invite_id)); });
    d.on_inviting_remote_refused = base::Bind([record](int type) { record("10 " + std::to_string(type)); });
    d.on_invitation_failed = base::Bind([record](bool side) { record("11 " + std::to_string(side)); });
    d.on_invite_switch_opened = closure(12);
    d.on_invite_switch_closed = closure(13);
    d.on_accept_invite_reply = reply(14);
    d.on_refuse_invite_reply = reply(15);
    d.on_streaming_stopping = closure(16);
    d.on_colive_started = base::Bind([record](const std::string& uname, int invite_id) {
      record("17 " + uname + " " + std::to_string(invite_id));
    });
    d.on_remote_joined = closure(18);
    d.on_countdown = phase(19);
    d.on_pk_started = phase(20);
    d.on_pk_progress = base::Bind([record](int self, int remote, int gift) {
      record("21 " + std::to_string(self) + " " + std::to_string(remote) + " " + std::to_string(gift));
    });
    d.on_calibration = base::Bind([record](bool pk_stage, int remaining) {
      record("22 " + std::to_string(pk_stage) + " " + std::to_string(remaining));
    });
    // Empty names leave their separators behind. A 10:10 draw without a winner or a best user is
    // recorded as "23 0 0 10 10  " with two spaces at the end, and the expected strings in the
    // tests must have both.
    d.on_balance = base::Bind([record](const CC::BalanceInfo& b) {
      record("23 " + std::to_string(b.is_self_winner) + " " + std::to_string(b.is_remote_winner) + " " +
             std::to_string(b.self_votes) + " " + std::to_string(b.remote_votes) + " " + b.winner_uname + " " +
             b.best_user_uname);
    });
    d.on_punishing = phase(24);
    d.on_remote_encore_requested = closure(25);
    d.on_encore_agreed = closure(26);
    d.on_encore_started = closure(27);
    d.on_exit = closure(28);
    // The reason is recorded as its number. The tests see 1 after a PK that ran to its end, 2 when
    // the peer escaped, 4 when the PK was interrupted by the peer's room, 5 when by this one, and
    // 7 for an end with status 1300 and no room at fault.
    d.on_colive_left = base::Bind([record](CC::ExitReason reason) { record("29 " + std::to_string(reason)); });
    d.on_quit_finished = closure(30);
    // Answers on the spot, so the line is in the record by the time Quit() returns. That is why
    // the tests check index 31 with Called or Count and do not wait for it.
    d.confirm_quit = base::Bind([this, record](CC::EscapeStage stage, int count, int total) {
      record("31 " + std::to_string(stage) + " " + std::to_string(count) + " " + std::to_string(total));
      return confirm_quit_;
    });
    d.on_escape_failed = reply(32);
    d.on_request_failed = reply(33);
    d.on_peer_menu_reply = base::Bind([record](bool ok, int code, const std::string&, CC::ContextMenuItem item) {
      record("34 " + std::to_string(ok) + " " + std::to_string(code) + " " + std::to_string(item));
    });
    return d;
  }

  orvelle_test::SiteProcess::Response Admin(const std::string& path, const json& body = json::object()) {
    return site_->Admin("POST", path, body);
  }
  // Takes the arguments by value because the action is added to them. A non-zero code fails the
  // test, so a test that expects the site to turn the peer down must call Admin itself.
  json PeerAct(const std::string& action, json extra = json::object()) {
    extra["action"] = action;
    auto reply = Admin("/admin/pk/rooms/" + std::to_string(peer_room_) + "/act", extra);
    EXPECT_EQ(reply.code(), 0) << action << ": " << reply.body;
    return reply.data();
  }
  // Moves the site's PK clock to the PK's next phase.
  json Advance(int pk_id) {
    // The reply holds the PK as it stands after the move. Tests take pk_start_time and pk_end_time
    // from it to place the clock inside a phase.
    auto reply = Admin("/admin/pk/" + std::to_string(pk_id) + "/advance");
    EXPECT_EQ(reply.code(), 0) << reply.body;
    return reply.data();
  }
  // The uid decides which name the result shows as best supporter: votes from 9001 appear as
  // 用户9001 in callback 23.
  void Gift(int pk_id, int64_t room, int votes, int gift_id, int64_t uid) {
    auto reply = Admin("/admin/pk/" + std::to_string(pk_id) + "/gift",
                       {{"room_id", room}, {"votes", votes}, {"gift_id", gift_id}, {"uid", uid}});
    EXPECT_EQ(reply.code(), 0) << reply.body;
  }

  // Runs the message loop in slices of 20 ms and checks the condition between them, so the
  // controller's own tasks get their turn. Only the slices count towards the limit, 750 of them
  // for 15000 ms; time spent inside a condition that asks the site comes on top. The condition is
  // evaluated once more for the return value, so it must bear being repeated.
  bool RunUntil(const std::function<bool()>& condition, int limit_ms = 15000) {
    for (int waited = 0; !condition() && waited < limit_ms; waited += 20) {
      base::RunLoop run_loop;
      base::MessageLoop::current()->PostDelayedTask(FROM_HERE, run_loop.QuitClosure(),
                                                    base::TimeDelta::FromMilliseconds(20));
      run_loop.Run();
    }
    return condition();
  }
  bool Called(const std::string& line) const {
    return std::find(calls_.begin(), calls_.end(), line) != calls_.end();
  }
  // Waits for a callback line; its position in the record.
  ::testing::AssertionResult WaitCall(const std::string& line) {
    // A line recorded earlier satisfies this at once, because the record is not cleared during a
    // test. To wait for a repeat of the same line, wait on Count instead, as the second "4 0" in
    // the invitation test does.
    if (RunUntil([&] { return Called(line); }))
      return ::testing::AssertionSuccess();
    std::string seen;
    for (const std::string& call : calls_)
      seen += "[" + call + "] ";
    return ::testing::AssertionFailure() << "no callback " << line << "; seen " << seen;
  }
  ::testing::AssertionResult WaitStatus(CC::LocalStatus status) {
    // Looks at the status only between slices of the loop. A status that comes and goes within one
    // slice can be missed, so wait only for one that lasts until the test moves the clock or acts.
    if (RunUntil([&] { return controller_->local_status() == status; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "status " << controller_->local_status() << ", not " << status;
  }
  int LogCount(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    return static_cast<int>(
        std::count_if(log_.begin(), log_.end(), [&](const std::string& l) { return l.find(text) != l.npos; }));
  }
  bool Logged(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    return std::any_of(log_.begin(), log_.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
  }
  // The PK id a log line of |event| named.
  int LoggedPkId(const std::string& event) {
    // Takes the first line that names the event and has a " pk_id: " field; the 8 is the length of
    // that marker, and stoi stops at the first character after the digits. It serves the tests
    // whose session is over before they could read cur_pk_id(). 0 means no such line was logged.
    std::lock_guard<std::mutex> lock(g_log_mutex);
    for (const std::string& line : log_) {
      size_t at = line.find("## COLIVE ## " + event + " ");
      size_t id = line.find(" pk_id: ");
      if (at != line.npos && id != line.npos)
        return std::stoi(line.substr(id + 8));
    }
    return 0;
  }
  // The operations the site heard from the own room, heartbeats left out.
  std::vector<std::string> Requests() {
    // SendPKInvite is among the operations left out, so an invitation from this room shows up here
    // only by its GetPKInviteResult and, if cancelled, its CancelPKInvite.
    std::vector<std::string> ops;
    const auto log = site_->Admin("GET", "/admin/pk/requests");
    for (const json& entry : log.data()["requests"]) {
      const std::string op = entry["op"];
      // Heartbeats and what they ask next depend on when they fall.
      if (entry["room_id"] == room_ && op != "GetPKStatus" && op != "GetInviteConfig" && op != "GetPKInfo" &&
          op != "SendPKInvite")
        ops.push_back(op);
    }
    return ops;
  }
  // The usage events of |id| with |text| the site received; they arrive a
  // moment after the step that sent them.
  int CountEvents(int id, const std::string& text) {
    // Each poll fetches the whole list, so the count starts from zero again every time or the same
    // event would be added up over the polls. Polling ends with the first match; 0 comes back if
    // none arrives within the limit.
    int count = 0;
    RunUntil([&] {
      count = 0;
      const auto events = site_->Admin("GET", "/admin/events?event_id=" + std::to_string(id));
      for (const json& event : events.data()["events"])
        count += event["text"] == text;
      return count > 0;
    }, 3000);
    return count;
  }
  // The full text of a usage event for a step that went well, with error_type 0. CountEvents
  // compares whole texts, so the order of the fields matters.
  std::string Milestone(int pk_id) const {
    return "error_type:0;pk_id:" + std::to_string(pk_id) + ";up_id:" + std::to_string(site_->demo_uid()) +
           ";room_id:" + std::to_string(room_);
  }

  // Sends the command as a message of the own room, so it takes the real path through the comment
  // connection and the parser to the controller. It gets there some time after this returns, and
  // tests have to wait for its effect.
  void Push(const json& command) {
    auto reply = Admin("/admin/rooms/" + std::to_string(room_) + "/command", command);
    EXPECT_EQ(reply.code(), 0) << reply.body;
  }
  void SetClock(int64_t now) { Admin("/admin/pk/clock", {{"now", now}}); }
  // The current PK of a room on the site, 0 when none.
  int SitePk(int64_t room) {
    auto reply = Admin("/admin/pk/rooms/" + std::to_string(room) + "/act", {{"action", "state"}});
    return reply.data()["pk_id"];
  }
  json Pk(int pk_id) { return site_->Admin("GET", "/admin/pk/" + std::to_string(pk_id)).data(); }
  json Invitation(int invite_id) {
    return site_->Admin("GET", "/admin/pk/invites/" + std::to_string(invite_id)).data();
  }
  // Counts by prefix, so a short index needs care: "1" would also count 10 to 19. "0", "7", "18"
  // and "30" are unambiguous among the indices in use; a trailing space, as in "8 ", keeps an
  // index apart where arguments follow.
  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }
  // Lets |n| more heartbeats reach the site.
  void WaitHeartbeats(int n) {
    // Counts the GetPKStatus requests of this room that the site has recorded. A beat is counted
    // when the request arrives, which is before the controller has dealt with the answer, so
    // callers ask for two beats when they need the effect of one.
    auto beats = [&] {
      int count = 0;
      const auto log = site_->Admin("GET", "/admin/pk/requests");
      for (const json& entry : log.data()["requests"])
        count += entry["room_id"] == room_ && entry["op"] == "GetPKStatus";
      return count;
    };
    const int target = beats() + n;
    EXPECT_TRUE(RunUntil([&] { return beats() >= target; }));
    base::RunLoop().RunUntilIdle();
  }
  // The room's PK from the start of its punishment.
  int MatchToPunishment(int self_votes, int remote_votes) {
    // The three calls of Advance lead to the countdown, the PK and the punishment. The votes are
    // given in the PK phase, and the wait for their progress line makes sure they were shown
    // before the phase ends: (0, 40) waits for "21 0 40 1". Without votes no progress comes, so
    // there is nothing to wait for.
    const int pk = MatchAndLink();
    Advance(pk);
    Advance(pk);
    EXPECT_TRUE(WaitStatus(CC::LS_PKING));
    if (self_votes)
      Gift(pk, room_, self_votes, 1, 9001);
    if (remote_votes)
      Gift(pk, peer_room_, remote_votes, 1, 9002);
    if (self_votes || remote_votes)
      EXPECT_TRUE(WaitCall("21 " + std::to_string(self_votes) + " " + std::to_string(remote_votes) + " 1"));
    Advance(pk);
    EXPECT_TRUE(WaitStatus(CC::LS_PUNISHING));
    return pk;
  }

  // The plain stream on the demo room, listening to its room messages.
  void GoLive(bool invite_switch = false, bool wait_started = true) {
    // The switch is turned on at the site before the stream starts. Tests that do this then find
    // the controller listening with its heartbeat running, ready for the peer's invitation.
    if (invite_switch)
      Admin("/admin/pk/rooms/" + std::to_string(room_) + "/act", {{"action", "switch"}, {"on", 1}});
    broadcast_->StartListening(site_->demo_uid(), room_);
    // Waits until the site itself counts the connection. A room message sent before that would
    // have no one to receive it.
    ASSERT_TRUE(RunUntil([&] { return site_->Admin("GET", "/admin/rooms/" + std::to_string(room_))
                                          .data()["connections"]
                                          .get<int>() > 0; }));
    output_.StartLiveStreaming();
    // Must be skipped when the fake output holds its start back, since IsStreaming() would not
    // become true.
    if (wait_started)
      ASSERT_TRUE(RunUntil([&] { return output_.IsStreaming(); }));
  }
  // The PK ended at the site for both rooms as interrupted by this one,
  // which used none of the day's escapes.
  void ExpectInterruptedHere(int pk) {
    // 1100 marks an interruption, where an escape ends the PK with 1200, and exception_id names
    // the room that caused it. Both sides still having 3 escapes shows that none was charged. The
    // peer being without a PK shows the end holds for its room as well.
    EXPECT_EQ(Pk(pk)["pk_status"], 1100);
    EXPECT_EQ(Pk(pk)["exception_id"], room_);
    EXPECT_EQ(Pk(pk)["init_escape_time"], 3);
    EXPECT_EQ(Pk(pk)["match_escape_time"], 3);
    EXPECT_EQ(SitePk(peer_room_), 0);
  }
  // After FailLink: the session left as an interruption here, the engine's
  // fault reported.
  void ExpectLinkFailedEnd(int pk, int error_type) {
    // An end by link failure is told through callback 29 alone. Callback 30 belongs to a quit, and
    // the error type in event 60 tells the causes apart.
    EXPECT_EQ(Count("30"), 0);
    EXPECT_EQ(controller_->local_status(), CC::LS_IDLE);
    ExpectInterruptedHere(pk);
    EXPECT_EQ(CountEvents(60, "error_type:" + std::to_string(error_type) + ";pk_id:" + std::to_string(pk) +
                                  ";up_id:" + std::to_string(site_->demo_uid()) + ";room_id:" +
                                  std::to_string(room_) + ";url:127.0.0.1:1935"),
              1);
  }
  // A random match, up to the co-streaming output running with the peer.
  int MatchAndLink() {
    // The counts are taken before matching because one test may call this several times and older
    // lines stay in the record. Waiting for one more than before makes sure the lines belong to
    // this session. The 0 in "17 对面主播 0" is the invitation id, as a random match has none.
    const int started = Count("0"), linked = Count("17 对面主播 0"), joined = Count("18");
    controller_->Match();
    EXPECT_TRUE(RunUntil([&] { return Count("0") > started; }));
    EXPECT_EQ(controller_->local_status(), CC::LS_MATCHING);
    // The peer joins the matching only after the own room has started its own, so it is the own
    // room that is waiting to be paired.
    PeerAct("match");
    EXPECT_TRUE(RunUntil([&] { return Count("17 对面主播 0") > linked; }));
    EXPECT_TRUE(RunUntil([&] { return Count("18") > joined; }));
    EXPECT_EQ(controller_->local_status(), CC::LS_LINKED);
    EXPECT_EQ(output_.colive_status(), OutputController::ColiveState::Publishing);
    return controller_->cur_pk_id();
  }
  // Back on the plain stream of the same live room after the session.
  void ExpectPlainStream() {
    // Waits for the stream first, because it comes back some time after the session's last
    // callback. The two states are then checked without further waiting.
    EXPECT_TRUE(RunUntil([&] { return output_.IsStreaming(); }));
    EXPECT_EQ(output_.colive_status(), OutputController::ColiveState::Idle);
    EXPECT_EQ(controller_->local_status(), CC::LS_IDLE);
  }

  // Shared by the suite and set in SetUpTestSuite. Everything below the two static members is made
  // anew for each test.
  static orvelle_test::SiteProcess* site_;
  static int64_t peer_room_;
  // Declared before the objects that post to it. Members are destroyed in reverse order, so the
  // loop outlives all of them.
  base::MessageLoopForUI loop_;
  std::unique_ptr<OrvelleThreadImpl> ui_;
  NotificationService notification_service_;
  std::string profile_dir_;
  int64_t room_ = 0;
  scoped_refptr<secret::SecretCoreImpl> core_;
  std::unique_ptr<OrvelleBroadcastService> broadcast_;
  orvelle_fakes::FakeOutputService output_service_;
  orvelle_fakes::RecordingColiveService colive_service_;
  OutputController output_;
  std::unique_ptr<ColiveController> controller_;
  std::vector<std::string> calls_;
  std::vector<std::string> log_;
  bool confirm_quit_ = true;
};

orvelle_test::SiteProcess* ColiveControllerSiteTest::site_ = nullptr;
int64_t ColiveControllerSiteTest::peer_room_ = 0;

// Follows one session through every phase, with each Advance moving the site one step and the
// messages doing the rest. The controller itself asks the site only once, for the matching; link,
// phases, result and exit reach it without a further PK request apart from those Requests() leaves
// out.
TEST_F(ColiveControllerSiteTest, RandomMatchToAWonPKAndBackToThePlainStream) {
  GoLive();
  const int pk = MatchAndLink();
  ASSERT_GT(pk, 0);
  EXPECT_TRUE(Logged("## COLIVE ## OnBCMatchingSucceeded ls: 2"));
  // Once the peer has joined, starting the co-streaming output is the last thing asked of the
  // engine service.
  EXPECT_EQ(colive_service_.calls.back(), "StartColiveOutput");

  Advance(pk);  // PK_PRE
  ASSERT_TRUE(WaitStatus(CC::LS_COUNTDOWN));
  // The remaining time is either -1 or the full 10 seconds, as the clock stands still at the start
  // of the phase. Both are accepted because the test does not control which way the controller
  // learns of the phase first.
  EXPECT_TRUE(Called("19 才艺比拼 10 -1") || Called("19 才艺比拼 10 10"));
  Advance(pk);  // PK_START
  ASSERT_TRUE(WaitStatus(CC::LS_PKING));
  EXPECT_TRUE(Called("20 才艺比拼 300 -1") || Called("20 才艺比拼 300 300"));

  Gift(pk, room_, 50, 31036, 9001);
  // Progress carries the totals of both sides and the gift that caused it, so the peer's 20 votes
  // next repeat the own 50: "21 50 20 31037".
  EXPECT_TRUE(WaitCall("21 50 0 31036"));
  Gift(pk, peer_room_, 20, 31037, 9002);
  EXPECT_TRUE(WaitCall("21 50 20 31037"));

  Advance(pk);  // PK_END and PK_SETTLE
  ASSERT_TRUE(WaitStatus(CC::LS_PUNISHING));
  // 50 votes against 20 make this room the winner. The line then names the winning host and the
  // best supporter.
  EXPECT_TRUE(WaitCall("23 1 0 50 20 演示主播 用户9001"));
  // The result came with the settle message, so no poll for it may be left running.
  EXPECT_FALSE(controller_->is_balance_timer_running());

  Advance(pk);  // PK_MIC_END 1000
  EXPECT_TRUE(WaitCall("29 1"));
  EXPECT_TRUE(Called("28"));
  ExpectPlainStream();
  EXPECT_EQ(Requests(), std::vector<std::string>{"StartPKMatching"});
  for (int event : {61, 62, 63, 64})
    EXPECT_EQ(CountEvents(event, Milestone(pk)), 1) << event;
}

// The peer's switch must be on before inviting; otherwise the invitation is taken but not
// delivered and the callback would be "4 1". Status 200 stands for delivered, on the site as in
// the controller.
TEST_F(ColiveControllerSiteTest, OwnInvitationAcceptedThenInterruptedByThePeer) {
  GoLive();
  PeerAct("switch", {{"on", 1}});
  controller_->Invite(static_cast<int>(peer_room_));
  ASSERT_TRUE(WaitCall("4 0"));
  EXPECT_EQ(controller_->local_status(), CC::LS_INVITED);
  EXPECT_EQ(controller_->invite_status(), 200);
  EXPECT_TRUE(controller_->IsColiveBusy());
  const int invite = controller_->invite_id();
  EXPECT_EQ(Invitation(invite)["status"], 200);

  PeerAct("accept", {{"invite_id", invite}});
  // For a session begun by invitation, callback 17 carries the invitation's id where a random
  // match has 0.
  ASSERT_TRUE(WaitCall("17 对面主播 " + std::to_string(invite)));
  EXPECT_TRUE(WaitCall("18"));
  const int pk = controller_->cur_pk_id();
  EXPECT_EQ(Pk(pk)["init_id"], room_);

  // The same status 1100 gives reason 4 here because exception_id is the peer's room. With the own
  // room it is told as reason 5.
  Admin("/admin/pk/" + std::to_string(pk) + "/end", {{"status", 1100}, {"exception_id", peer_room_}});
  EXPECT_TRUE(WaitCall("29 4"));
  ExpectPlainStream();
  EXPECT_EQ(Requests(), std::vector<std::string>{"GetPKInviteResult"});
  EXPECT_EQ(Pk(pk)["channels"].size(), 0u);
}

TEST_F(ColiveControllerSiteTest, PeerInvitationAcceptedThenThePeerEscapes) {
  GoLive(/*invite_switch=*/true);
  ASSERT_TRUE(RunUntil([&] { return controller_->is_heartbeat_running(); }));
  EXPECT_TRUE(Logged("## COLIVE ## Listen! ls: 0"));
  const int invite = PeerAct("invite", {{"target_room_id", room_}})["invite_id"];
  ASSERT_TRUE(WaitCall("8 1 " + std::to_string(invite) + " 对面主播"));
  // A received invitation does not move the local status, only the invitation status. Code that
  // asks whether the room is free must therefore use IsColiveIdle() or IsColiveBusy(), not the
  // local status alone.
  EXPECT_EQ(controller_->local_status(), CC::LS_IDLE);
  EXPECT_EQ(controller_->invite_status(), 200);
  EXPECT_FALSE(controller_->IsColiveIdle());

  // The same invitation again, as a late room message: not shown twice.
  Push({{"cmd", "PK_INVITE_INIT"}, {"pk_invite_status", 200}, {"invite_id", invite}, {"uname", "对面主播"},
        {"face", ""}, {"area_name", ""}, {"master_level", 1}});
  // That a callback does not come cannot be waited for. The log line proves the repeated message
  // was handled, and only then does a count of one mean anything.
  ASSERT_TRUE(RunUntil([&] { return Logged("## COLIVE ## OnBCInviting DROPPED!!! ls: 0"); }));
  EXPECT_EQ(Count("8 "), 1);

  controller_->AcceptInvitation(invite);
  ASSERT_TRUE(WaitCall("14 1 0"));
  ASSERT_TRUE(WaitCall("17 对面主播 " + std::to_string(invite)));
  const int pk = controller_->cur_pk_id();
  // The inviting room is the PK's init side. Here that is the peer, the reverse of the test with
  // the own invitation.
  EXPECT_EQ(Pk(pk)["init_id"], peer_room_);

  PeerAct("escape");
  EXPECT_TRUE(WaitCall("29 2"));
  ExpectPlainStream();
  EXPECT_EQ(Requests(), std::vector<std::string>{"AcceptPKInvite"});
}

// A received invitation holds the room only while the site holds it: after
// a refusal (a toast that ran out refuses too) or once the site no longer
// knows it, the room may match and invite again.
TEST_F(ColiveControllerSiteTest, AReceivedInvitationRefusedOrGoneFromTheSiteNoLongerHoldsTheRoom) {
  GoLive(/*invite_switch=*/true);
  ASSERT_TRUE(RunUntil([&] { return controller_->is_heartbeat_running(); }));
  const int refused = PeerAct("invite", {{"target_room_id", room_}})["invite_id"];
  ASSERT_TRUE(WaitCall("8 1 " + std::to_string(refused) + " 对面主播"));
  EXPECT_TRUE(controller_->IsColiveBusy());
  controller_->RefuseInvitation(refused, 5);
  ASSERT_TRUE(WaitCall("15 1 0"));
  EXPECT_EQ(Invitation(refused)["status"], 1100);
  EXPECT_FALSE(controller_->IsColiveBusy());
  EXPECT_TRUE(controller_->IsColiveIdle());

  // Forgotten by the site without a message: the heartbeat learns it.
  const int forgotten = PeerAct("invite", {{"target_room_id", room_}})["invite_id"];
  ASSERT_TRUE(WaitCall("8 1 " + std::to_string(forgotten) + " 对面主播"));
  // Two heartbeats with the invitation still open at the site must not release the room. Without
  // this step, a controller that dropped the invitation on any heartbeat would pass as well.
  WaitHeartbeats(2);
  EXPECT_TRUE(controller_->IsColiveBusy());
  Admin("/admin/pk/reset");
  Admin("/admin/pk/clock", {{"now", kClock}});
  Admin("/admin/pk/settings", {{"match_s", 3}, {"pre_s", 10}, {"pk_s", 300}, {"punish_s", 120}});
  ASSERT_TRUE(RunUntil([&] { return controller_->IsColiveIdle(); }));

  // A matching that really starts proves the room is free, beyond what the query says.
  controller_->Match();
  ASSERT_TRUE(WaitCall("0"));
  EXPECT_EQ(controller_->local_status(), CC::LS_MATCHING);
}

// "Only hosts above level N": a lower host's invitation is refused at once
// and never reaches the room.
TEST_F(ColiveControllerSiteTest, TheLevelSettingKeepsLowerHostsInvitationsOut) {
  GoLive(/*invite_switch=*/true);
  const std::string peer_room = "/admin/rooms/" + std::to_string(peer_room_);
  ASSERT_EQ(site_->Call("POST", "/api/pk/invite/config", {{"room_id", room_}, {"value", 18}, {"mode", 0}},
                        site_->Login())
                .code(),
            0);
  // The limit of 18 is exclusive: levels 5 and 18 are turned down with 60038, and 19 is the first
  // to get through.
  const struct {
    int level;
    int code;
  } cases[] = {{5, 60038}, {18, 60038}, {19, 0}};
  int delivered = 0;
  for (const auto& c : cases) {
    Admin(peer_room, {{"master_level", c.level}});
    auto reply = Admin("/admin/pk/rooms/" + std::to_string(peer_room_) + "/act",
                       {{"action", "invite"}, {"target_room_id", room_}});
    EXPECT_EQ(reply.code(), c.code) << c.level << ": " << reply.body;
    if (reply.code() == 0)
      delivered = reply.data()["invite_id"];
  }
  ASSERT_TRUE(WaitCall("8 1 " + std::to_string(delivered) + " 对面主播"));
  // The accepted invitation was sent last, so after its arrival a count of one shows that the two
  // refused before it did not reach the room.
  EXPECT_EQ(Count("8 "), 1);
  // The peer account is shared with the tests that follow, so it does not keep the level 19 of the
  // last case.
  Admin(peer_room, {{"master_level", 5}});
}

// Takes one invitation after another through each way it can end without a PK. As the same
// callbacks repeat, the later rounds wait for a count, such as the third "4 0", and not for the
// line itself.
TEST_F(ColiveControllerSiteTest, InvitationRefusedCancelledAndTimedOut) {
  GoLive();
  // Refused with a reason.
  PeerAct("switch", {{"on", 1}});
  controller_->Invite(static_cast<int>(peer_room_));
  ASSERT_TRUE(WaitCall("4 0"));
  const int refused = controller_->invite_id();
  PeerAct("refuse", {{"invite_id", refused}, {"type", 3}});
  ASSERT_TRUE(WaitCall("10 3"));
  EXPECT_EQ(controller_->local_status(), CC::LS_IDLE);
  EXPECT_EQ(Invitation(refused)["status"], 1100);
  EXPECT_EQ(Invitation(refused)["refuse_type"], 3);

  // Cancelled after delivery.
  controller_->Invite(static_cast<int>(peer_room_));
  ASSERT_TRUE(RunUntil([&] { return Count("4 0") == 2; }));
  const int delivered = controller_->invite_id();
  controller_->CancelInvitation();
  ASSERT_TRUE(WaitCall("7"));
  EXPECT_EQ(Invitation(delivered)["status"], 1200);

  // Cancelled before delivery: the peer does not listen.
  PeerAct("switch", {{"on", 0}});
  controller_->Invite(static_cast<int>(peer_room_));
  // Status 100 at the site means accepted for delivery but not yet with the peer. The controller
  // tells it as pending, the 1 in "4 1", and stays in LS_INVITING until delivery.
  ASSERT_TRUE(WaitCall("4 1"));
  EXPECT_EQ(controller_->local_status(), CC::LS_INVITING);
  const int taken = controller_->invite_id();
  EXPECT_EQ(Invitation(taken)["status"], 100);
  controller_->CancelInvitation();
  ASSERT_TRUE(RunUntil([&] { return Count("7") == 2; }));
  EXPECT_EQ(Invitation(taken)["status"], 1200);

  // Not answered in time.
  PeerAct("switch", {{"on", 1}});
  controller_->Invite(static_cast<int>(peer_room_));
  ASSERT_TRUE(RunUntil([&] { return Count("4 0") == 3; }));
  const int unanswered = controller_->invite_id();
  // The site gives 30 seconds to answer, so at 31 the invitation has run out and gets status 1300.
  SetClock(kClock + 31);
  ASSERT_TRUE(WaitCall("11 0"));
  EXPECT_EQ(controller_->local_status(), CC::LS_IDLE);
  EXPECT_EQ(Invitation(unanswered)["status"], 1300);
  // Four invitations ask for their result once each, and the two that were cancelled add one
  // CancelPKInvite each, which makes six. A refusal or a timeout needs no request from this side.
  EXPECT_EQ(Requests(), (std::vector<std::string>{"GetPKInviteResult", "GetPKInviteResult", "CancelPKInvite",
                                                  "GetPKInviteResult", "CancelPKInvite", "GetPKInviteResult"}));
}

// With the settle message held back, the controller has to fetch the result itself: its balance
// timer runs from the end of the PK and stops once GetPKResult has delivered. The switch is set
// before the match so that the first settle is already held.
TEST_F(ColiveControllerSiteTest, ResultByThePollWhenTheSettleIsHeldBack) {
  Admin("/admin/pk/settings", {{"hold_settle", true}});
  GoLive();
  MatchToPunishment(0, 40);
  EXPECT_TRUE(controller_->is_balance_timer_running());
  ASSERT_TRUE(WaitCall("23 0 1 0 40 对面主播 用户9002"));
  EXPECT_FALSE(controller_->is_balance_timer_running());
  EXPECT_EQ(Requests(), (std::vector<std::string>{"StartPKMatching", "GetPKResult"}));
  // A settle that comes after the poll's result is not shown again.
  Admin("/admin/pk/" + std::to_string(controller_->cur_pk_id()) + "/settle");
  // Status 9 is the punishment. The log line shows the late settle arrived and was dropped, so the
  // unchanged count after it is conclusive.
  ASSERT_TRUE(RunUntil([&] { return Logged("## COLIVE ## OnBCBalance DROPPED!!! ls: 9"); }));
  EXPECT_EQ(Count("23 "), 1);
}

TEST_F(ColiveControllerSiteTest, EncoreStartsANewRoundOnANewChannel) {
  GoLive();
  const int first = MatchToPunishment(10, 10);
  // 10 to 10 is a draw, so there is no winner flag and both names are empty.
  ASSERT_TRUE(WaitCall("23 0 0 10 10  "));
  PeerAct("encore");
  ASSERT_TRUE(WaitCall("25"));
  EXPECT_TRUE(controller_->IsRemoteEncoreRequested());
  // The peer has already asked, so this request completes the agreement. Callback 26 comes before
  // 27, which is why waiting for 27 is enough to check both.
  controller_->Encore();
  ASSERT_TRUE(WaitCall("27"));
  EXPECT_TRUE(Called("26"));
  const int second = controller_->cur_pk_id();
  EXPECT_NE(second, first);
  EXPECT_EQ(controller_->local_pk_status(), 100);
  // The link is made again on the new PK's channel.
  ASSERT_TRUE(RunUntil([&] { return Count("18") == 2; }));
  EXPECT_EQ(output_.colive_status(), OutputController::ColiveState::Publishing);
  EXPECT_NE(std::find(colive_service_.calls.begin(), colive_service_.calls.end(),
                      "StartColive " + std::to_string(room_) + " " + std::to_string(peer_room_) + " " +
                          std::to_string(second)),
            colive_service_.calls.end());
  // The second round relinks but is not announced as a new session: callback 17 stays at one while
  // 18 has come twice.
  EXPECT_EQ(Count("17 "), 1);

  Advance(second);
  ASSERT_TRUE(WaitStatus(CC::LS_COUNTDOWN));
  Admin("/admin/pk/" + std::to_string(second) + "/end", {{"status", 1300}, {"exception_id", 0}});
  EXPECT_TRUE(WaitCall("29 7"));
  ExpectPlainStream();
  EXPECT_EQ(Requests(), (std::vector<std::string>{"StartPKMatching", "RequestPKEncore"}));
}

TEST_F(ColiveControllerSiteTest, EscapeBeforeTheLinkInThePKAndAfterADraw) {
  GoLive();
  // Idle: nothing runs that leaving would end, so nothing is asked.
  controller_->Quit();
  ASSERT_TRUE(WaitCall("30"));
  // The index 31 line would mean the user had been asked. In the idle state Quit() goes straight
  // to callback 30.
  EXPECT_EQ(Count("31 0 -1 -1"), 0);
  // Before the link: the matching is cancelled.
  controller_->Match();
  ASSERT_TRUE(WaitCall("0"));
  controller_->Quit();
  EXPECT_TRUE(Called("31 0 -1 -1"));
  ASSERT_TRUE(RunUntil([&] { return Count("30") == 2; }));
  EXPECT_EQ(controller_->local_status(), CC::LS_IDLE);

  // In the PK: one of the day's escapes.
  const int pk = MatchAndLink();
  Advance(pk);
  Advance(pk);
  ASSERT_TRUE(WaitStatus(CC::LS_PKING));
  controller_->Quit();
  // Stage 1 with 3 of 3 escapes left. The quit then spends one, which the site shows as an
  // init_escape_time of 2.
  EXPECT_TRUE(Called("31 1 3 3"));
  ASSERT_TRUE(RunUntil([&] { return Count("30") == 3; }));
  ExpectPlainStream();
  EXPECT_EQ(Pk(pk)["pk_status"], 1200);
  EXPECT_EQ(Pk(pk)["exception_id"], room_);
  EXPECT_EQ(Pk(pk)["init_escape_time"], 2);

  // After a drawn result: leaving costs no escape.
  const int drawn = MatchToPunishment(0, 0);
  ASSERT_TRUE(WaitCall("23 0 0 0 0  "));
  controller_->Quit();
  // After the result the question comes as stage 2 without any counts, and the number of escapes
  // stays at 2 although the PK again ends with 1200.
  EXPECT_TRUE(Called("31 2 -1 -1"));
  ASSERT_TRUE(RunUntil([&] { return Count("30") == 4; }));
  ExpectPlainStream();
  EXPECT_EQ(Pk(drawn)["pk_status"], 1200);
  EXPECT_EQ(Pk(drawn)["init_escape_time"], 2);

  // Linked, but the peer's picture never came: asked as before the link,
  // and the PK ends as interrupted here, which is no escape.
  Admin("/admin/pk/reset");
  // The reset has also given back the escapes spent above and emptied the request record.
  // ExpectInterruptedHere needs the full 3, and the final list of requests holds only what
  // follows.
  Admin("/admin/pk/clock", {{"now", kClock}});
  Admin("/admin/pk/settings", {{"match_s", 3}, {"pre_s", 10}, {"pk_s", 300}, {"punish_s", 120}});
  // Without the peer joining, callback 18 never comes and MatchAndLink would fail, so the matching
  // is done step by step. It is the fourth start of matching, but only the third link, as the
  // first matching was cancelled before a peer was found.
  colive_service_.peer_joins = false;
  controller_->Match();
  ASSERT_TRUE(RunUntil([&] { return Count("0") == 4; }));
  PeerAct("match");
  ASSERT_TRUE(RunUntil([&] { return Count("17 对面主播 0") == 3; }));
  const int unseen = controller_->cur_pk_id();
  controller_->Quit();
  EXPECT_EQ(Count("31 0 -1 -1"), 2);
  ASSERT_TRUE(RunUntil([&] { return Count("30") == 5; }));
  ExpectPlainStream();
  ExpectInterruptedHere(unseen);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"StartPKMatching", "InterruptPK"}));
}

TEST_F(ColiveControllerSiteTest, CutOffInEveryStatusAndAnotherRoomsCutOffIgnored) {
  GoLive();
  // The message travels through the own room's connection whatever the room named inside it. That
  // lets the test deliver a cut-off meant for another room.
  auto cut = [&](int64_t room) { Push({{"cmd", "CUT_OFF"}, {"msg", "违规"}, {"roomid", room}}); };
  // Idle.
  cut(room_);
  ASSERT_TRUE(WaitCall("30"));
  // Matching, with a cancel the site fails: the session still ends.
  Admin("/admin/faults", {{"path", "/api/pk/match/cancel"}, {"code", 500}, {"times", 1}});
  controller_->Match();
  ASSERT_TRUE(WaitCall("0"));
  cut(room_);
  // The cancel fails at the site, so the matching may live on there. The controller has to finish
  // all the same, and the reset below clears the site's side before the next round.
  ASSERT_TRUE(RunUntil([&] { return Count("30") == 2; }));
  EXPECT_EQ(controller_->local_status(), CC::LS_IDLE);
  site_->Admin("DELETE", "/admin/faults");
  Admin("/admin/pk/reset");
  SetClock(kClock);
  // Invited (own invitation delivered).
  PeerAct("switch", {{"on", 1}});
  controller_->Invite(static_cast<int>(peer_room_));
  ASSERT_TRUE(WaitCall("4 0"));
  const int invite = controller_->invite_id();
  cut(room_);
  ASSERT_TRUE(RunUntil([&] { return Count("30") == 3; }));
  EXPECT_EQ(Invitation(invite)["status"], 1200);
  // Linked, then in each PK phase.
  for (int phases = 0; phases < 4; ++phases) {
    const int pk = MatchAndLink();
    for (int i = 0; i < phases; ++i)
      Advance(pk);
    // Relies on linked, countdown, PK and punishment having consecutive values in this order:
    // after two calls of Advance, LS_LINKED + 2 is LS_PKING.
    ASSERT_TRUE(WaitStatus(static_cast<CC::LocalStatus>(CC::LS_LINKED + phases)));
    // Another room's cut-off changes nothing.
    cut(peer_room_);
    ASSERT_TRUE(RunUntil([&] { return Logged("## COLIVE ## OnRoomCutOff DROPPED!!! ls: " +
                                             std::to_string(CC::LS_LINKED + phases)); }));
    EXPECT_EQ(controller_->local_status(), CC::LS_LINKED + phases);
    cut(room_);
    // Three quits came before the loop, so the first round expects the fourth, the next the fifth,
    // and so on.
    ASSERT_TRUE(RunUntil([&] { return Count("30") == 4 + phases; })) << phases;
    EXPECT_TRUE(Called("28"));
    ExpectPlainStream();
    // The site ends the PK on its side; its end reaches an idle controller,
    // which lets it pass, before the next session starts.
    const int ends = LogCount("## COLIVE ## DANMAKU_BC ls: 0 type: 17");
    Admin("/admin/pk/" + std::to_string(pk) + "/end", {{"status", 1300}, {"exception_id", room_}});
    ASSERT_TRUE(RunUntil([&] { return LogCount("## COLIVE ## DANMAKU_BC ls: 0 type: 17") > ends; }));
    EXPECT_EQ(controller_->local_status(), CC::LS_IDLE);
  }
}

// The PK is set up and moved into its main phase at the site before this room streams or listens,
// so the controller has received none of its messages. It must take phase and time from the
// heartbeat: 40 seconds into a PK of 300 leave 260.
TEST_F(ColiveControllerSiteTest, StartedMidPKTakesThePhaseAndTheRemainingTimeFromTheSite) {
  Admin("/admin/pk/rooms/" + std::to_string(room_) + "/act", {{"action", "match"}});
  PeerAct("match");
  SetClock(kClock + 1);
  const int pk = SitePk(room_);
  ASSERT_EQ(Pk(pk)["pk_status"], 100);
  Advance(pk);
  const json running = Advance(pk);
  SetClock(running["pk_start_time"].get<int64_t>() + 40);
  GoLive(/*invite_switch=*/true);
  ASSERT_TRUE(WaitStatus(CC::LS_PKING));
  EXPECT_TRUE(WaitCall("20 才艺比拼 300 260"));
  // The controller was idle, ls 0, while the site reported 300, a running PK. This mismatch is
  // what makes it catch up.
  EXPECT_TRUE(Logged("## COLIVE ## Inconsistent status: ls: 0 lss: 0 ss: 300"));
  EXPECT_EQ(controller_->cur_pk_id(), pk);
  // Lower votes than already shown are not shown.
  Gift(pk, room_, 30, 2, 9001);
  ASSERT_TRUE(WaitCall("21 30 0 2"));
  // Each side keeps its own highest value. The own 10 is below the 30 already shown and is
  // ignored, while the peer's 5 is above 0 and goes through, giving "21 30 5 3".
  Push({{"cmd", "PK_PROCESS"}, {"pk_id", pk},
        {"data", {{"init_votes", 10}, {"match_votes", 5}, {"uid", 1}, {"user_votes", 1}, {"gift_id", 3},
                  {"gift_num", 1}}}});
  ASSERT_TRUE(WaitCall("21 30 5 3"));
  // A message of another PK is dropped with both ids.
  Push({{"cmd", "PK_END"}, {"pk_id", pk + 7}, {"data", {{"punish_topic", "x"}}}});
  ASSERT_TRUE(RunUntil(
      [&] {
        // The leading "W " requires the drop to be logged as a warning, and both ids must be in
        // it. A PK end meant for another PK must leave the running one alone.
        return Logged("W ## COLIVE ## OnBCStopPK DROPPED!!! ls: 8 cur_pk_id_: " + std::to_string(pk) +
                      " new_pk_id_: " + std::to_string(pk + 7));
      }));
  EXPECT_EQ(controller_->local_status(), CC::LS_PKING);
  // Nothing was joined: the site's exit ends the session at once.
  Admin("/admin/pk/" + std::to_string(pk) + "/end", {{"status", 1100}, {"exception_id", room_}});
  EXPECT_TRUE(WaitCall("29 5"));
  EXPECT_EQ(controller_->local_status(), CC::LS_IDLE);
}

TEST_F(ColiveControllerSiteTest, CalibrationOnceWithTwentyFiveSecondsLeft) {
  GoLive();
  const int pk = MatchAndLink();
  Advance(pk);
  const json running = Advance(pk);
  ASSERT_TRUE(WaitStatus(CC::LS_PKING));
  const int64_t end = running["pk_end_time"];
  // The first heartbeat that sees 25 seconds left triggers the calibration, "22 1 25". The clock
  // then moves to 20 seconds left and two more beats pass, which must not trigger it again.
  SetClock(end - 25);
  WaitHeartbeats(2);
  SetClock(end - 20);
  WaitHeartbeats(2);
  EXPECT_EQ(Count("22 "), 1);
  EXPECT_TRUE(Called("22 1 25"));
}

TEST_F(ColiveControllerSiteTest, WithoutTheEngineModuleTheMatchEndsAsAnInterruptionHere) {
  // Set before the stream starts, so the co-streaming module is absent for the whole session.
  colive_service_.available = false;
  GoLive();
  controller_->Match();
  ASSERT_TRUE(WaitCall("0"));
  PeerAct("match");
  ASSERT_TRUE(WaitCall("29 5"));
  EXPECT_EQ(Count("30"), 0);
  // The session has already ended here, so the PK id is taken from the log of the match.
  const int pk = LoggedPkId("OnBCMatchingSucceeded");
  EXPECT_EQ(Count("17 "), 0);
  // Without the module, neither a channel nor an output may be started; the prefix covers both
  // StartColive and StartColiveOutput.
  EXPECT_EQ(std::count_if(colive_service_.calls.begin(), colive_service_.calls.end(),
                          [](const std::string& c) { return c.rfind("StartColive", 0) == 0; }),
            0);
  ExpectPlainStream();
  EXPECT_EQ(Requests(), (std::vector<std::string>{"StartPKMatching", "InterruptPK"}));
  ExpectInterruptedHere(pk);
  // Error type 7 tells the absent module from a refused join, which is reported as 8.
  EXPECT_EQ(CountEvents(60, "error_type:7;pk_id:" + std::to_string(pk) + ";up_id:" +
                                std::to_string(site_->demo_uid()) + ";room_id:" + std::to_string(room_) +
                                ";url:127.0.0.1:1935"),
            1);
}

// A link that cannot be made or kept is left at the site as a quit is, so
// the peer's PK ends too, and told as an interruption on this side; a match
// whose co-streaming was refused at once is never announced.
TEST_F(ColiveControllerSiteTest, AJoinRefusedByTheEngineEndsTheSessionOnBothSides) {
  // The module is there but refuses the join. The link is tried and fails, and the end is reported
  // with error type 8.
  colive_service_.join_ok = false;
  GoLive();
  controller_->Match();
  ASSERT_TRUE(WaitCall("0"));
  PeerAct("match");
  ASSERT_TRUE(WaitCall("29 5"));
  ExpectLinkFailedEnd(LoggedPkId("OnBCMatchingSucceeded"), 8);
  ExpectPlainStream();
}

TEST_F(ColiveControllerSiteTest, AMatchWhileTheStreamStillStartsEndsUnannouncedOnBothSides) {
  // The plain stream is asked to start but its output holds the start back, so a match finds it
  // still starting and co-streaming is refused at once.
  output_service_.hold_start = true;
  GoLive(/*invite_switch=*/false, /*wait_started=*/false);
  controller_->Match();
  ASSERT_TRUE(WaitCall("0"));
  PeerAct("match");
  ASSERT_TRUE(WaitCall("29 5"));
  EXPECT_EQ(Count("17 "), 0);
  EXPECT_TRUE(Logged("## COLIVE ## FailLink ls: 6"));
  ExpectLinkFailedEnd(LoggedPkId("OnBCMatchingSucceeded"), 8);
  // Only the co-streaming state is checked. ExpectPlainStream would wait for a stream that is
  // still being held back.
  EXPECT_EQ(output_.colive_status(), OutputController::ColiveState::Idle);
}

TEST_F(ColiveControllerSiteTest, ABanOfTheLinkEndsTheSessionOnBothSides) {
  GoLive();
  const int pk = MatchAndLink();
  // Plays the engine reporting a ban on a link that is already up. Unlike a failed join, this hits
  // a session the user has seen begin, and it is reported with error type 3.
  colive_service_.callbacks_.on_connection_banned.Run();
  ASSERT_TRUE(WaitCall("29 5"));
  ExpectLinkFailedEnd(pk, 3);
  ExpectPlainStream();
}

}  // namespace
}  // namespace orvelle
