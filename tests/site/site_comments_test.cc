// The comment WebSocket against a real orvelle-site: handshake, fan-out in
// push order, popularity, heartbeat, drops and bursts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "tests/support/comment_client.h"
#include "tests/support/site_process.h"

namespace orvelle_test {
namespace {

using json = nlohmann::json;

// Logs in over HTTP, then fetches the room's config, whose token opens the comment socket. The two
// tokens aren't interchangeable here: token_ goes with HTTP calls, ws_token_ with the socket's
// handshake.
class SiteCommentsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(site_.ok()) << site_.error();
    token_ = site_.Login();
    ASSERT_FALSE(token_.empty());
    room_ = site_.demo_room_id();
    auto config = site_.Call("GET", "/api/danmaku/config?room_id=" + std::to_string(room_), nullptr, token_);
    ASSERT_EQ(config.code(), 0);
    ws_token_ = config.data()["token"];
    // The config has to name this fixture's own socket port, since a client finds the comment
    // server through it.
    ASSERT_EQ(config.data()["host_list"][0]["host"], "127.0.0.1");
    ASSERT_EQ(config.data()["host_list"][0]["port"], site_.ws_port());
  }
  bool Join(CommentClient* client) { return client->Join(site_.ws_port(), site_.demo_uid(), room_, ws_token_); }
  // With room 7, "drop" gives "/admin/rooms/7/drop", and an empty action gives "/admin/rooms/7",
  // the room itself.
  std::string RoomPath(const std::string& action) {
    return "/admin/rooms/" + std::to_string(room_) + (action.empty() ? "" : "/" + action);
  }

  SiteProcess site_;
  std::string token_;
  std::string ws_token_;
  int64_t room_ = 0;
};

TEST_F(SiteCommentsTest, CommandsReachEveryClientInPushOrder) {
  CommentClient first, second;
  ASSERT_TRUE(Join(&first));
  ASSERT_TRUE(Join(&second));
  // The popularity is a frame of its own and may still be on its way when
  // Join() returns on the auth reply.
  ASSERT_TRUE(first.WaitFor([&] { return first.frames().size() >= 2; }));
  EXPECT_EQ(first.frames()[0]["op"], "auth_reply");
  EXPECT_EQ(first.frames()[1]["op"], "popularity") << "popularity follows the auth reply";
  EXPECT_EQ(site_.Admin("GET", RoomPath("")).data()["connections"], 2);

  constexpr int kCount = 50;
  for (int i = 0; i < kCount; ++i) {
    // The index goes first in "info", which is what the order check below reads back; the text
    // beside it carries non-ASCII characters through the push.
    json command = {{"cmd", "DANMU_MSG"}, {"info", {i, "第" + std::to_string(i) + "条"}}};
    // The push reports how many clients it went to, so a lost client shows at the command that
    // missed it.
    ASSERT_EQ(site_.Admin("POST", RoomPath("command"), command).data()["delivered"], 2);
  }
  // A large command passes whole (above libsoup's 128 KiB default).
  json big = {{"cmd", "NOTICE_MSG"}, {"msg", std::string(300 * 1024, 'x')}};
  ASSERT_EQ(site_.Admin("POST", RoomPath("command"), big).code(), 0);
  for (CommentClient* client : {&first, &second}) {
    // 51 commands: the 50 numbered ones and the large one, which was pushed last and so must be at
    // the back.
    ASSERT_TRUE(client->WaitFor([&] { return client->commands().size() == kCount + 1; }))
        << client->commands().size();
    for (int i = 0; i < kCount; ++i)
      EXPECT_EQ(client->commands()[i]["info"][0], i);
    EXPECT_EQ(client->commands().back()["msg"].get<std::string>().size(), 300u * 1024);
  }
}

TEST_F(SiteCommentsTest, OtherRoomsDoNotHearTheCommand) {
  auto other = site_.Admin("POST", "/admin/users", {{"username", "listener"}, {"password", "pw"}});
  int64_t other_room = other.data()["room_id"];
  // The other room needs a config call of its own, because a socket token is good for one room
  // only.
  auto config = site_.Call("GET", "/api/danmaku/config?room_id=" + std::to_string(other_room), nullptr, token_);
  CommentClient mine, theirs;
  ASSERT_TRUE(Join(&mine));
  ASSERT_TRUE(theirs.Join(site_.ws_port(), site_.demo_uid(), other_room, config.data()["token"]));
  site_.Admin("POST", RoomPath("command"), {{"cmd", "SEND_GIFT"}});
  // Waiting for the room that should hear the command first shows that it was really sent out.
  ASSERT_TRUE(mine.WaitFor([&] { return mine.commands().size() == 1; }));
  // The condition is never true, so this runs out its timeout on purpose and gives a stray command
  // time to arrive. The result is ignored for that reason.
  theirs.WaitFor([] { return false; }, 200);
  EXPECT_TRUE(theirs.commands().empty());
}

TEST_F(SiteCommentsTest, HandshakeRefusesABadToken) {
  struct Case {
    std::string token;
    int64_t uid_delta;
    int64_t room_delta;
  };
  // A made-up token with the right ids, then the real token with the uid off by one, then with the
  // room off by one: the token must match both.
  const Case cases[] = {{"forged", 0, 0}, {ws_token_, 1, 0}, {ws_token_, 0, 1}};
  for (const Case& c : cases) {
    CommentClient client;
    EXPECT_FALSE(client.Join(site_.ws_port(), site_.demo_uid() + c.uid_delta, room_ + c.room_delta, c.token));
    EXPECT_TRUE(client.WaitFor([&] { return client.closed(); }));
    EXPECT_EQ(client.close_code(), 4001);
  }
}

TEST_F(SiteCommentsTest, WrongTypedFieldsAreRefusedAndTheSiteStaysUp) {
  const json right = {{"op", "auth"}, {"uid", site_.demo_uid()}, {"room_id", room_}, {"token", ws_token_}};
  struct Case {
    const char* field;
    json value;
  };
  // Several values carry the right id or token in the wrong type, such as the uid as text, inside
  // an array or with 0.5 added. A site that converted or truncated them would let the client in.
  const Case cases[] = {
      {"uid", std::to_string(site_.demo_uid())},
      {"uid", nullptr},
      {"uid", json::array({site_.demo_uid()})},
      {"uid", {{"uid", site_.demo_uid()}}},
      {"uid", static_cast<double>(site_.demo_uid()) + 0.5},
      {"uid", true},
      {"room_id", std::to_string(room_)},
      {"room_id", nullptr},
      {"room_id", json::array()},
      {"token", 5},
      {"token", nullptr},
      {"token", json::array({ws_token_})},
  };
  for (const Case& c : cases) {
    json frame = right;
    frame[c.field] = c.value;
    CommentClient client;
    // Connect() and Send() take the place of Join() here, so that the auth frame can be malformed.
    ASSERT_TRUE(client.Connect(site_.ws_port())) << frame.dump();
    client.Send(frame);
    ASSERT_TRUE(client.WaitFor([&] { return client.closed(); })) << frame.dump();
    EXPECT_EQ(client.close_code(), 4001) << frame.dump();
    // Fatal, because the next line indexes the first frame. The refusal is expected as a frame
    // with a code of its own before the close.
    ASSERT_FALSE(client.frames().empty()) << frame.dump();
    EXPECT_EQ(client.frames()[0]["code"], -101) << frame.dump();
  }
  // A co-streaming join naming its channel with the wrong type is no channel.
  CommentClient relay;
  // The co-streaming socket is reached on the site's main port, not on the comment port.
  ASSERT_TRUE(relay.Connect(site_.port(), "/colive"));
  relay.Send({{"cmd", "join"}, {"channel", 9001}, {"room_id", room_}, {"peer_room_id", room_ + 1}, {"key", "k"}});
  ASSERT_TRUE(relay.WaitFor([&] { return relay.closed(); }));
  ASSERT_FALSE(relay.frames().empty());
  EXPECT_EQ(relay.frames()[0]["cmd"], "refused");
  EXPECT_EQ(relay.frames()[0]["code"], 1);

  CommentClient after;
  EXPECT_TRUE(Join(&after)) << "the site is still up";
}

TEST_F(SiteCommentsTest, PopularityHeartbeatAndDrop) {
  CommentClient client;
  ASSERT_TRUE(Join(&client));
  ASSERT_EQ(site_.Admin("POST", RoomPath("popularity"), {{"popularity", 4321}}).code(), 0);
  // Looks at the last frame, since the popularity sent on joining may come in before the new one.
  // back() is valid because Join() has already received the auth reply.
  ASSERT_TRUE(client.WaitFor([&] {
    return client.frames().back()["op"] == "popularity" && client.frames().back()["popularity"] == 4321;
  }));
  client.Send({{"op", "heartbeat"}});
  ASSERT_TRUE(client.WaitFor([&] { return client.frames().back()["op"] == "heartbeat_reply"; }));
  EXPECT_EQ(client.frames().back()["popularity"], 4321);

  EXPECT_EQ(site_.Admin("POST", RoomPath("drop")).data()["dropped"], 1);
  ASSERT_TRUE(client.WaitFor([&] { return client.closed(); }));
  // 4003 tells a drop from a refused handshake (4001) and an idle close (4002).
  EXPECT_EQ(client.close_code(), 4003);
  // The same token joins again after a drop.
  CommentClient again;
  EXPECT_TRUE(Join(&again));
}

TEST_F(SiteCommentsTest, BurstDeliversEveryCommandNumbered) {
  CommentClient client;
  ASSERT_TRUE(Join(&client));
  // Rate times seconds gives the total: 20000 * 1 = 20000 commands.
  auto burst = site_.Admin("POST", RoomPath("burst"),
                           {{"rate", 20000}, {"seconds", 1}, {"command", {{"cmd", "DANMU_MSG"}, {"info", {1, "x"}}}}});
  ASSERT_EQ(burst.code(), 0) << burst.body;
  ASSERT_EQ(burst.data()["total"], 20000);
  ASSERT_TRUE(client.WaitFor([&] { return client.commands().size() >= 20000; }, 20000)) << client.commands().size();
  // The wait stops at 20000 or more, so the exact count is checked separately to catch surplus
  // commands.
  EXPECT_EQ(client.commands().size(), 20000u);
  // The numbers must run from 0 to 19999 without a gap, repeat or swap. The check is fatal so that
  // one slip doesn't print thousands of failures.
  for (size_t i = 0; i < client.commands().size(); ++i)
    ASSERT_EQ(client.commands()[i]["burst_seq"], i);
  EXPECT_EQ(client.commands()[0]["cmd"], "DANMU_MSG");
  EXPECT_EQ(site_.Admin("POST", RoomPath("burst"), {{"rate", 0}, {"seconds", 1}, {"command", json::object()}}).status,
            400);
}

TEST_F(SiteCommentsTest, HandshakeFaults) {
  struct Case {
    json fault;
    bool connects;
  };
  // A delay alone only slows the handshake, so the client still connects; a drop fails it with or
  // without a delay.
  const Case cases[] = {
      {{{"drop", true}}, false},
      {{{"status", 503}}, false},
      {{{"drop", true}, {"delay_ms", 200}}, false},
      {{{"delay_ms", 200}}, true},
  };
  for (const Case& c : cases) {
    json fault = c.fault;
    fault["path"] = "/sub";
    // One use per fault, so it is spent on this case's Join() and doesn't spill into the next.
    fault["times"] = 1;
    ASSERT_EQ(site_.Admin("POST", "/admin/faults", fault).code(), 0);
    CommentClient client;
    EXPECT_EQ(Join(&client), c.connects) << fault.dump();
  }
  CommentClient after;
  EXPECT_TRUE(Join(&after)) << "each fault applied once";
}

TEST_F(SiteCommentsTest, StoppingTheSiteClosesConnectionsNormally) {
  CommentClient client;
  ASSERT_TRUE(Join(&client));
  // Stop() gives a wait status, not an exit code, hence the macros: the site must exit by itself
  // with 0, not die from a signal.
  int status = site_.Stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_TRUE(client.WaitFor([&] { return client.closed(); }));
  EXPECT_EQ(client.close_code(), SOUP_WEBSOCKET_CLOSE_NORMAL);
  // A site that has stopped cleanly leaves no ready file behind.
  EXPECT_FALSE(std::filesystem::exists(site_.data_dir() + "/site.ready"));
}

// Starts its own site instead of using the fixture, because it needs short timeouts and a single
// port for HTTP and comments.
TEST(SiteCommentsIdleTest, SilentConnectionIsClosed) {
  SiteProcess::Options options;
  options.separate_ws_port = false;
  options.extra_args = {"--ws-idle-timeout", "1", "--ws-auth-timeout", "1"};
  SiteProcess site(options);
  ASSERT_TRUE(site.ok()) << site.error();
  EXPECT_EQ(site.ws_port(), site.port());
  std::string token = site.Login();
  auto config = site.Call("GET", "/api/danmaku/config?room_id=" + std::to_string(site.demo_room_id()), nullptr, token);
  // One client joins and then says nothing, the other connects but sends no auth frame. Both
  // limits are set to 1, so the close code is what shows which of them fired: 4002 for idle, 4001
  // for missing auth.
  CommentClient silent, unauthenticated;
  ASSERT_TRUE(silent.Join(site.ws_port(), site.demo_uid(), site.demo_room_id(), config.data()["token"]));
  ASSERT_TRUE(unauthenticated.Connect(site.ws_port()));
  ASSERT_TRUE(silent.WaitFor([&] { return silent.closed(); }, 5000));
  EXPECT_EQ(silent.close_code(), 4002);
  ASSERT_TRUE(unauthenticated.WaitFor([&] { return unauthenticated.closed(); }, 5000));
  EXPECT_EQ(unauthenticated.close_code(), 4001);
}

}  // namespace
}  // namespace orvelle_test
