// The room message service against a real orvelle-site on loopback: room
// commands pushed through the admin API reach the observers as typed records,
// in order, and comments and gifts reach the history database.
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/command_line.h"
#include "base/files/file_path.h"
#include "base/message_loop/message_loop.h"
#include "base/notification/notification_registrar.h"
#include "base/notification/notification_service.h"
#include "base/run_loop.h"
#include "base/synchronization/waitable_event.h"
#include "base/thread_task_runner_handle.h"
#include "base/bind.h"
#include "orvelle/orvelle/database/orvelle_database.h"
#include "orvelle/orvelle/kessamo/server_broadcast/danmaku_broadcast_presenter.h"
#include "orvelle/orvelle/kessamo/server_broadcast/room_message_texts.h"
#include "orvelle/orvelle/kessamo/server_broadcast/testing/recording_sink.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "secret/secret_core_impl.h"
#include "tests/support/site_process.h"

namespace {

// The service takes a plain function pointer, which cannot carry the fixture, so the database has
// to be reachable through a global.
OrvelleDatabase* g_test_database = nullptr;
OrvelleDatabase* TestDatabase() {
  return g_test_database;
}

// Describes every record it hears, as the parser tests do, and counts the
// rest.
class RecordingObserver : public BroadcastServiceObserver {
 public:
  // All five record kinds append to the same list, so the order between different kinds can be
  // checked too.
  void NewDanmaku(const DanmakuData& d) override { lines.push_back(RecordingSink::Describe(d)); }
  void NewNoticeDanmaku(const NoticeDanmakuData& d) override { lines.push_back(RecordingSink::Describe(d)); }
  void NewPKDanmaku(const PKDanmakuData& d) override { lines.push_back(RecordingSink::Describe(d)); }
  void NewRoomBoxDanmaku(const RoomBoxDanmakuData& d) override { lines.push_back(RecordingSink::Describe(d)); }
  void NewMeleeDanmaku(const MeleeDanmakuData& d) override { lines.push_back(RecordingSink::Describe(d)); }
  void OnPopularityChanged(int popularity) override { popularities.push_back(popularity); }
  void OnRoomListeningStopped(const base::Value* value) override { ++stopped; }

  std::vector<std::string> lines;
  // Also the sign of a handshake: tests wait for this list to grow to know that the service is
  // connected.
  std::vector<int> popularities;
  int stopped = 0;
};

// Counts the room-state notifications.
class RoomStateCounter : public NotificationObserver {
 public:
  RoomStateCounter() {
    for (int type : {orvelle::NOTIFICATION_ROOM_LOCKED, orvelle::NOTIFICATION_ROOM_PREPARING,
                     orvelle::NOTIFICATION_STUDIO_ROOM_CLOSED})
      registrar_.Add(this, type, NotificationService::AllSources());
  }
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override {
    // Keeps the type of each notification in order of arrival, so a test can compare the whole
    // sequence.
    types.push_back(type);
  }
  std::vector<int> types;

 private:
  NotificationRegistrar registrar_;
};

// One site process serves the whole suite, while threads, profile directory, database, core and
// service are made anew for each test.
class BroadcastServiceSiteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { site_ = new orvelle_test::SiteProcess(); }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(site_->ok()) << site_->error();
    // Makes the fixture's own loop the UI thread, so work posted there runs only while a test runs
    // the loop.
    ui_ = std::make_unique<OrvelleThreadImpl>(OrvelleThread::UI, &loop_);
    db_thread_ = std::make_unique<OrvelleProcessSubThread>(OrvelleThread::DB);
    ASSERT_TRUE(db_thread_->Start());
    char pattern[] = "/tmp/broadcast_service_XXXXXX";
    // mkdtemp replaces the X characters in the pattern itself, which is why it is a writable
    // array.
    profile_dir_ = mkdtemp(pattern);
    database_ = std::make_unique<OrvelleDatabase>(base::FilePath(profile_dir_));
    // Has to be set before the service can post a history write, because TestDatabase reads it on
    // the DB thread.
    g_test_database = database_.get();

    secret::SecretCoreImpl::Options options;
    options.site_url = site_->base_url();
    options.timeout_ms = 15000;
    core_ = new secret::SecretCoreImpl(options);
    core_->Initialize(base::ThreadTaskRunnerHandle::Get(), profile_dir_, nullptr);
    std::string token = site_->Login();
    ASSERT_FALSE(token.empty());
    core_->SetLoginInfo(false, site_->demo_uid(), orvelle_test::SiteProcess::kDemoUser, token, "",
                        time(nullptr) + 3600, "", "", false);
    service_ = std::make_unique<OrvelleBroadcastService>(core_.get(), &TestDatabase);
    service_->observer_list().AddObserver(&observer_);
  }

  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when the service and the core may not
    // exist yet.
    if (service_) {
      // The service expects a stop before it is destroyed, and the observer must leave while the
      // service, which owns the list, still exists.
      service_->StopListening();
      service_->observer_list().RemoveObserver(&observer_);
      service_.reset();
    }
    if (core_)
      core_->Shutdown();
    db_thread_.reset();  // joins, so every history write has run
    // Cleared only after the join above, since pending writes still look the database up through
    // it.
    g_test_database = nullptr;
    database_.reset();
    std::filesystem::remove_all(profile_dir_);
    // Drops the room switch one test sets, which would otherwise stay in force for the tests after
    // it.
    base::CommandLine::Reset();
  }

  std::string RoomPath() const { return "/admin/rooms/" + std::to_string(site_->demo_room_id()); }
  void Push(const nlohmann::json& command) { site_->Admin("POST", RoomPath() + "/command", command); }

  // Runs the UI loop until `condition` holds or ten seconds passed.
  bool RunUntil(const std::function<bool()>& condition, int limit_ms = 10000) {
    // The loop runs in rounds of 20 ms, at most 500 with the default limit, and the condition is
    // checked between rounds. A condition that is never true turns this into a plain wait during
    // which UI tasks still run.
    for (int waited = 0; !condition() && waited < limit_ms; waited += 20) {
      base::RunLoop run_loop;
      base::MessageLoop::current()->PostDelayedTask(FROM_HERE, run_loop.QuitClosure(),
                                                    base::TimeDelta::FromMilliseconds(20));
      run_loop.Run();
    }
    return condition();
  }

  // Listens to the demo room until the site's first popularity arrived.
  void Listen(int64_t room_id) {
    service_->StartListening(site_->demo_uid(), room_id);
    ASSERT_TRUE(RunUntil([&] { return !observer_.popularities.empty(); })) << "no handshake";
  }

  // Every history row, read on the DB thread.
  std::vector<DanmakuData> HistoryRows() {
    // The task queues behind the history writes already posted to the DB thread, so their rows are
    // in the result. Passing pointers to locals works because Wait returns only after LoadHistory
    // has signalled.
    std::vector<DanmakuData> rows;
    base::WaitableEvent done(false, false);
    OrvelleThread::PostTask(OrvelleThread::DB, FROM_HERE, base::Bind(&LoadHistory, &rows, &done));
    done.Wait();
    return rows;
  }

  static void LoadHistory(std::vector<DanmakuData>* rows, base::WaitableEvent* done) {
    std::vector<std::unique_ptr<DanmakuData>> loaded;
    g_test_database->LoadDanmaku(0, 10000, &loaded);
    // The rows are copied before the signal; afterwards the vector belongs to the waiting thread
    // again.
    for (const auto& row : loaded)
      rows->push_back(*row);
    done->Signal();
  }

  static orvelle_test::SiteProcess* site_;
  // Declared before ui_, which keeps a pointer to it, and therefore destroyed after it.
  base::MessageLoop loop_;
  std::unique_ptr<OrvelleThreadImpl> ui_;
  std::unique_ptr<OrvelleProcessSubThread> db_thread_;
  // The instance NotificationService::current() finds; it is declared before the service, whose
  // registrar depends on it.
  NotificationService notification_service_;
  std::string profile_dir_;
  std::unique_ptr<OrvelleDatabase> database_;
  scoped_refptr<secret::SecretCoreImpl> core_;
  std::unique_ptr<OrvelleBroadcastService> service_;
  RecordingObserver observer_;
};

orvelle_test::SiteProcess* BroadcastServiceSiteTest::site_ = nullptr;

nlohmann::json FixtureTable() {
  // ORVELLE_SOURCE_DIR must be set, as a null pointer cannot become a string.
  std::ifstream in(std::string(getenv("ORVELLE_SOURCE_DIR")) +
                   "/orvelle/orvelle/kessamo/server_broadcast/testing/room_commands.json");
  return nlohmann::json::parse(in);
}

// The parser tests word texts as "<id>"; the service uses the real ones.
std::string WithRoomTexts(const std::string& line) {
  // Each number in angle brackets is swapped for the real text and the rest is copied: "a<12>b"
  // becomes "a", text 12, "b". A line without such a number comes back unchanged.
  static const std::regex kTextId("<(\\d+)>");
  std::string out;
  std::sregex_iterator it(line.begin(), line.end(), kTextId), end;
  size_t last = 0;
  for (; it != end; ++it) {
    out += line.substr(last, it->position() - last) + RoomMessageText(std::stoi((*it)[1]));
    last = it->position() + it->length();
  }
  return out + line.substr(last);
}

// Replays the whole fixture table, then checks the observers' records and the history rows against
// what the table expects.
TEST_F(BroadcastServiceSiteTest, FixtureCommandsArriveAsRecordsInOrderAndFillTheHistory) {
  Listen(site_->demo_room_id());
  std::vector<std::string> expected;
  size_t history_rows = 0;
  nlohmann::json table = FixtureTable();
  for (size_t i = 0; i < table.size(); ++i) {
    Push(table[i]["command"]);
    // One command may stand for several records or none, so expectations are counted by line and
    // not by command.
    for (const auto& line : table[i]["expect"]) {
      std::string text = line.get<std::string>();
      expected.push_back(WithRoomTexts(text));
      // The slash ends the number, so gift 1 matches but gift 12 does not.
      bool free_gift = text.find(" gift=1/") != std::string::npos;
      // Comparing rfind at position 0 is a prefix test. Kind 0 lines are comments and kind 2 lines
      // are gifts, the two kinds that reach the history.
      if (text.rfind("danmaku 0 ", 0) == 0 || (text.rfind("danmaku 2 ", 0) == 0 && !free_gift))
        ++history_rows;
    }
    // Placed in the middle so that the second half of the table shows that delivery goes on
    // afterwards.
    if (i == table.size() / 2) {
      // Frames that must be dropped on the way without stopping the rest: a
      // command without "cmd", one nested too deeply for the reader, and one
      // far larger than any real comment that still arrives whole.
      Push({{"no_cmd", 1}});
      nlohmann::json deep = nlohmann::json::array();
      // Wraps the array 200 times, which gives 201 levels with the innermost one.
      for (int level = 0; level < 200; ++level)
        deep = nlohmann::json::array({deep});
      Push({{"cmd", "DANMU_MSG"}, {"info", deep}});
      Push({{"cmd", "SYS_MSG"}, {"msg", std::string(512 * 1024, 'x')}});
      // Of the three extra commands only this one yields a record, so only it adds an expectation.
      expected.push_back("danmaku 1 uid=0 uname= text=" + std::string(512 * 1024, 'x'));
    }
  }
  // Waits for at least the expected count; the exact check that follows then fails on a surplus
  // record.
  ASSERT_TRUE(RunUntil([&] { return observer_.lines.size() >= expected.size(); }))
      << observer_.lines.size() << " of " << expected.size();
  ASSERT_EQ(observer_.lines.size(), expected.size());
  // Only the first 200 characters are compared, which keeps the half-megabyte record out of a
  // failure message. Its full length is therefore not checked.
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(observer_.lines[i].substr(0, 200), expected[i].substr(0, 200)) << "record " << i;

  // The service posts a history write in the same call that tells the observers, so once all
  // records were heard, every write is already queued ahead of this read.
  std::vector<DanmakuData> rows = HistoryRows();
  ASSERT_EQ(rows.size(), history_rows);
  EXPECT_EQ(rows[0].uname, "alice");
  // This uid is 2^32 + 1 and would become 1 if any step cut it to 32 bits; the time below needs
  // more than 32 bits as well.
  EXPECT_EQ(rows[1].uid, 4294967297);
  EXPECT_EQ(rows[1].stime, 1765800000123);
  for (const DanmakuData& row : rows) {
    EXPECT_TRUE(row.type == DT_DANMU_MSG || row.type == DT_SEND_GIFT) << row.type;
    // Comments compare as 0 and always pass, so the check bears on gifts alone.
    EXPECT_NE(row.type == DT_SEND_GIFT ? row.gift_id : 0, 1) << "free gifts stay out of the history";
  }
}

// Room-state commands should arrive as notifications and popularity through its own observer call,
// neither of them as a record.
TEST_F(BroadcastServiceSiteTest, RoomStateCommandsAndPopularityTakeTheirOwnWays) {
  RoomStateCounter counter;
  Listen(site_->demo_room_id());
  Push({{"cmd", "ROOM_LOCK"}});
  Push({{"cmd", "PREPARING"}});
  Push({{"cmd", "STUDIO_ROOM_CLOSE"}});
  Push({{"cmd", "ROOM_LOCKED"}});  // only begins like a room-state command
  site_->Admin("POST", RoomPath() + "/popularity", {{"popularity", 4321}});
  // Calling back() needs a non-empty list, which Listen has waited for.
  ASSERT_TRUE(RunUntil([&] { return observer_.popularities.back() == 4321; }));
  ASSERT_TRUE(RunUntil([&] { return counter.types.size() >= 3; }));
  // Comparing the whole list also catches an extra notification from ROOM_LOCKED, if one has come
  // by then.
  EXPECT_EQ(counter.types, (std::vector<int>{orvelle::NOTIFICATION_ROOM_LOCKED, orvelle::NOTIFICATION_ROOM_PREPARING,
                                             orvelle::NOTIFICATION_STUDIO_ROOM_CLOSED}));
  EXPECT_TRUE(observer_.lines.empty());

  // Without details the last popularity is repeated.
  NotificationService::current()->Notify(orvelle::NOTIFICATION_ROOM_POPULARITY, NotificationService::AllSources(),
                                         NotificationService::NoDetails());
  // Checked without running the loop, because the notification reaches the observers inside
  // Notify.
  EXPECT_EQ(observer_.popularities.back(), 4321);

  service_->StopListening();
  // The stop, too, must be reported before StopListening returns.
  EXPECT_EQ(observer_.stopped, 1);
}

TEST_F(BroadcastServiceSiteTest, CommentsKeepArrivingAfterTheSiteDropsTheConnection) {
  Listen(site_->demo_room_id());
  Push({{"cmd", "SYS_MSG"}, {"msg", "before"}});
  ASSERT_TRUE(RunUntil([&] { return observer_.lines.size() == 1; }));
  // Popularity may already have been sent several times, so a reconnect shows as growth beyond
  // this count, not as a fixed number.
  size_t handshakes = observer_.popularities.size();
  site_->Admin("POST", RoomPath() + "/drop");
  ASSERT_TRUE(RunUntil([&] { return observer_.popularities.size() > handshakes; })) << "no new handshake";
  Push({{"cmd", "SYS_MSG"}, {"msg", "after"}});
  ASSERT_TRUE(RunUntil([&] { return observer_.lines.size() == 2; }));
  EXPECT_EQ(observer_.lines[1], "danmaku 1 uid=0 uname= text=after");

  // Stopped and started again: the stored config serves at once.
  service_->StopListening();
  // Must never arrive: the third record checked at the end has to be "again", not this one.
  Push({{"cmd", "SYS_MSG"}, {"msg", "while stopped"}});
  handshakes = observer_.popularities.size();
  service_->StartListening(site_->demo_uid(), site_->demo_room_id());
  ASSERT_TRUE(RunUntil([&] { return observer_.popularities.size() > handshakes; }));
  Push({{"cmd", "SYS_MSG"}, {"msg", "again"}});
  ASSERT_TRUE(RunUntil([&] { return observer_.lines.size() == 3; }));
  EXPECT_EQ(observer_.lines[2], "danmaku 1 uid=0 uname= text=again");
}

TEST_F(BroadcastServiceSiteTest, StopBeforeTheConfigArrivesConnectsNothing) {
  // Neither a uid nor a room of -1 may lead to a connection. The two valid calls after them leave
  // a start pending for the stop to cancel.
  service_->StartListening(-1, site_->demo_room_id());
  service_->StartListening(site_->demo_uid(), -1);
  service_->StartListening(site_->demo_uid(), site_->demo_room_id());
  service_->StartListening(site_->demo_uid(), site_->demo_room_id());  // one request in flight is enough
  service_->StopListening();
  EXPECT_EQ(observer_.stopped, 0) << "a pending start is cancelled quietly";
  // Gives a late config answer 1.5 seconds, 75 rounds of the loop, to open a connection by mistake
  // before the command is pushed.
  RunUntil([] { return false; }, 1500);
  Push({{"cmd", "SYS_MSG"}, {"msg", "nobody listens"}});
  RunUntil([] { return false; }, 300);
  // No popularity means no handshake took place, which is stronger than the missing record alone.
  EXPECT_TRUE(observer_.popularities.empty());
  EXPECT_TRUE(observer_.lines.empty());
}

TEST_F(BroadcastServiceSiteTest, TheRoomSwitchPinsTheRoom) {
  const char* argv[] = {"test", nullptr};
  base::CommandLine::Init(1, argv);
  // The "x" after the room number checks that trailing characters do not spoil the switch.
  base::CommandLine::ForCurrentProcess()->AppendSwitchASCII(DanmakuBroadcastPresenter::kRoomIdSwitch,
                                                            std::to_string(site_->demo_room_id()) + "x");
  // Asks for a room 1000 higher, while Push still sends to the demo room; the comment can arrive
  // only if the switch overrides the argument.
  Listen(site_->demo_room_id() + 1000);
  Push({{"cmd", "SYS_MSG"}, {"msg", "pinned"}});
  ASSERT_TRUE(RunUntil([&] { return observer_.lines.size() == 1; }));
}

}  // namespace
