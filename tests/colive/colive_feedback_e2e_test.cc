// What the inviting streamer is told, in the real program against the
// site's scripted peer host: a refusal together with the reason the peer
// chose, an invitation the peer's toast let run out (no answer, not a
// refusal), and, once the streamer asked for another round, that it waits
// for the peer to agree; the agreed round ends with the question again.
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

class ColiveFeedbackProgramTest : public orvelle_test::ColivePeerTest {
 protected:
  ColiveFeedbackProgramTest() : ColivePeerTest({.ingest = true}) {}

  int64_t UidOfRoom(int64_t room) {
    return site_.Admin("GET", "/admin/rooms/" + std::to_string(room)).data()["uid"].get<int64_t>();
  }
  // The peer is invited from the mutual follows of a freshly opened
  // window; the invitation's id once the peer's room has it.
  int InvitePeer(const orvelle_test::ProgramProcess& program, int session) {
    if (session > 0) {
      const int closed = LogCount("Co-streaming window closed");
      Click(LoggedPoint("Co-streaming window close at "));
      EXPECT_TRUE(WaitLogCount("Co-streaming window closed", closed + 1)) << home_.ReadLog();
      std::this_thread::sleep_for(milliseconds(500));
      EXPECT_TRUE(OpenColiveWindow()) << home_.ReadLog();
      std::this_thread::sleep_for(milliseconds(800));
    }
    const int lists = LogCount("Co-streaming anchor list 0 first invite at ");
    Click(LoggedPoint("Co-streaming invite button at "));
    EXPECT_TRUE(WaitLogCount("Co-streaming anchor list 0 first invite at ", lists + 1)) << home_.ReadLog();
    std::this_thread::sleep_for(milliseconds(500));
    Click(LoggedPoint("Co-streaming anchor list 0 first invite at "));
    int invite_id = 0;
    EXPECT_TRUE(orvelle_test::WaitFor(
        [&] {
          invite_id = site_.Admin("POST", RoomPath(peer_room_), {{"action", "state"}}).data()["invite_id"].get<int>();
          return invite_id != 0 && invite_id != last_invite_;
        },
        seconds(15)))
        << home_.ReadLog();
    last_invite_ = invite_id;
    EXPECT_TRUE(WaitLogCount("Co-streaming UI state 4", session + 1)) << home_.ReadLog();
    return invite_id;
  }

  int64_t peer_room_ = 0;
  int last_invite_ = 0;
};

TEST_F(ColiveFeedbackProgramTest, TheInviterLearnsWhyItWasRefusedThatNoOneAnsweredAndThatAnotherRoundWaits) {
  AdminOk("/admin/pk/clock", {{"now", kClock}});
  AdminOk("/admin/pk/settings", {{"match_s", 3}, {"pre_s", 10}, {"pk_s", 300}, {"punish_s", 14}, {"answer_s", 60}});
  const int64_t room = site_.demo_room_id();
  peer_room_ = SetUpPeer("colive-sun", "sunhost");
  ASSERT_NE(peer_room_, 0);
  AdminOk(RoomPath(peer_room_), {{"action", "switch"}, {"on", 1}});
  AdminOk("/admin/lists/follows", {{"uid", UidOfRoom(room)}, {"target_uid", UidOfRoom(peer_room_)}});
  AdminOk("/admin/lists/follows", {{"uid", UidOfRoom(peer_room_)}, {"target_uid", UidOfRoom(room)}});
  std::unique_ptr<orvelle_test::ProgramProcess> program;
  ASSERT_NO_FATAL_FAILURE(StartLiveWithColiveWindow(kWindowWidth, kWindowHeight, &program));

  // Refused because of the network: said with the reason.
  int invite = InvitePeer(*program, 0);
  ASSERT_GT(invite, 0);
  AdminOk(RoomPath(peer_room_), {{"action", "refuse"}, {"invite_id", invite}, {"type", 3}});
  EXPECT_TRUE(WaitLogged(*program, "Co-streaming invitation ended: 对方拒绝了你的邀请 理由：网络不太好"))
      << home_.ReadLog();
  std::this_thread::sleep_for(milliseconds(500));
  Screenshot("colive_feedback_refused.png");

  // The peer's toast ran out: no answer, which is no refusal.
  invite = InvitePeer(*program, 1);
  ASSERT_GT(invite, 0);
  AdminOk(RoomPath(peer_room_), {{"action", "refuse"}, {"invite_id", invite}, {"type", 5}});
  EXPECT_TRUE(WaitLogged(*program, "Co-streaming invitation ended: 对方暂时无法接受邀请")) << home_.ReadLog();
  EXPECT_EQ(LogCount("Co-streaming invitation ended: 对方拒绝了你的邀请"), 1) << home_.ReadLog();
  Screenshot("colive_feedback_unanswered.png");

  // Accepted; in the last seconds of the punishment the streamer asks for
  // another round and is told that the peer must agree.
  invite = InvitePeer(*program, 2);
  ASSERT_GT(invite, 0);
  AdminOk(RoomPath(peer_room_), {{"action", "accept"}, {"invite_id", invite}});
  int pk = 0;
  ASSERT_TRUE(orvelle_test::WaitFor(
      [&] { return (pk = AdminOk(RoomPath(room), {{"action", "state"}})["pk_id"].get<int>()) != 0; }, seconds(15)));
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming UI state 10")) << home_.ReadLog();
  const std::string pk_path = "/admin/pk/" + std::to_string(pk);
  AdminOk(pk_path + "/advance");  // PK_PRE
  AdminOk(pk_path + "/advance");  // PK_START
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming UI state 13")) << home_.ReadLog();
  AdminOk(pk_path + "/advance");  // PK_END: 14 s of punishment
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming box 2 button 0 at ", seconds(30))) << home_.ReadLog();
  std::this_thread::sleep_for(milliseconds(500));
  Click(LoggedPoint("Co-streaming box 2 button 0 at "));
  EXPECT_TRUE(WaitLogged(*program, "Co-streaming UI state 24")) << home_.ReadLog();
  EXPECT_TRUE(WaitLogged(*program, "Co-streaming notice shown: 已申请再来一局，等待对方同意")) << home_.ReadLog();
  Screenshot("colive_feedback_encore_waiting.png");

  // The peer agrees: the new round ends with the question again.
  AdminOk(RoomPath(peer_room_), {{"action", "encore"}});
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming UI state 28")) << home_.ReadLog();
  int next_pk = 0;
  ASSERT_TRUE(orvelle_test::WaitFor(
      [&] {
        next_pk = AdminOk(RoomPath(room), {{"action", "state"}})["pk_id"].get<int>();
        return next_pk != 0 && next_pk != pk;
      },
      seconds(15)));
  const std::string next_path = "/admin/pk/" + std::to_string(next_pk);
  AdminOk(next_path + "/advance");  // PK_PRE
  AdminOk(next_path + "/advance");  // PK_START
  ASSERT_TRUE(WaitLogCount("Co-streaming UI state 13", 2)) << home_.ReadLog();
  AdminOk(next_path + "/advance");  // PK_END
  ASSERT_TRUE(WaitLogCount("Co-streaming box 2 button 0 at ", 2, seconds(30))) << home_.ReadLog();
  AdminOk(next_path + "/advance");  // PK_MIC_END 1000: finished without another round
  EXPECT_TRUE(WaitLogged(*program, "Co-streaming ended; desktop audio restored")) << home_.ReadLog();
}

}  // namespace
