// The real program's co-streaming controller, made by the application
// object, against the local site: with the room's invitation switch on it
// listens while the room is live, hears another host's invitation and its
// withdrawal through the room messages, and its room's cut-off.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/colive/colive_peer_fixture.h"

namespace {

using json = nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;

class ColiveProgramTest : public orvelle_test::ColivePeerTest {
 protected:
  int Connections() {
    auto room = site_.Admin("GET", "/admin/rooms/" + std::to_string(site_.demo_room_id()));
    return room.data()["connections"].get<int>();
  }
};

TEST_F(ColiveProgramTest, InvitationWithdrawalAndCutOffReachTheProgramsController) {
  const int64_t room = site_.demo_room_id();
  const int64_t peer_room = SetUpPeer("colive-e2e", "对面主播");
  ASSERT_NE(peer_room, 0);

  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
  ASSERT_TRUE(orvelle_test::WaitFor([&] { return Connections() > 0; }, milliseconds(30000))) << home_.ReadLog();

  auto invited = site_.Admin("POST", RoomPath(peer_room), {{"action", "invite"}, {"target_room_id", room}});
  ASSERT_EQ(invited.code(), 0) << invited.body;
  const std::string invite = std::to_string(invited.data()["invite_id"].get<int>());
  ASSERT_TRUE(WaitLogged(*program, "## COLIVE ## OnInviting ls: 0 is: 200 invited: 1 invite_id: " + invite))
      << home_.ReadLog();
  EXPECT_TRUE(WaitLogged(*program, "uname: 对面主播"));

  ASSERT_EQ(site_.Admin("POST", RoomPath(peer_room), {{"action", "cancel_invite"}, {"invite_id", invited.data()["invite_id"]}})
                .code(),
            0);
  ASSERT_TRUE(WaitLogged(*program, "## COLIVE ## OnInvitingRemoteCancelled ls: 0 is: 0 major: 1 invite_id: " + invite))
      << home_.ReadLog();

  site_.Admin("POST", "/admin/rooms/" + std::to_string(room) + "/command",
              {{"cmd", "CUT_OFF"}, {"msg", "违规"}, {"roomid", room}});
  EXPECT_TRUE(WaitLogged(*program, "## COLIVE ## OnRoomCutOff ls: 0 is_quiting_: 0")) << home_.ReadLog();
}

}  // namespace
