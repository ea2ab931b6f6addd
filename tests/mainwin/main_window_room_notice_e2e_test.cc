// The room's notices in the real program: a warning and a cut-off the site
// pushes to the streamer's own room show the notice box over the main
// window with the site's text (the cut-off without a reason with the
// program's own), and its button closes it; a cut-off naming another room
// shows nothing.

#include <gtest/gtest.h>
#include <signal.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/desktop_tools.h"
#include "tests/support/program_test.h"

namespace {

using orvelle_test::Logged;
using orvelle_test::ProgramProcess;
using orvelle_test::WaitFor;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kMainWidth = 1280;
constexpr int kMainHeight = 860;

using Rect = orvelle_test::ScreenWindow;

class MainWindowRoomNoticeTest : public orvelle_test::ProgramTest {
 protected:
  MainWindowRoomNoticeTest() : ProgramTest({.comment_overlay = false}) {}

  orvelle_test::DesktopTools tools() const { return orvelle_test::DesktopTools(ArtifactsDir()); }

  // The program's visible windows big enough to be a box (not the frames'
  // shadows), and the smallest that is new since |before|.
  std::vector<Rect> Windows(const ProgramProcess& program) {
    return tools().VisibleWindows({"--pid", std::to_string(program.pid())}, 100, 60);
  }
  std::optional<Rect> NewWindow(const ProgramProcess& program, const std::vector<Rect>& before) {
    return orvelle_test::DesktopTools::SmallestNewWindow(Windows(program), before);
  }

  // Pushes |command| to the demo room until a comment connection of the
  // program takes it (the program connects once the room is known).
  void PushUntilDelivered(const std::string& path, const nlohmann::json& command) {
    bool delivered = false;
    for (int i = 0; i < 60 && !delivered; ++i) {
      const auto reply = site_.Admin("POST", path, command);
      ASSERT_EQ(reply.code(), 0) << reply.body;
      delivered = reply.data().value("delivered", 0) >= 1;
      if (!delivered)
        std::this_thread::sleep_for(milliseconds(500));
    }
    ASSERT_TRUE(delivered) << "the program never listened to its room";
  }

  std::string RoomPath(int64_t room) const { return "/admin/rooms/" + std::to_string(room) + "/command"; }
  std::string CutOffPath() const { return "/admin/pk/rooms/" + std::to_string(site_.demo_room_id()) + "/cut-off"; }

  // Waits for the notice with |text| over the main window, keeps a
  // screenshot and closes it with its button (centred, 24 px above the
  // bottom edge, 30 px high).
  void ExpectNoticeClosedByItsButton(const ProgramProcess& program, const std::vector<Rect>& before,
                                     const std::string& text, const std::string& shot) {
    EXPECT_TRUE(WaitLogged(program, "Room notice shown: " + text)) << home_.ReadLog();
    std::optional<Rect> box;
    ASSERT_TRUE(WaitFor([&] { return (box = NewWindow(program, before)).has_value(); }, seconds(20)))
        << "no notice box for " << text;
    const int centre_x = box->x + box->width / 2;
    const int centre_y = box->y + box->height / 2;
    EXPECT_TRUE(centre_x > 0 && centre_x < kMainWidth && centre_y > 0 && centre_y < kMainHeight)
        << "the box stands over the main window: " << box->x << "," << box->y;
    EXPECT_LT(box->width, kMainWidth / 2);
    std::this_thread::sleep_for(seconds(1));
    tools().Screenshot(shot);
    for (int i = 0; i < 3 && NewWindow(program, before).has_value(); ++i) {
      tools().Click(centre_x, box->y + box->height - 24 - 15);
      std::this_thread::sleep_for(seconds(1));
    }
    EXPECT_FALSE(NewWindow(program, before).has_value()) << "the button closes the box";
  }
};

TEST_F(MainWindowRoomNoticeTest, OwnRoomWarningsAndCutOffsShowTheNotice) {
  PlaceMainWindow(kMainWidth, kMainHeight);
  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(90))) << home_.ReadLog();
  ASSERT_TRUE(WaitFor([&] { return !Windows(*program).empty(); }, seconds(20))) << "no main window";
  std::this_thread::sleep_for(seconds(2));
  const std::vector<Rect> before = Windows(*program);
  const int64_t room = site_.demo_room_id();

  // Another room's cut-off reaches this room's connection but is not ours.
  ASSERT_NO_FATAL_FAILURE(
      PushUntilDelivered(RoomPath(room), {{"cmd", "CUT_OFF"}, {"msg", "别的房间被切断"}, {"roomid", room + 1}}));
  ASSERT_NO_FATAL_FAILURE(
      PushUntilDelivered(RoomPath(room), {{"cmd", "WARNING"}, {"msg", "请调整直播内容"}, {"roomid", room}}));
  ASSERT_NO_FATAL_FAILURE(ExpectNoticeClosedByItsButton(*program, before, "请调整直播内容", "room_notice_warning.png"));
  EXPECT_FALSE(Logged(home_.ReadLog(), program->pid(), "Room notice shown: 别的房间被切断"))
      << "another room's cut-off showed a notice";

  ASSERT_NO_FATAL_FAILURE(PushUntilDelivered(CutOffPath(), {{"msg", "直播内容违规"}}));
  ASSERT_NO_FATAL_FAILURE(ExpectNoticeClosedByItsButton(*program, before, "直播内容违规", "room_notice_cut_off.png"));

  // Without the site's reason the program says why itself.
  ASSERT_NO_FATAL_FAILURE(PushUntilDelivered(CutOffPath(), {{"msg", ""}}));
  ASSERT_NO_FATAL_FAILURE(ExpectNoticeClosedByItsButton(*program, before, "直播被切断", "room_notice_no_reason.png"));

  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
}

}  // namespace
