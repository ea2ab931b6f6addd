// The co-streaming window in the real program against the local site, whose
// scripted peer room plays the other host: the toolbar's co-streaming button
// opens the window; the peer's invitation shows the toast in the bottom-right
// corner; accepting it there links the two rooms and brings the window up
// for the accepted invitation; the peer escaping counts 3-2-1 down and
// closes the window.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/colive/colive_peer_fixture.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

using ColiveWindowProgramTest = orvelle_test::ColivePeerTest;

TEST_F(ColiveWindowProgramTest, ToolbarOpensTheWindowAToastAcceptLinksAndThePeersEscapeClosesIt) {
  const int64_t room = site_.demo_room_id();
  const int64_t peer_room = SetUpPeer("colive-window", "邀请主播");
  ASSERT_NE(peer_room, 0);

  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming entrance shown at ")) << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming UI state 2")) << home_.ReadLog();

  // The toolbar's button executes the command that opens the window.
  ASSERT_TRUE(OpenColiveWindow()) << home_.ReadLog();
  std::this_thread::sleep_for(milliseconds(800));
  Screenshot("colive_window_opened.png");

  auto invited = site_.Admin("POST", RoomPath(peer_room), {{"action", "invite"}, {"target_room_id", room}});
  ASSERT_EQ(invited.code(), 0) << invited.body;
  const int invite_id = invited.data()["invite_id"].get<int>();
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming invitation toast shown at ")) << home_.ReadLog();
  EXPECT_TRUE(WaitLogged(*program, "invite_id: " + std::to_string(invite_id)));
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming toast accept at ")) << home_.ReadLog();
  std::this_thread::sleep_for(milliseconds(500));
  Screenshot("colive_invitation_toast.png");

  Click(LoggedPoint("Co-streaming toast accept at "));
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming invitation " + std::to_string(invite_id) + " accepted from the toast"))
      << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming window activated for an accepted invitation")) << home_.ReadLog();
  EXPECT_EQ(site_.Admin("GET", "/admin/pk/invites/" + std::to_string(invite_id)).data()["status"], 1000);
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming UI state 10")) << home_.ReadLog();
  std::this_thread::sleep_for(milliseconds(500));
  Screenshot("colive_linked.png");

  // The peer leaves the PK early: 3-2-1, then the window closes.
  ASSERT_EQ(site_.Admin("POST", RoomPath(peer_room), {{"action", "escape"}}).code(), 0);
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming UI state 17")) << home_.ReadLog();
  EXPECT_TRUE(WaitLogged(*program, "Co-streaming window closed", seconds(15))) << home_.ReadLog();
}

}  // namespace
