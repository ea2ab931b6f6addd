// The real program co-streaming with another host against the local site
// and ingest. The other host is the engine tests' second host (the binary
// colive_hosts_engine_tests started with --colive-host: the whole
// co-streaming stack on its own engine), which goes live and waits in the
// matching queue. The streamer goes live, opens the co-streaming window and
// presses random match: both link, the PK view comes up, the site's gifts
// move the score bar, the PK finishes; then the streamer leaves a session
// through the window's close and the escape box, and a third session ends
// when the streamer's room is cut off. Each way out closes the session on
// both sides and gives desktop audio back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/colive/colive_peer_fixture.h"

namespace {

using json = nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;

class ColiveHostsProgramTest : public orvelle_test::ColivePeerTest {
 protected:
  ColiveHostsProgramTest() : ColivePeerTest({.ingest = true}) {}

  // The second host, live and matching; its room id.
  int64_t StartHostB() {
    auto made = site_.Admin("POST", "/admin/users", {{"username", "blue-host"}, {"password", "blue-pass-1"},
                                                     {"uname", "蓝方主播"}});
    EXPECT_EQ(made.code(), 0) << made.body;
    const int64_t room = made.data()["room_id"];
    const std::string binary = std::string(std::getenv("ORVELLE_BUILD_DIR")) + "/tests/colive_hosts_engine_tests";
    // B's lines are counted from the start of its output: an earlier run's
    // (a retry, or the same test on another desktop) must not count.
    const std::filesystem::path out = artifacts_ / "colive_host_b.out", log = artifacts_ / "colive_host_b.log";
    std::filesystem::remove(out);
    std::filesystem::remove(log);
    EXPECT_TRUE(host_b_.Start({binary, "--colive-host", site_.base_url(), std::to_string(made.data()["uid"].get<int64_t>()),
                               "blue-host", site_.Login("blue-host", "blue-pass-1"), std::to_string(room)},
                              {{"ORVELLE_SITE_URL", site_.base_url()}}, out.string(), log.string()));
    return room;
  }
  std::vector<std::string> BLines(const std::string& prefix) {
    std::vector<std::string> lines;
    const std::string text = orvelle_test::ReadFile((artifacts_ / "colive_host_b.out").string());
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start)) {
      if (text.compare(start, prefix.size(), prefix) == 0)
        lines.push_back(text.substr(start + prefix.size(), end - start - prefix.size()));
    }
    return lines;
  }
  bool WaitB(const std::string& prefix, size_t count, seconds timeout = seconds(40)) {
    return orvelle_test::WaitFor([&] { return BLines(prefix).size() >= count; }, timeout);
  }
  std::string BOut() { return "\n--- host B\n" + orvelle_test::ReadFile((artifacts_ / "colive_host_b.out").string()); }

  // Random match from the open window's start page: linked, the peer's
  // picture joined (UI state 11) on both sides. Returns the PK id.
  int Match(int session) {
    EXPECT_TRUE(WaitB("plain ", session + 1)) << BOut();
    Click(LoggedPoint("Co-streaming match button at "));
    EXPECT_TRUE(WaitLogCount("Co-streaming UI state 11", session + 1, seconds(40))) << home_.ReadLog() << BOut();
    EXPECT_TRUE(WaitB("item ", session + 1)) << BOut();
    // Our picture fills the right half of B's 640 pixels wide canvas.
    EXPECT_EQ(BLines("item ").back(), "320,0") << "session " << session << home_.ReadLog() << BOut();
    return AdminOk(RoomPath(site_.demo_room_id()), {{"action", "state"}})["pk_id"].get<int>();
  }

  // The session ended on both sides, B with |b_reason|, and the streamer's
  // desktop audio came back.
  void ExpectEnded(int session, int b_reason) {
    EXPECT_TRUE(WaitLogCount("Co-streaming ended; desktop audio restored", session + 1)) << home_.ReadLog();
    ASSERT_TRUE(WaitB("exit ", session + 1)) << BOut();
    EXPECT_EQ(BLines("exit ")[session], std::to_string(b_reason)) << BOut();
  }

  void Advance(int pk) { AdminOk("/admin/pk/" + std::to_string(pk) + "/advance"); }

  orvelle_test::ChildProcess host_b_;
};

TEST_F(ColiveHostsProgramTest, MatchedHostsHoldAPKAndEveryWayOutEndsTheSession) {
  AdminOk("/admin/pk/clock", {{"now", kClock}});
  AdminOk("/admin/pk/settings", {{"match_s", 3}, {"pre_s", 10}, {"pk_s", 300}, {"punish_s", 120}});
  const int64_t room = site_.demo_room_id();
  const int64_t b_room = StartHostB();

  std::unique_ptr<orvelle_test::ProgramProcess> program;
  ASSERT_NO_FATAL_FAILURE(StartLiveWithColiveWindow(kWindowWidth, kWindowHeight, &program));

  // A whole PK: the site's gifts move the bar, the streamer wins.
  const int pk = Match(0);
  ASSERT_GT(pk, 0);
  EXPECT_TRUE(WaitLogged(*program, "Co-streaming started; desktop audio muted")) << home_.ReadLog();
  EXPECT_TRUE(WaitLogged(*program, "Co-streaming started: the record and live buttons are disabled"));
  std::this_thread::sleep_for(milliseconds(800));
  Screenshot("colive_hosts_linked.png");
  Advance(pk);  // PK_PRE
  Advance(pk);  // PK_START
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming UI state 13")) << home_.ReadLog();
  AdminOk("/admin/pk/" + std::to_string(pk) + "/gift",
          {{"room_id", room}, {"votes", 50}, {"gift_id", 31036}, {"uid", 9001}});
  EXPECT_TRUE(WaitLogged(*program, "Co-streaming PK bar 50 : 0 gift 31036")) << home_.ReadLog();
  AdminOk("/admin/pk/" + std::to_string(pk) + "/gift",
          {{"room_id", b_room}, {"votes", 20}, {"gift_id", 31037}, {"uid", 9002}});
  EXPECT_TRUE(WaitLogged(*program, "Co-streaming PK bar 50 : 20 gift 31037")) << home_.ReadLog();
  EXPECT_TRUE(WaitB("votes 20 50 31037", 1)) << BOut();
  std::this_thread::sleep_for(milliseconds(600));
  Screenshot("colive_hosts_pk_bar.png");
  Advance(pk);  // PK_END and PK_SETTLE
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming UI state 19")) << home_.ReadLog();
  std::this_thread::sleep_for(milliseconds(500));
  Screenshot("colive_hosts_balance_card.png");
  Advance(pk);  // PK_MIC_END 1000: finished
  ASSERT_NO_FATAL_FAILURE(ExpectEnded(0, 1));
  EXPECT_TRUE(WaitLogged(*program, "Co-streaming ended: the record button is enabled")) << home_.ReadLog();

  // The streamer closes the window and confirms leaving in the escape box:
  // the peer sees an escape, the window closes.
  Match(1);
  Click(LoggedPoint("Co-streaming window close at "));
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming box 3 button 1 at ")) << home_.ReadLog();
  std::this_thread::sleep_for(milliseconds(500));
  Screenshot("colive_hosts_escape_box.png");
  Click(LoggedPoint("Co-streaming box 3 button 1 at "));
  EXPECT_TRUE(WaitLogCount("Co-streaming window closed", 1)) << home_.ReadLog();
  ASSERT_NO_FATAL_FAILURE(ExpectEnded(1, 2));

  // The site cuts the streamer's room off in a session: it ends here at
  // once, and the site ends the PK for the peer.
  std::this_thread::sleep_for(milliseconds(500));
  ASSERT_TRUE(OpenColiveWindow()) << home_.ReadLog();
  std::this_thread::sleep_for(milliseconds(800));
  const int third = Match(2);
  EXPECT_EQ(AdminOk("/admin/pk/rooms/" + std::to_string(room) + "/cut-off", {{"msg", "违规"}})["pk_id"], third);
  EXPECT_TRUE(WaitLogCount("Co-streaming window closed", 2)) << home_.ReadLog();
  ASSERT_NO_FATAL_FAILURE(ExpectEnded(2, 4));
}

}  // namespace
