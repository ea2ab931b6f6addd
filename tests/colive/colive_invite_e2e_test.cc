// The invite search and the records in the real program against the local
// site and ingest: the streamer goes live, opens the co-streaming window from
// the toolbar and presses invite; the popup lists the mutual follow; a name
// typed key by key makes one search, whose host is invited from its row, and
// the peer's room gets the invitation. The peer accepts and escapes; the
// records popup then lists that PK; a right click on its row offers the
// blacklist, and the next one on the same row its removal, each reaching the
// site.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/colive/colive_peer_fixture.h"

namespace {

using json = nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;

class ColiveInviteProgramTest : public orvelle_test::ColivePeerTest {
 protected:
  ColiveInviteProgramTest() : ColivePeerTest({.ingest = true}) {}

  int64_t UidOfRoom(int64_t room) {
    return site_.Admin("GET", "/admin/rooms/" + std::to_string(room)).data()["uid"].get<int64_t>();
  }
  // The list calls of one operation that the site received.
  std::vector<json> ListCalls(const std::string& op) {
    std::vector<json> calls;
    const auto log = site_.Admin("GET", "/admin/lists/requests");
    for (const json& call : log.data()["requests"]) {
      if (call["op"] == op)
        calls.push_back(call["args"]);
    }
    return calls;
  }
};

TEST_F(ColiveInviteProgramTest, TheStreamerFindsAHostBySearchAndInvitesIt) {
  const int64_t room = site_.demo_room_id();
  const int64_t me = UidOfRoom(room);
  const int64_t peer_room = SetUpPeer("colive-moon", "moonhost");
  ASSERT_NE(peer_room, 0);
  const int64_t peer = UidOfRoom(peer_room);
  AdminOk(RoomPath(peer_room), {{"action", "switch"}, {"on", 1}});
  AdminOk("/admin/lists/follows", {{"uid", me}, {"target_uid", peer}});
  AdminOk("/admin/lists/follows", {{"uid", peer}, {"target_uid", me}});
  AdminOk("/admin/lists/pks", {{"init_room", room}, {"match_room", peer_room}, {"init_votes", 5}});

  // Invitations go out only while the program streams.
  std::unique_ptr<orvelle_test::ProgramProcess> program;
  ASSERT_NO_FATAL_FAILURE(StartLiveWithColiveWindow(kWindowWidth, kWindowHeight, &program));
  ExpectColiveWindowCentred();

  // The popup opens on the mutual follows.
  Click(LoggedPoint("Co-streaming invite button at "));
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming popup 1 shown")) << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming anchor list 0 state 3 rows 1")) << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming invite search edit at ")) << home_.ReadLog();
  std::this_thread::sleep_for(milliseconds(500));
  Screenshot("colive_invite_follows.png");
  EXPECT_EQ(ListCalls("GetFollowEachList").size(), 1u);

  // Four keys 100 ms apart: one search, with the whole name.
  Click(LoggedPoint("Co-streaming invite search edit at "));
  ASSERT_EQ(Run({"/usr/bin/xdotool", "type", "--delay", "100", "moon"}), 0);
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming anchor list 3 state 3 rows 1")) << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming anchor list 3 first invite at ")) << home_.ReadLog();
  std::this_thread::sleep_for(milliseconds(500));
  Screenshot("colive_invite_search.png");
  auto searches = ListCalls("SearchPKAnchors");
  ASSERT_EQ(searches.size(), 1u) << json(searches).dump();
  EXPECT_EQ(searches[0]["keyword"], "moon");

  Click(LoggedPoint("Co-streaming anchor list 3 first invite at "));
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming host of room " + std::to_string(peer_room) + " chosen")) << home_.ReadLog();
  ASSERT_TRUE(orvelle_test::WaitFor(
      [&] { return site_.Admin("POST", RoomPath(peer_room), {{"action", "state"}}).data()["invite_id"] != 0; },
      milliseconds(15000)))
      << home_.ReadLog();
  const int invite_id =
      site_.Admin("POST", RoomPath(peer_room), {{"action", "state"}}).data()["invite_id"].get<int>();
  auto invite = site_.Admin("GET", "/admin/pk/invites/" + std::to_string(invite_id)).data();
  EXPECT_EQ(invite["from_room"], room);
  EXPECT_EQ(invite["status"], 200);  // delivered to the peer's room as PK_INVITE_INIT
  EXPECT_TRUE(WaitLogged(*program, "Co-streaming popup 1 closed")) << home_.ReadLog();
  // The page names the host the invitation waits for.
  EXPECT_TRUE(WaitLogged(*program, "Co-streaming invitation waits for moonhost")) << home_.ReadLog();
  Screenshot("colive_invite_sent.png");

  // The peer accepts, then escapes: the PK ends and the window closes.
  AdminOk(RoomPath(peer_room), {{"action", "accept"}, {"invite_id", invite_id}});
  ASSERT_TRUE(orvelle_test::WaitFor(
      [&] { return site_.Admin("POST", RoomPath(peer_room), {{"action", "state"}}).data()["pk_id"] != 0; },
      milliseconds(15000)));
  site_.Admin("POST", RoomPath(peer_room), {{"action", "escape"}});
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming window closed", seconds(30))) << home_.ReadLog();

  // The records popup lists the PK just played.
  std::this_thread::sleep_for(milliseconds(500));
  ASSERT_TRUE(OpenColiveWindow()) << home_.ReadLog();
  std::this_thread::sleep_for(milliseconds(500));
  ExpectColiveWindowCentred();
  Click(LoggedPoint("Co-streaming records button at "));
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming popup 0 shown")) << home_.ReadLog();
  // The seeded win and the peer's escape, both won.
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming PK records state 3 rows 2 rate 100%")) << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming PK records first row at ")) << home_.ReadLog();
  std::this_thread::sleep_for(milliseconds(500));
  Screenshot("colive_records.png");

  // Right click: the blacklist state, then the menu; its first item
  // blacklists the host, and the next menu on the same row offers the
  // removal. Each outcome is a notice over the window, which takes no
  // clicks until the notice is closed.
  const std::string uid = std::to_string(peer);
  const auto blacklist_sent = [&](int on) {
    const auto pk_log = site_.Admin("GET", "/admin/pk/requests");
    for (const json& call : pk_log.data()["requests"]) {
      if (call["op"] == "SetPKBlacklist" && call["args"]["target_uid"] == peer && call["args"]["on"] == on)
        return true;
    }
    return false;
  };
  const struct {
    const char* items;
    int item;
    int on;
    const char* screenshot;
  } menus[] = {{"1,3,4", 1, 1, "colive_peer_menu.png"}, {"2,3,4", 2, 0, "colive_peer_menu_blacklisted.png"}};
  for (const auto& menu : menus) {
    SCOPED_TRACE(menu.items);
    const int boxes = LogCount("Co-streaming box 1 closed");
    Click(LoggedPoint("Co-streaming PK records first row at "), 3);
    ASSERT_TRUE(WaitLogged(*program, "Co-streaming peer menu for uid " + uid + " items " + menu.items))
        << home_.ReadLog();
    std::this_thread::sleep_for(milliseconds(500));
    Screenshot(menu.screenshot);
    ASSERT_EQ(Run({"/usr/bin/xdotool", "key", "--delay", "80", "Down", "Return"}), 0);
    ASSERT_TRUE(WaitLogged(*program, "Co-streaming peer menu item " + std::to_string(menu.item) + " for uid " + uid))
        << home_.ReadLog();
    ASSERT_TRUE(WaitLogged(*program, "OnSRSetPKBlacklist ls: 0 valid_resp: 1 code: 0 msg:  on: " +
                                         std::to_string(menu.on)))
        << home_.ReadLog();
    EXPECT_TRUE(blacklist_sent(menu.on));
    ASSERT_TRUE(WaitLogCount("Co-streaming box 1 button 0 at ", boxes + 1)) << home_.ReadLog();
    std::this_thread::sleep_for(milliseconds(500));
    Screenshot(menu.on ? "colive_blacklist_added.png" : "colive_blacklist_removed.png");
    Click(LoggedPoint("Co-streaming box 1 button 0 at "));
    ASSERT_TRUE(WaitLogCount("Co-streaming box 1 closed", boxes + 1)) << home_.ReadLog();
    std::this_thread::sleep_for(milliseconds(500));
  }
}

}  // namespace
