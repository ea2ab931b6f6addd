// How a PK ends without its hosts asking, against a real orvelle-site: a
// host that stops polling its PK status is lost and the PK ends as
// interrupted by its room; the site cutting a room off ends its PK for the
// other room. Each host is a room's account calling the site API; the rooms
// hear their room commands on comment connections.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/comment_client.h"
#include "tests/support/site_process.h"

namespace orvelle_test {
namespace {

using json = nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int64_t kClock = 1900000000;

class SitePkTest : public testing::Test {
 protected:
  struct Host {
    int64_t room = 0;
    std::string token;
    CommentClient comments;
  };

  void SetUp() override {
    ASSERT_TRUE(site_.ok()) << site_.error();
    auto made = site_.Admin("POST", "/admin/users", {{"username", "far-host"}, {"password", "far-pass-1"}});
    ASSERT_EQ(made.code(), 0) << made.body;
    ASSERT_NO_FATAL_FAILURE(Listen(&a_, site_.demo_room_id(), site_.demo_uid(), site_.Login()));
    ASSERT_NO_FATAL_FAILURE(Listen(&b_, made.data()["room_id"], made.data()["uid"], site_.Login("far-host", "far-pass-1")));
    AdminOk("/admin/pk/clock", {{"now", kClock}});
    AdminOk("/admin/pk/settings", {{"lost_s", 1}});
  }
  void Listen(Host* host, int64_t room, int64_t uid, const std::string& token) {
    ASSERT_FALSE(token.empty());
    host->room = room;
    host->token = token;
    AdminOk("/admin/rooms/" + std::to_string(room), {{"live_status", 1}});
    auto config = site_.Call("GET", "/api/danmaku/config?room_id=" + std::to_string(room), nullptr, token);
    ASSERT_EQ(config.code(), 0) << config.body;
    ASSERT_TRUE(host->comments.Join(site_.ws_port(), uid, room, config.data()["token"]));
  }
  json AdminOk(const std::string& path, const json& body = json::object()) {
    auto reply = site_.Admin("POST", path, body);
    EXPECT_EQ(reply.code(), 0) << path << " " << reply.body;
    return reply.data();
  }
  // A invites B and B accepts, as the scripted peer: neither host is heard.
  int Link() {
    AdminOk(Act(b_), {{"action", "switch"}, {"on", 1}});
    const int invite = AdminOk(Act(a_), {{"action", "invite"}, {"target_room_id", b_.room}})["invite_id"];
    AdminOk(Act(b_), {{"action", "accept"}, {"invite_id", invite}});
    return AdminOk(Act(a_), {{"action", "state"}})["pk_id"];
  }
  static std::string Act(const Host& host) { return "/admin/pk/rooms/" + std::to_string(host.room) + "/act"; }
  // The heartbeat of each host in |hosts| for |ms|, four polls a second.
  void Poll(std::initializer_list<const Host*> hosts, int ms) {
    const auto end = steady_clock::now() + milliseconds(ms);
    do {
      for (const Host* host : hosts) {
        auto status = site_.Call("GET", "/api/pk/status?room_id=" + std::to_string(host->room) + "&pk_id=0",
                                 nullptr, host->token);
        EXPECT_EQ(status.code(), 0) << status.body;
      }
      std::this_thread::sleep_for(milliseconds(250));
    } while (steady_clock::now() < end);
  }
  json Pk(int pk) { return site_.Admin("GET", "/admin/pk/" + std::to_string(pk)).data(); }
  // The room commands |host| heard with |cmd|, after a moment for late ones.
  std::vector<json> Heard(Host* host, const std::string& cmd) {
    host->comments.WaitFor([] { return false; }, 300);
    std::vector<json> found;
    for (const json& command : host->comments.commands()) {
      if (command.value("cmd", "") == cmd)
        found.push_back(command);
    }
    return found;
  }

  SiteProcess site_;
  Host a_;
  Host b_;
};

TEST_F(SitePkTest, APKEndsAsInterruptedByTheHostThatFellSilent) {
  struct Case {
    const char* what;
    bool b_heard_before;  // B polls right before the PK is made
    bool b_heard_long_before;  // B polled, then longer than the allowed silence passed before the PK
    bool b_polls_in_pk;  // B polls for a while in the PK, then stops
    bool lost;
  } cases[] = {
      {"B polls in the PK, then stops", false, false, true, true},
      {"B polled just before the PK, then nothing", true, false, false, true},
      {"B never polls (a scripted peer)", false, false, false, false},
      {"B polled long before the PK", false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdminOk("/admin/pk/reset");
    AdminOk("/admin/pk/clock", {{"now", kClock}});
    AdminOk("/admin/pk/settings", {{"lost_s", 1}});
    const size_t a_ends = Heard(&a_, "PK_MIC_END").size();
    if (c.b_heard_long_before) {
      Poll({&b_}, 0);
      std::this_thread::sleep_for(milliseconds(1300));
    }
    if (c.b_heard_before)
      Poll({&b_}, 0);
    const int pk = Link();
    ASSERT_GT(pk, 0);
    AdminOk("/admin/pk/" + std::to_string(pk) + "/advance");  // PK_PRE
    AdminOk("/admin/pk/" + std::to_string(pk) + "/advance");  // PK_START
    if (c.b_polls_in_pk)
      Poll({&a_, &b_}, 1500);
    // A keeps its heartbeat going past B's allowed silence.
    Poll({&a_}, 2500);
    const json record = Pk(pk);
    if (!c.lost) {
      EXPECT_EQ(record["pk_status"], 300);
      EXPECT_EQ(Heard(&a_, "PK_MIC_END").size(), a_ends);
      EXPECT_EQ(site_.Admin("GET", "/admin/colive/channels/" + std::to_string(pk)).code(), 0);
      continue;
    }
    EXPECT_EQ(record["pk_status"], 1100);
    EXPECT_EQ(record["exception_id"], b_.room);
    const std::vector<json> ends = Heard(&a_, "PK_MIC_END");
    ASSERT_EQ(ends.size(), a_ends + 1);
    EXPECT_EQ(ends.back()["pk_id"], pk);
    EXPECT_EQ(ends.back()["pk_status"], 1100);
    EXPECT_EQ(ends.back()["data"]["exception_id"], b_.room);
    EXPECT_EQ(site_.Admin("GET", "/admin/colive/channels/" + std::to_string(pk)).code(), -404) << "channel ended";
    // The room is free for the next PK.
    EXPECT_EQ(AdminOk(Act(b_), {{"action", "state"}})["pk_id"], 0);
  }
}

TEST_F(SitePkTest, ACutOffTellsTheRoomAndEndsItsPKForTheOther) {
  const int pk = Link();
  ASSERT_GT(pk, 0);
  AdminOk("/admin/pk/" + std::to_string(pk) + "/advance");  // PK_PRE
  AdminOk("/admin/pk/" + std::to_string(pk) + "/advance");  // PK_START
  const json cut = AdminOk("/admin/pk/rooms/" + std::to_string(a_.room) + "/cut-off", {{"msg", "违规"}});
  EXPECT_EQ(cut["delivered"], 1);
  EXPECT_EQ(cut["pk_id"], pk);

  const std::vector<json> told = Heard(&a_, "CUT_OFF");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0]["msg"], "违规");
  EXPECT_EQ(told[0]["roomid"], a_.room);
  EXPECT_TRUE(Heard(&a_, "PK_MIC_END").empty()) << "the cut room leaves on its cut-off alone";
  const std::vector<json> ends = Heard(&b_, "PK_MIC_END");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]["pk_status"], 1100);
  EXPECT_EQ(ends[0]["data"]["exception_id"], a_.room);
  EXPECT_TRUE(Heard(&b_, "CUT_OFF").empty());
  EXPECT_EQ(Pk(pk)["pk_status"], 1100);
  EXPECT_EQ(Pk(pk)["exception_id"], a_.room);

  // A room in no PK is still told.
  const json again = AdminOk("/admin/pk/rooms/" + std::to_string(a_.room) + "/cut-off", {{"msg", "再次违规"}});
  EXPECT_EQ(again["pk_id"], 0);
  EXPECT_EQ(Heard(&a_, "CUT_OFF").size(), 2u);
  EXPECT_EQ(site_.Admin("POST", "/admin/pk/rooms/999999/cut-off", json::object()).code(), -404);
}

}  // namespace
}  // namespace orvelle_test
