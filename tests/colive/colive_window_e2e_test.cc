// The co-streaming window in the real program against the local site, whose
// scripted peer room plays the other host: the toolbar's co-streaming button
// opens the window; the peer's invitation shows the toast in the bottom-right
// corner; accepting it there links the two rooms and brings the window up
// for the accepted invitation; the peer escaping counts 3-2-1 down and
// closes the window; quitting while live with the window open ends cleanly.
// The crop window's frame drags across half the own picture, which shows
// through it while the half it cuts away is darkened, and the window closes
// on Escape and when it loses activation.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>

#include "tests/colive/colive_peer_fixture.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/log_reading.h"
#include "tests/support/private_display.h"
#include "tests/support/screen_image.h"
#include "tests/support/switched_compositor.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class ColiveWindowProgramTest : public orvelle_test::ColivePeerTest {
 protected:
  ColiveWindowProgramTest() : ColivePeerTest({.ingest = true}) {}
};

TEST_F(ColiveWindowProgramTest, ToolbarOpensTheWindowAToastAcceptLinksAndThePeersEscapeClosesIt) {
  const int64_t room = site_.demo_room_id();
  const int64_t peer_room = SetUpPeer("colive-window", "邀请主播");
  ASSERT_NE(peer_room, 0);

  // Live, as co-streaming needs: the toolbar's button executes the command
  // that opens the window.
  std::unique_ptr<orvelle_test::ProgramProcess> program;
  ASSERT_NO_FATAL_FAILURE(StartLiveWithColiveWindow(kWindowWidth, kWindowHeight, &program));
  std::this_thread::sleep_for(milliseconds(300));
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
  ASSERT_EQ(site_.Admin("POST", RoomPath(peer_room), {{"action", "escape"}}).code(), 0) << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming UI state 17")) << home_.ReadLog();
  EXPECT_TRUE(WaitLogged(*program, "Co-streaming window closed", seconds(15))) << home_.ReadLog();
}

// Quitting while live with the co-streaming window open: the program stops
// its presenters before the main window goes and ends cleanly.
class ColiveQuitProgramTest : public orvelle_test::ColivePeerTest {
 protected:
  ColiveQuitProgramTest() : ColivePeerTest({.ingest = true}) {}
};

TEST_F(ColiveQuitProgramTest, QuittingWhileLiveWithTheWindowOpenEndsCleanly) {
  std::unique_ptr<orvelle_test::ProgramProcess> program;
  ASSERT_NO_FATAL_FAILURE(StartLiveWithColiveWindow(kWindowWidth, kWindowHeight, &program));
  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
  const std::string log = home_.ReadLog();
  EXPECT_TRUE(orvelle_test::Logged(log, program->pid(), "Main window closed; shutting the application object down"))
      << log;
}

// The crop window's last logged picture and frame: sizes, the picture's
// screen origin and the frame's place in the picture.
struct CropPlace {
  int picture_w = -1, picture_h = -1, picture_x = -1, picture_y = -1;
  int frame_w = -1, frame_h = -1, frame_x = -1, frame_y = -1;
};

CropPlace LastCropPlace(const std::string& log) {
  const std::regex pattern(
      "Co-streaming crop picture (\\d+)x(\\d+) at (-?\\d+),(-?\\d+), frame (\\d+)x(\\d+) at (-?\\d+),(-?\\d+)");
  CropPlace place;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), pattern); it != std::sregex_iterator(); ++it) {
    int* fields[] = {&place.picture_w, &place.picture_h, &place.picture_x, &place.picture_y,
                     &place.frame_w,   &place.frame_h,   &place.frame_x,   &place.frame_y};
    for (int i = 0; i < 8; ++i)
      *fields[i] = std::stoi((*it)[i + 1]);
  }
  return place;
}

bool NearColour(uint32_t rgb, uint32_t expected) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((rgb >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 12)
      return false;
  }
  return true;
}

class ColiveCropProgramTest : public ColiveWindowProgramTest {
 protected:
  // Presses at |from|, drags by |dx| in two moves and lets go.
  void Drag(Point from, int dx) {
    EXPECT_EQ(Run({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(from.x), std::to_string(from.y),
                   "mousedown", "1", "mousemove", "--sync", std::to_string(from.x + dx / 2), std::to_string(from.y),
                   "mousemove", "--sync", std::to_string(from.x + dx), std::to_string(from.y), "mouseup", "1"}),
              0);
  }
  // Clicks the co-streaming window's crop button until the crop window
  // logs its frame.
  bool OpenCropWindow() {
    const int shown = LogCount("Co-streaming crop frame at ");
    const Point button = LoggedPoint("Co-streaming crop button at ");
    for (int attempt = 0; attempt < 3; ++attempt) {
      Run({"/usr/bin/xdotool", "mousemove", std::to_string(button.x), std::to_string(button.y), "sleep", "0.3",
           "click", "1"});
      if (WaitLogCount("Co-streaming crop frame at ", shown + 1, seconds(10)))
        return true;
    }
    return false;
  }
  // Starts the program, opens the co-streaming window and from it the crop
  // window; the screen is kept as |shot|.
  void StartToCropWindow(std::unique_ptr<orvelle_test::ProgramProcess>* program, const std::string& shot) {
    if (!prepared_) {
      ASSERT_NO_FATAL_FAILURE(PrepareLiveProfile(kWindowWidth, kWindowHeight, kBackdropAbgr));
      prepared_ = true;
    }
    *program = StartProgram();
    ASSERT_TRUE(WaitLogged(**program, "Main message loop running", seconds(60))) << home_.ReadLog();
    ASSERT_TRUE(WaitLogged(**program, "Co-streaming entrance shown at ")) << home_.ReadLog();
    ASSERT_TRUE(WaitLogged(**program, "Co-streaming UI state 2")) << home_.ReadLog();
    ASSERT_TRUE(OpenColiveWindow()) << home_.ReadLog();
    ASSERT_TRUE(OpenCropWindow()) << home_.ReadLog();
    std::this_thread::sleep_for(milliseconds(500));
    Screenshot(shot);
  }
  // Drags the frame past the picture's left edge, where it stops at 0,
  // then past its middle, where it stops at 480 again.
  void DragToBothEnds(const CropPlace& start) {
    const int past = start.picture_w / 2 + 10;
    const std::string cut = "Co-streaming picture cut at selected_x ";
    // Opening the window applied the first crop (480) already.
    const int right_cuts = LogCount(cut + "480");
    const int left_cuts = LogCount(cut + "0");
    Drag(LoggedPoint("Co-streaming crop frame at "), -past);
    ASSERT_TRUE(WaitLogCount(cut + "0", left_cuts + 1)) << home_.ReadLog();
    EXPECT_EQ(LastCropPlace(home_.ReadLog()).frame_x, 0);
    Drag(LoggedPoint("Co-streaming crop frame at "), past);
    ASSERT_TRUE(WaitLogCount(cut + "480", right_cuts + 1)) << home_.ReadLog();
    EXPECT_EQ(LastCropPlace(home_.ReadLog()).frame_x, start.picture_w / 2);
  }
  // Waits until the frame's centre shows the picture as it is and the
  // picture's left half, cut away while the frame stands right, the
  // picture darkened; the screen is kept as |shot|.
  void ExpectPictureCutAway(const CropPlace& start, const std::string& shot) {
    const Point frame = LoggedPoint("Co-streaming crop frame at ");
    const Point cut_away{start.picture_x + start.picture_w / 4, frame.y};
    orvelle_test::ScreenImage screen;
    // The engine draws its first frames of the picture a little later.
    const bool shown = orvelle_test::WaitFor(
        [&] {
          return screen.Capture() && NearColour(screen.At(frame.x, frame.y), kBackdropRgb) &&
                 NearColour(screen.At(cut_away.x, cut_away.y), kCutAwayRgb);
        },
        seconds(10));
    Screenshot(shot);
    EXPECT_TRUE(shown) << std::hex << "0x" << screen.At(frame.x, frame.y) << " at the frame's centre, 0x"
                       << screen.At(cut_away.x, cut_away.y) << " where the picture is cut away";
  }
  // The own picture is one plain colour, the backdrop's, seen as 0xRRGGBB
  // on the screen.
  static constexpr uint32_t kBackdropAbgr = 0xFF604020;
  static constexpr uint32_t kBackdropRgb = 0x204060;
  // The backdrop where the frame cuts it away: half of it over a
  // near-black, as a compositor blends the frame window's darkening. Not
  // near-black itself, and not the picture as it is.
  static constexpr uint32_t kCutAwayRgb = 0x152535;

 private:
  bool prepared_ = false;
};

TEST_F(ColiveCropProgramTest, TheFrameDragsAcrossHalfTheCanvasPictureAndTheWindowClosesOnEscapeAndDeactivation) {
  std::unique_ptr<orvelle_test::ProgramProcess> program;
  ASSERT_NO_FATAL_FAILURE(StartToCropWindow(&program, "colive_crop_window.png"));

  // Half of the picture wide, as high as it, the picture at the canvas's
  // 1280 x 720 and not the 1280 x 800 screen's shape; the right half first.
  const CropPlace start = LastCropPlace(home_.ReadLog());
  ASSERT_GT(start.picture_w, 0) << home_.ReadLog();
  EXPECT_NEAR(start.picture_w * 720.0 / 1280.0, start.picture_h, 1.0);
  EXPECT_EQ(start.frame_w, start.picture_w / 2);
  EXPECT_EQ(start.frame_h, start.picture_h);
  EXPECT_EQ(start.frame_x, start.picture_w / 2);
  EXPECT_EQ(start.frame_y, 0);
  ExpectPictureCutAway(start, "colive_crop_cut_away.png");

  // Past the left edge the frame stops at the picture's left edge; past
  // the right, at its middle.
  ASSERT_NO_FATAL_FAILURE(DragToBothEnds(start));

  EXPECT_EQ(Run({"/usr/bin/xdotool", "key", "Escape"}), 0);
  ASSERT_TRUE(WaitLogged(*program, "Co-streaming crop window closed on Escape")) << home_.ReadLog();

  // Opened again, it starts where the last drag left the frame. A click
  // on the co-streaming window's title bar, which takes the focus as a
  // window manager would give it, closes it.
  ASSERT_TRUE(OpenCropWindow()) << home_.ReadLog();
  EXPECT_EQ(LastCropPlace(home_.ReadLog()).frame_x, start.picture_w / 2);
  std::this_thread::sleep_for(milliseconds(500));
  const Point window = LoggedPoint("Co-streaming window shown at ");
  EXPECT_EQ(Run({"/usr/bin/xdotool", "mousemove", std::to_string(window.x + 100), std::to_string(window.y + 12),
                 "sleep", "0.3", "click", "1"}),
            0);
  ASSERT_EQ(Run({"/usr/bin/xdotool", "getmouselocation", "--shell"}), 0);
  // The tools' output file gathers every run's: the window is the last
  // one named.
  const std::string location = orvelle_test::ReadFile(artifacts_ / "colive_cmd.out");
  const std::regex window_line("WINDOW=(\\d+)");
  std::string under;
  for (auto it = std::sregex_iterator(location.begin(), location.end(), window_line); it != std::sregex_iterator(); ++it)
    under = (*it)[1].str();
  ASSERT_FALSE(under.empty()) << location;
  EXPECT_TRUE(orvelle_test::GiveKeyboard(std::stoul(under)));
  EXPECT_TRUE(WaitLogged(*program, "Co-streaming crop window closed on deactivation")) << home_.ReadLog();
}

// Under a click-to-focus window manager the picture's frame is a part of
// the crop window it takes no activation from: a press on it does not
// close the window, and the frame drags from one end to the other.
TEST_F(ColiveCropProgramTest, UnderAWindowManagerTheFrameDragsWithoutClosingTheWindow) {
  orvelle_test::PrivateDisplay display(home_.root() / "desktop", {.desktop = orvelle_test::Desktop::kWindowManager});
  ASSERT_TRUE(display.ok()) << "no window manager";
  std::unique_ptr<orvelle_test::ProgramProcess> program;
  ASSERT_NO_FATAL_FAILURE(StartToCropWindow(&program, "colive_crop_window_wm.png"));
  const CropPlace start = LastCropPlace(home_.ReadLog());
  ASSERT_GT(start.picture_w, 0) << home_.ReadLog();
  ASSERT_NO_FATAL_FAILURE(DragToBothEnds(start));
  EXPECT_EQ(LogCount("Co-streaming crop window closed"), 0) << home_.ReadLog();
}

// Without a compositor nothing blends the frame's window with the picture
// beneath it: the picture has to show inside the frame as it is, on a bare
// display and under a window manager alike, and the part cut away the
// picture darkened, as with a compositor, not a near-black box. The frame
// still drags from one end to the other.
TEST_F(ColiveCropProgramTest, WithoutACompositorThePictureShowsInsideTheFrame) {
  for (const auto desktop : {orvelle_test::Desktop::kBare, orvelle_test::Desktop::kWindowManager}) {
    const std::string name = desktop == orvelle_test::Desktop::kBare ? "bare" : "wm";
    SCOPED_TRACE(name);
    orvelle_test::PrivateDisplay display(home_.root() / ("desktop-" + name), {.desktop = desktop});
    ASSERT_TRUE(display.ok()) << name;
    std::unique_ptr<orvelle_test::ProgramProcess> program;
    ASSERT_NO_FATAL_FAILURE(StartToCropWindow(&program, "colive_crop_picture_" + name + ".png"));
    const CropPlace start = LastCropPlace(home_.ReadLog());
    ASSERT_GT(start.picture_w, 0) << home_.ReadLog();
    ExpectPictureCutAway(start, "colive_crop_cut_away_" + name + ".png");
    ASSERT_NO_FATAL_FAILURE(DragToBothEnds(start));
    ExpectPictureCutAway(start, "colive_crop_cut_away_" + name + "_dragged.png");
    EXPECT_EQ(LogCount("Co-streaming crop window closed"), 0) << home_.ReadLog();
    program->Signal(SIGTERM);
    program->Wait(seconds(30));
  }
}

// A compositor starting or stopping while the window is open: the half cut
// away stays darkened once, by the frame's window while the screen is
// composited and by the picture itself while it is not, and the frame
// still drags.
TEST_F(ColiveCropProgramTest, TheCutAwayHalfStaysDarkenedAsTheCompositorStartsAndStops) {
  const std::filesystem::path dir = home_.root() / "desktop-switched";
  orvelle_test::PrivateDisplay display(dir, {.desktop = orvelle_test::Desktop::kWindowManager});
  ASSERT_TRUE(display.ok()) << "no window manager";
  orvelle_test::SwitchedCompositor compositor(dir);
  std::unique_ptr<orvelle_test::ProgramProcess> program;
  ASSERT_NO_FATAL_FAILURE(StartToCropWindow(&program, "colive_crop_switched.png"));
  const CropPlace start = LastCropPlace(home_.ReadLog());
  ASSERT_GT(start.picture_w, 0) << home_.ReadLog();
  ExpectPictureCutAway(start, "colive_crop_switched_bare.png");
  ASSERT_TRUE(compositor.Start());
  ExpectPictureCutAway(start, "colive_crop_switched_composited.png");
  ASSERT_TRUE(compositor.Stop());
  ExpectPictureCutAway(start, "colive_crop_switched_stopped.png");
  ASSERT_NO_FATAL_FAILURE(DragToBothEnds(start));
  EXPECT_EQ(LogCount("Co-streaming crop window closed"), 0) << home_.ReadLog();
  program->Signal(SIGTERM);
  program->Wait(seconds(30));
}

}  // namespace
