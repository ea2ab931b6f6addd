// The comment connection of the real program while live: the site is
// killed and comes back 15 s later with none of the comment tokens it had
// handed out, or it declares the room's tokens expired and drops the
// connection. Either way the stream and the room go on, the program asks
// for a new token, and comments pushed afterwards reach its history; while
// the site is gone the comment tab and the overlay say so.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/program_test.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::WaitFor;
using std::chrono::seconds;

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 780;
constexpr int64_t kFirstViewer = 4100000001;

class CommentConnectionTest : public orvelle_test::ProgramTest {
 protected:
  CommentConnectionTest() : ProgramTest({.ingest = true}) {}

  std::string RoomPath() const { return "/admin/rooms/" + std::to_string(site_.demo_room_id()); }
  int Connections() { return site_.Admin("GET", RoomPath()).data().value("connections", 0); }

  // Rows of the program's comment history, read from its database file.
  int HistoryRows() {
    orvelle_test::ChildProcess sqlite;
    const fs::path out = home_.root() / "sqlite.out";
    fs::remove(out);
    if (!sqlite.Start({"/usr/bin/sqlite3", (profile_dir() / "orvelle.db").string(),
                       "SELECT count(id) FROM danmaku_ex"},
                      {}, out.string(), (home_.root() / "sqlite.err").string()))
      return -1;
    WaitFor([&] { return !sqlite.IsRunning(); }, seconds(10));
    sqlite.Stop();
    const std::string text = orvelle_test::ReadFile(out.string());
    return text.empty() ? -1 : std::atoi(text.c_str());
  }

  // Once the program's connection is back, pushes three comments; whether
  // all of them reach the history within 5 s.
  testing::AssertionResult CommentsArriveOnTheNewConnection(const std::string& when) {
    if (!WaitFor([&] { return Connections() >= 1; }, seconds(60)))
      return testing::AssertionFailure() << "no comment connection " << when;
    const int before = HistoryRows();
    for (int i = 0; i < 3; ++i) {
      const auto reply = site_.Admin("POST", RoomPath() + "/comment",
                                     {{"uid", kFirstViewer + i},
                                      {"uname", "returning-viewer-" + std::to_string(i)},
                                      {"text", "comment " + when + " " + std::to_string(i)}});
      if (reply.data().value("delivered", 0) < 1)
        return testing::AssertionFailure() << "comment " << i << " was not delivered: " << reply.body;
    }
    if (!WaitFor([&] { return HistoryRows() >= before + 3; }, seconds(5)))
      return testing::AssertionFailure() << HistoryRows() - before << " of 3 comments arrived " << when;
    return testing::AssertionSuccess();
  }
};

TEST_F(CommentConnectionTest, CommentsComeBackAfterTheSiteRestartsAndAfterTheTokensExpire) {
  ASSERT_NO_FATAL_FAILURE(PrepareLiveProfile(kWindowWidth, kWindowHeight));
  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
  ASSERT_TRUE(GoLive(*program, kWindowWidth, kWindowHeight));
  ASSERT_TRUE(CommentsArriveOnTheNewConnection("while live"));

  // While the site is down the comment tab and the overlay say the room's
  // comments are cut off; once it is back they say so again, and the
  // program joins with a new token rather than the one the restarted site
  // forgot.
  site_.Kill();
  EXPECT_TRUE(WaitLogged(*program, "Comment tab: the room's comments are cut off", seconds(10))) << home_.ReadLog();
  EXPECT_TRUE(WaitLogged(*program, "Overlay: the room's comments are cut off", seconds(1))) << home_.ReadLog();
  std::this_thread::sleep_for(seconds(15));
  ASSERT_TRUE(site_.Restart()) << site_.error();
  EXPECT_TRUE(CommentsArriveOnTheNewConnection("after the site's return")) << home_.ReadLog();
  EXPECT_TRUE(WaitLogged(*program, "Comment tab: the room's comments are back", seconds(1))) << home_.ReadLog();
  EXPECT_TRUE(WaitLogged(*program, "Overlay: the room's comments are back", seconds(1))) << home_.ReadLog();
  EXPECT_EQ(site_.Admin("GET", RoomPath()).data().value("refused_auths", -1), 0);
  EXPECT_EQ(LiveStatus(), 2) << "the room stays live";
  EXPECT_FALSE(program->Wait(std::chrono::milliseconds(0)).has_value()) << "the program runs on";

  const auto expired = site_.Admin("POST", RoomPath() + "/expire-tokens");
  EXPECT_GE(expired.data().value("expired", 0), 1) << expired.body;
  ASSERT_EQ(site_.Admin("POST", RoomPath() + "/drop").data().value("dropped", 0), 1);
  ASSERT_TRUE(WaitFor([&] { return Connections() == 0; }, seconds(10)));
  EXPECT_TRUE(CommentsArriveOnTheNewConnection("after the tokens expired")) << home_.ReadLog();
  EXPECT_EQ(LiveStatus(), 2);
}

}  // namespace
