// A PK battle in the real program against the local site and RTMP ingest.
// The site has put the room into matching before it goes live, so the live
// room opens as a battle room: the program follows the matching in its
// matching window, shows the score bar over the preview once the opponent
// is found, follows the site's gifts, kill mode and freeze, lets clicks
// through the bar except over the avatars, and takes the bar away at the
// end. Then the toolbar's battle entrance: the sign-up bubble while the room
// has not signed up, the battle panel once it has, whose match button starts
// a second battle that settles with rewards, contributors and a lottery.
// The battle clock is frozen and moved by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/private_display.h"
#include "tests/support/program_test.h"

// Last: X11's macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using orvelle_test::WaitFor;
using std::chrono::seconds;

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 780;
constexpr int kStatusBarHeight = 30;
constexpr int kLiveButtonX = kWindowWidth - 21 - 50;
constexpr int kLiveButtonY = kWindowHeight - kStatusBarHeight - 12 - 20;
// Inside the overlay: the avatars' middles (the bar's layout: result
// animations 106 px on each side, avatars 48 px on the ends of the 320-px
// bar, their tops 30 px under the overlay's top).
constexpr int kSelfAvatarX = 106 + 8 + 24;
constexpr int kRemoteAvatarX = 106 + 328 + 24;
constexpr int kAvatarY = 30 + 24;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

int RunCommand(const std::vector<std::string>& argv, const fs::path& dir, std::string* output = nullptr) {
  orvelle_test::ChildProcess process;
  const fs::path out = dir / "melee_cmd.out";
  fs::remove(out);
  if (!process.Start(argv, {}, out.string(), (dir / "melee_cmd.err").string()))
    return -1;
  const auto deadline = std::chrono::steady_clock::now() + seconds(30);
  while (process.IsRunning() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int status = process.Stop();
  if (output)
    *output = ReadFile(out);
  return status;
}

// The rectangles of |window|'s input shape, as the X server holds them.
std::vector<std::array<int, 4>> InputShape(unsigned long window) {
  std::vector<std::array<int, 4>> rects;
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return rects;
  int count = 0, ordering = 0;
  XRectangle* shape = XShapeGetRectangles(display, window, ShapeInput, &count, &ordering);
  for (int i = 0; i < count; ++i)
    rects.push_back({shape[i].x, shape[i].y, shape[i].width, shape[i].height});
  if (shape)
    XFree(shape);
  XCloseDisplay(display);
  return rects;
}

// Whether |window| has a bounding shape, and whether that holds the point
// |x|, |y| of the window.
bool IsShaped(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  int bounding = 0, clip = 0, x = 0, y = 0, cx = 0, cy = 0;
  unsigned w = 0, h = 0, cw = 0, ch = 0;
  XShapeQueryExtents(display, window, &bounding, &x, &y, &w, &h, &clip, &cx, &cy, &cw, &ch);
  XCloseDisplay(display);
  return bounding;
}

bool ShapeHolds(unsigned long window, int x, int y) {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  int count = 0, ordering = 0;
  XRectangle* shape = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
  bool holds = false;
  for (int i = 0; i < count; ++i)
    holds |= x >= shape[i].x && x < shape[i].x + shape[i].width && y >= shape[i].y && y < shape[i].y + shape[i].height;
  if (shape)
    XFree(shape);
  XCloseDisplay(display);
  return holds;
}

// White text on the screen over |box| (root x, y, width, height): the white
// pixels, those of them with a dark pixel two pixels to a side (glyphs
// standing out from what lies behind), and all pixels.
struct TextPixels {
  int white = 0;
  int on_dark = 0;
  int all = 0;
};

TextPixels CountTextPixels(const std::array<int, 4>& box) {
  TextPixels count;
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return count;
  XImage* image = XGetImage(display, DefaultRootWindow(display), box[0], box[1], box[2], box[3], AllPlanes, ZPixmap);
  XCloseDisplay(display);
  if (!image)
    return count;
  auto pixel = [&](int x, int y) {
    return static_cast<uint32_t>(XGetPixel(image, std::clamp(x, 0, box[2] - 1), std::clamp(y, 0, box[3] - 1)));
  };
  auto white = [](uint32_t rgb) { return (rgb & 0xE0E0E0) == 0xE0E0E0; };
  auto dark = [](uint32_t rgb) { return ((rgb >> 16) & 0xFF) < 0x80 && ((rgb >> 8) & 0xFF) < 0x80 && (rgb & 0xFF) < 0x80; };
  for (int y = 0; y < box[3]; ++y) {
    for (int x = 0; x < box[2]; ++x) {
      ++count.all;
      if (!white(pixel(x, y)))
        continue;
      ++count.white;
      count.on_dark += dark(pixel(x - 2, y)) || dark(pixel(x + 2, y)) || dark(pixel(x, y - 2)) || dark(pixel(x, y + 2));
    }
  }
  XDestroyImage(image);
  return count;
}

class MeleeProgramTest : public orvelle_test::ProgramTest {
 protected:
  // The battle is told over the preview, whatever the canvas's size.
  MeleeProgramTest() : ProgramTest(WithSmallCanvas({.ingest = true})) {}

  json Battle(const std::string& action, const json& body = json::object()) {
    auto reply = site_.Admin("POST", "/admin/battle/" + std::to_string(pk_) + (action.empty() ? "" : "/" + action), body);
    EXPECT_EQ(reply.code(), 0) << action << ": " << reply.body;
    return reply.data();
  }

  fs::path Screenshot(const std::string& name) {
    const fs::path path = artifacts_ / name;
    EXPECT_EQ(RunCommand({"/usr/bin/import", "-window", "root", path.string()}, artifacts_), 0);
    return path;
  }

  // The last point logged after |prefix| as "x,y".
  std::array<int, 2> LoggedPoint(const std::string& prefix) {
    const std::string log = home_.ReadLog();
    const std::regex pattern(prefix + "(-?\\d+),(-?\\d+)");
    std::array<int, 2> point = {-1, -1};
    for (auto it = std::sregex_iterator(log.begin(), log.end(), pattern); it != std::sregex_iterator(); ++it)
      point = {std::stoi((*it)[1]), std::stoi((*it)[2])};
    return point;
  }

  // Waits until |text| is in the log |times| times.
  bool WaitLoggedTimes(const std::string& text, int times) {
    return WaitFor(
        [&] {
          const std::string log = home_.ReadLog();
          int found = 0;
          for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++found;
          return found >= times;
        },
        seconds(20));
  }

  void Key(const std::string& key) {
    EXPECT_EQ(RunCommand({"/usr/bin/xdotool", "key", key}, artifacts_), 0);
  }

  // Waits until the program shows |count| windows.
  bool WaitWindowCount(pid_t pid, size_t count) {
    return WaitFor([&] { return orvelle_test::VisibleProgramWindows(pid).size() == count; }, seconds(15));
  }

  void Click(int x, int y) {
    EXPECT_EQ(RunCommand({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click",
                          "1"},
                         artifacts_),
              0);
  }

  std::array<int, 4> GeometryOf(unsigned long window) {
    std::string out;
    RunCommand({"/usr/bin/xdotool", "getwindowgeometry", "--shell", std::to_string(window)}, artifacts_, &out);
    std::array<int, 4> g = {};
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos)
        continue;
      const std::string key = line.substr(0, eq);
      const int value = std::atoi(line.c_str() + eq + 1);
      if (key == "X") g[0] = value;
      if (key == "Y") g[1] = value;
      if (key == "WIDTH") g[2] = value;
      if (key == "HEIGHT") g[3] = value;
    }
    return g;
  }

  // The program window that opened since |before|.
  unsigned long NewWindow(pid_t pid, const std::vector<unsigned long>& before) {
    unsigned long found = 0;
    WaitFor(
        [&] {
          for (unsigned long window : orvelle_test::VisibleProgramWindows(pid)) {
            if (std::find(before.begin(), before.end(), window) == before.end())
              found = window;
          }
          return found != 0;
        },
        seconds(15));
    return found;
  }

  int CountEvents(int id, const std::string& text) {
    int count = 0;
    WaitFor(
        [&] {
          count = 0;
          const auto events = site_.Admin("GET", "/admin/events?event_id=" + std::to_string(id));
          for (const json& event : events.data()["events"])
            count += event["text"] == text;
          return count > 0;
        },
        seconds(10));
    return count;
  }

  // The room goes live into the battle the site is matching: the program
  // shows its matching window. |chooser| gets the area chooser's window.
  void GoLiveIntoMatching(std::unique_ptr<orvelle_test::ProgramProcess>* program, unsigned long* chooser) {
    ASSERT_NO_FATAL_FAILURE(PrepareLiveProfile(kWindowWidth, kWindowHeight));
    const std::string room = std::to_string(site_.demo_room_id());
    ASSERT_EQ(site_.Admin("POST", "/admin/battle/clock", {{"now", static_cast<int64_t>(time(nullptr))}}).code(), 0);
    auto matching = site_.Admin("POST", "/admin/battle/rooms/" + room + "/match");
    ASSERT_EQ(matching.code(), 0) << matching.body;
    pk_ = matching.data()["pk_id"];

    *program = StartProgram();
    ASSERT_TRUE(WaitLogged(**program, "Main message loop running", seconds(60))) << home_.ReadLog();
    ASSERT_TRUE(WaitFor([&] { return !orvelle_test::VisibleProgramWindows((*program)->pid()).empty(); },
                        seconds(10)));
    // Going live: the stale room information opens the area chooser first;
    // an area found by its initials and confirmed starts the broadcast.
    std::this_thread::sleep_for(seconds(2));
    ASSERT_NO_FATAL_FAILURE(GoLiveThroughAreaChooser(**program, kLiveButtonX, kLiveButtonY, "melee", chooser));
    ASSERT_TRUE(WaitLogged(**program, "## MELEE ## OnLiveRoomOpened ls: 0 room_type: 6", seconds(40)))
        << home_.ReadLog();
    // The heartbeat finds the site matching: the matching window counts up.
    ASSERT_TRUE(WaitLogged(**program, "## MELEE-INFO ## GOTO_MATCHING")) << home_.ReadLog();
    ASSERT_TRUE(WaitLogged(**program, "## MELEE ## Matching window shown")) << home_.ReadLog();
  }

  // The opponent is found: the matching window closes, the score bar comes
  // up and the first gifts move its split and name the best assist. |bar|
  // gets the bar's window.
  void FindOpponentAndScore(const orvelle_test::ProgramProcess& program, unsigned long chooser, unsigned long* bar) {
    const std::vector<unsigned long> before_bar = orvelle_test::VisibleProgramWindows(program.pid());
    Battle("advance");
    ASSERT_TRUE(WaitLogged(program, "## MELEE ## Matching window closing!!! status: 5")) << home_.ReadLog();
    ASSERT_TRUE(WaitLogged(program, "## MELEE ## Score bar over the preview: 1 status: 5")) << home_.ReadLog();
    Battle("advance");
    ASSERT_TRUE(WaitLogged(program, "## MELEE ## OnPKing ls: 3")) << home_.ReadLog();
    Battle("gift", {{"side", "self"}, {"votes", 30}, {"uname", "助攻王"}});
    Battle("gift", {{"side", "opponent"}, {"votes", 10}, {"uname", "对面粉丝"}});
    ASSERT_TRUE(WaitLogged(program, "## MELEE ## OnProgressing ls: 4 self: 30 remote: 10")) << home_.ReadLog();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    *bar = 0;
    for (unsigned long window : orvelle_test::VisibleProgramWindows(program.pid())) {
      if (std::find(before_bar.begin(), before_bar.end(), window) == before_bar.end() && window != chooser)
        *bar = window;
    }
    ASSERT_NE(*bar, 0u) << "no score bar window";
  }

  // The bar's white texts (the time, the caption, the best assist) stand
  // on the dark backdrop of the preview, with no white sheet under them.
  void ExpectScoreBarTextsReadable(unsigned long bar, const std::string& shot) {
    // The bar's parts move to their new places first.
    std::this_thread::sleep_for(seconds(1));
    const TextPixels text = CountTextPixels(GeometryOf(bar));
    Screenshot(shot);
    EXPECT_GT(text.on_dark, 150) << "white text on the preview: " << text.white << " white pixels of " << text.all;
    EXPECT_LT(text.white * 10, text.all) << "a white sheet over the preview: " << text.white << " of " << text.all;
  }

  const fs::path artifacts_ = ArtifactsDir();
  int pk_ = 0;
};

TEST_F(MeleeProgramTest, ABattleRunsFromMatchingThroughKillModeAndFreezeToItsEnd) {
  // The walk checks the windows cut to what they paint, which only a
  // desktop without a compositor shows: under a compositing desktop it runs
  // on a display with the window manager alone.
  std::unique_ptr<orvelle_test::PrivateDisplay> display;
  if (orvelle_test::TestDesktop() == orvelle_test::Desktop::kCompositing) {
    display = std::make_unique<orvelle_test::PrivateDisplay>(
        home_.root() / "display", orvelle_test::PrivateDisplay::Options{.desktop = orvelle_test::Desktop::kWindowManager});
    ASSERT_TRUE(display->ok()) << "no display with a window manager";
  }
  std::unique_ptr<orvelle_test::ProgramProcess> program;
  unsigned long chooser = 0;
  ASSERT_NO_FATAL_FAILURE(GoLiveIntoMatching(&program, &chooser));
  const std::string room = std::to_string(site_.demo_room_id());
  const int64_t opponent_uid = Battle("")["opponent_uid"];
  std::this_thread::sleep_for(seconds(2));
  Screenshot("melee_matching.png");
  // No compositor: the matching window is cut to what it paints, so no
  // blank strip shows beside the buttons that overhang its bottom edge.
  unsigned long matching = 0;
  for (unsigned long window : orvelle_test::VisibleProgramWindows(program->pid())) {
    const std::array<int, 4> box = GeometryOf(window);
    if (window != chooser && box[2] >= 360 && box[2] < 420 && IsShaped(window))
      matching = window;
  }
  ASSERT_NE(matching, 0u) << "no shaped matching window";
  const std::array<int, 4> matching_box = GeometryOf(matching);
  EXPECT_TRUE(ShapeHolds(matching, matching_box[2] / 2, matching_box[3] / 3));
  EXPECT_FALSE(ShapeHolds(matching, 2, matching_box[3] - 2)) << "the blank corner under the buttons";

  unsigned long bar = 0;
  ASSERT_NO_FATAL_FAILURE(FindOpponentAndScore(*program, chooser, &bar));
  ExpectScoreBarTextsReadable(bar, "melee_scores.png");
  Battle("kill", {{"on", true}});
  ASSERT_TRUE(WaitLogged(*program, "pk_status: 301")) << home_.ReadLog();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Screenshot("melee_kill_mode.png");

  // Only the avatars take the pointer: the bar's window is shaped to them.
  const std::array<int, 4> overlay = GeometryOf(bar);
  const auto shape = InputShape(bar);
  ASSERT_EQ(shape.size(), 2u) << "input shape of the bar's window";
  for (const auto& rect : shape) {
    EXPECT_EQ(rect[2], 48);
    EXPECT_EQ(rect[3], 48);
  }
  EXPECT_EQ(shape[0][0] + 24, std::min(kSelfAvatarX, kRemoteAvatarX));
  // A drag beside the avatars reaches the preview under the bar: it moves
  // the backdrop (checked in the saved scene at the end).
  const int beside_x = overlay[0] + (kSelfAvatarX + kRemoteAvatarX) / 2, beside_y = overlay[1] + kAvatarY;
  EXPECT_EQ(RunCommand({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(beside_x), std::to_string(beside_y),
                        "mousedown", "1"},
                       artifacts_),
            0);
  for (int step = 1; step <= 4; ++step) {
    EXPECT_EQ(RunCommand({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(beside_x - 10 * step),
                          std::to_string(beside_y - 10 * step)},
                         artifacts_),
              0);
  }
  EXPECT_EQ(RunCommand({"/usr/bin/xdotool", "mouseup", "1"}, artifacts_), 0);

  // An avatar press reports the host and opens the host's battle page, a
  // dialog modal over the main window: until it is closed the main window
  // takes no clicks (Escape closes it).
  const std::vector<unsigned long> before_page = orvelle_test::VisibleProgramWindows(program->pid());
  Click(overlay[0] + kRemoteAvatarX, overlay[1] + kAvatarY);
  EXPECT_EQ(CountEvents(80, "ruid:" + std::to_string(opponent_uid) + ";from:qina"), 1);
  EXPECT_TRUE(WaitLogged(*program, "## MELEE ## Battle page of remote ruid: " + std::to_string(opponent_uid)))
      << home_.ReadLog();
  ASSERT_NE(NewWindow(program->pid(), before_page), 0u) << "the host's page did not open";
  std::this_thread::sleep_for(seconds(1));
  Screenshot("melee_host_page.png");
  Key("Escape");
  ASSERT_TRUE(WaitWindowCount(program->pid(), before_page.size())) << "the host's page did not close";

  // The freeze shows the result and hands the settlement on.
  const std::vector<unsigned long> before_freeze = orvelle_test::VisibleProgramWindows(program->pid());
  Battle("advance");
  ASSERT_TRUE(WaitLogged(*program, "## MELEE ## OnFreezing ls: 5 self_type: 3 remote_type: -1")) << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*program, "Battle settlement shown for pk " + std::to_string(pk_) + " result: 2"))
      << home_.ReadLog();
  // The settlement window, modal over the main window: the breakdown and
  // "知道了" alone (no lottery), which closes it.
  ASSERT_TRUE(WaitLogged(*program, "## MELEE ## Settlement window shown for pk " + std::to_string(pk_) +
                                       " result: 2 rewards: 0"))
      << home_.ReadLog();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Screenshot("melee_freezing.png");

  const unsigned long settlement = NewWindow(program->pid(), before_freeze);
  ASSERT_NE(settlement, 0u) << "no settlement window";
  const std::vector<unsigned long> open_windows = orvelle_test::VisibleProgramWindows(program->pid());
  const std::array<int, 4> dialog = GeometryOf(settlement);
  EXPECT_GE(dialog[2], 613);
  // As tall as the breakdown needs to show whole (the site names a headline,
  // which takes a row of its own), and no less than a window without rewards.
  EXPECT_GE(dialog[3] - (dialog[2] - 613), 54 + 16 + 350);
  EXPECT_LE(dialog[3] - (dialog[2] - 613), 54 + 16 + 350 + 150);
  // Above the body (beside the badge) and below it (beside the button) the
  // window is see-through: no white bands over the main window.
  for (const std::array<int, 4>& band : {std::array<int, 4>{dialog[0], dialog[1], 180, 50},
                                         std::array<int, 4>{dialog[0], dialog[1] + dialog[3] - 20, 180, 20}}) {
    const TextPixels pixels = CountTextPixels(band);
    EXPECT_LT(pixels.white, pixels.all / 10) << "white band at " << band[0] << "," << band[1];
  }
  Click(dialog[0] + dialog[2] / 2, dialog[1] + dialog[3] - 21);
  ASSERT_TRUE(WaitFor([&] { return orvelle_test::VisibleProgramWindows(program->pid()).size() < open_windows.size(); },
                      seconds(10)))
      << "the settlement window did not close";

  // The end takes the bar away.
  Battle("advance");
  ASSERT_TRUE(WaitLogged(*program, "## MELEE ## OnFinished ls: 5")) << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*program, "## MELEE ## Score bar removed from the preview")) << home_.ReadLog();

  // The battle entrance right after the settlement: the room has not signed
  // up, so the bubble opens above the button; "去报名" reports event 77 and
  // opens the sign-up page, which Escape closes.
  const std::array<int, 2> entrance = LoggedPoint("Battle entrance shown at ");
  ASSERT_GE(entrance[0], 0) << home_.ReadLog();
  const std::vector<unsigned long> before_bubble = orvelle_test::VisibleProgramWindows(program->pid());
  const size_t main_windows = before_bubble.size();
  Click(entrance[0], entrance[1]);
  ASSERT_TRUE(WaitLogged(*program, "## MELEE ## Sign-up bubble shown, its button at ")) << home_.ReadLog();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Screenshot("melee_sign_up_bubble.png");
  // The bubble's window is cut to the bubble: no blank corners around it.
  const unsigned long bubble = NewWindow(program->pid(), before_bubble);
  ASSERT_NE(bubble, 0u) << "no sign-up bubble window";
  const std::array<int, 4> bubble_box = GeometryOf(bubble);
  EXPECT_TRUE(IsShaped(bubble));
  EXPECT_TRUE(ShapeHolds(bubble, bubble_box[2] / 2, bubble_box[3] / 3));
  EXPECT_FALSE(ShapeHolds(bubble, 1, 1)) << "a blank corner of the bubble";
  EXPECT_FALSE(ShapeHolds(bubble, 1, bubble_box[3] - 2)) << "a blank corner beside the arrow";
  const std::array<int, 2> sign_up = LoggedPoint("## MELEE ## Sign-up bubble shown, its button at ");
  Click(sign_up[0], sign_up[1]);
  EXPECT_EQ(CountEvents(77, ""), 1);
  ASSERT_TRUE(WaitLogged(*program, "## MELEE ## Sign-up page opened")) << home_.ReadLog();
  ASSERT_TRUE(WaitWindowCount(program->pid(), main_windows + 1)) << "the sign-up page did not open";
  std::this_thread::sleep_for(seconds(1));
  Key("Escape");
  ASSERT_TRUE(WaitWindowCount(program->pid(), main_windows)) << "the sign-up page did not close";

  // Signed up, the entrance opens the battle panel with the site's season
  // and tasks; its match button starts matching.
  ASSERT_EQ(site_.Admin("POST", "/admin/rooms/" + room, {{"battle_signed_up", 1}}).code(), 0);
  ASSERT_EQ(site_.Admin("POST", "/admin/battle/rooms/" + room + "/season", {{"season_name", "冬季赛"}}).code(), 0);
  json rewards = json::array();
  for (int i = 1; i <= 5; ++i)
    rewards.push_back({{"reward_desc", "7天"},
                       {"reward_name", "奖励" + std::to_string(i)},
                       {"reward_icon", site_.base_url() + "/static/files/battle_opponent.png"}});
  const std::string lottery = site_.base_url() + "/page/battle?lottery=1";
  ASSERT_EQ(site_.Admin("POST", "/admin/battle/rooms/" + room + "/settlement",
                        {{"rewards", rewards}, {"lottery_open", 1}, {"lottery_url", lottery}})
                .code(),
            0);
  const std::vector<unsigned long> before_panel = orvelle_test::VisibleProgramWindows(program->pid());
  Click(entrance[0], entrance[1]);
  ASSERT_TRUE(WaitLogged(*program, "## MELEE ## Battle panel shown, match state: 0 season: 冬季赛")) << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*program, "## MELEE ## Battle tasks: 2 daily, 2 season")) << home_.ReadLog();
  const unsigned long panel = NewWindow(program->pid(), before_panel);
  ASSERT_NE(panel, 0u) << "no battle panel window";
  const std::array<int, 4> panel_box = GeometryOf(panel);
  // The panel's contents inside the edge its window may have (the
  // settlement window has none: its body draws its own outline).
  EXPECT_GE(panel_box[2], 400);
  EXPECT_EQ(panel_box[3] - (panel_box[2] - 400), 546);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Screenshot("melee_panel.png");
  Click(panel_box[0] + 400 - 34 - 126, panel_box[1] + 546 - 12 - 20);
  ASSERT_TRUE(WaitLogged(*program, "## MELEE ## Panel match button: match")) << home_.ReadLog();
  ASSERT_TRUE(WaitLoggedTimes("## MELEE ## Matching window shown", 2)) << home_.ReadLog();
  pk_ = site_.Admin("GET", "/admin/battle/rooms/" + room).data()["pk_id"];
  ASSERT_GT(pk_, 0);

  // The second battle runs to its freeze with two contributors. Its score
  // bar comes up under the battle panel, still open over the main window.
  const std::vector<unsigned long> before_second_bar = orvelle_test::VisibleProgramWindows(program->pid());
  Battle("advance");
  ASSERT_TRUE(WaitLoggedTimes("## MELEE ## Score bar over the preview: 1 status: 5", 2)) << home_.ReadLog();
  const unsigned long second_bar = NewWindow(program->pid(), before_second_bar);
  ASSERT_NE(second_bar, 0u) << "no score bar window";
  EXPECT_TRUE(WaitFor([&] { return orvelle_test::StandsAbove(panel, second_bar); }, seconds(5)))
      << "the score bar stands over the battle panel";
  Battle("advance");
  ASSERT_TRUE(WaitLoggedTimes("## MELEE ## OnPKing ls: 3", 2)) << home_.ReadLog();
  Battle("gift", {{"side", "self"}, {"votes", 8}, {"uname", "次席"}});
  Battle("gift", {{"side", "self"}, {"votes", 20}, {"uname", "助攻王"}});
  ASSERT_TRUE(WaitLogged(*program, "self: 28 remote: 0")) << home_.ReadLog();
  const std::vector<unsigned long> before_second = orvelle_test::VisibleProgramWindows(program->pid());
  // The site fails the settlement's first two requests: it still comes.
  ASSERT_EQ(site_.Admin("POST", "/admin/battle/settings", {{"settle_faults", 2}}).code(), 0);
  Battle("advance");
  ASSERT_TRUE(WaitLogged(*program, "## MELEE ## Settlement window shown for pk " + std::to_string(pk_) +
                                       " result: 3 rewards: 5"))
      << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*program, "## MELEE ## Battle contributors: 2 next: 0")) << home_.ReadLog();
  const unsigned long second = NewWindow(program->pid(), before_second);
  ASSERT_NE(second, 0u) << "no settlement window";
  const std::array<int, 4> rewarded = GeometryOf(second);
  // Both windows are as tall as their breakdowns need: the reward box and
  // the gap under it make this one 100 px taller.
  EXPECT_EQ(rewarded[3] - dialog[3], 100) << "the reward box and its gap";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Screenshot("melee_settlement_rewards.png");

  // "去抽奖" opens the lottery page for the room and keeps the window;
  // "知道了" closes it.
  const int buttons_left = rewarded[0] + (rewarded[2] - 2 * 124 - 30) / 2;
  const size_t with_settlement = orvelle_test::VisibleProgramWindows(program->pid()).size();
  Click(buttons_left + 124 + 30 + 62, rewarded[1] + rewarded[3] - 21);
  ASSERT_TRUE(WaitLogged(*program, "## MELEE ## Lottery page of pk " + std::to_string(pk_) + ": " + lottery +
                                       "&roomId=" + room))
      << home_.ReadLog();
  ASSERT_TRUE(WaitWindowCount(program->pid(), with_settlement + 1)) << "the lottery page did not open";
  std::this_thread::sleep_for(seconds(1));
  Key("Escape");
  ASSERT_TRUE(WaitWindowCount(program->pid(), with_settlement)) << "the lottery page did not close";
  Click(buttons_left + 62, rewarded[1] + rewarded[3] - 21);
  ASSERT_TRUE(WaitWindowCount(program->pid(), with_settlement - 1)) << "the settlement window did not close";
  Battle("advance");
  ASSERT_TRUE(WaitLoggedTimes("## MELEE ## Score bar removed from the preview", 2)) << home_.ReadLog();

  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(60)), 0) << home_.ReadLog();
  const json saved = json::parse(ReadFile(profile_dir() / "untitled.json"), nullptr, false);
  json backdrop;
  for (const auto& source : saved.value("sources", json::array())) {
    for (const auto& item : source.value("settings", json::object()).value("items", json::array())) {
      if (item.value("name", "") == "Backdrop")
        backdrop = item;
    }
  }
  ASSERT_TRUE(backdrop.is_object()) << saved.dump(1);
  EXPECT_LT(backdrop["pos"].value("x", 0.0), -10.0) << "the drag beside the avatars moved the backdrop";
  EXPECT_LT(backdrop["pos"].value("y", 0.0), -10.0);
}

// With a compositor the bar keeps its whole window, blended over the
// preview, and its texts read as well as without one.
TEST_F(MeleeProgramTest, UnderACompositorTheScoreBarBlendsOverThePreviewWithItsTextsReadable) {
  orvelle_test::PrivateDisplay display(home_.root() / "display", {.compositor = true});
  ASSERT_TRUE(display.ok()) << "no display with a compositor";
  std::unique_ptr<orvelle_test::ProgramProcess> program;
  unsigned long chooser = 0;
  ASSERT_NO_FATAL_FAILURE(GoLiveIntoMatching(&program, &chooser));
  unsigned long bar = 0;
  ASSERT_NO_FATAL_FAILURE(FindOpponentAndScore(*program, chooser, &bar));
  EXPECT_FALSE(IsShaped(bar)) << "a compositor blends the bar: no shape needed";
  ExpectScoreBarTextsReadable(bar, "melee_scores_composited.png");
  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(60)), 0) << home_.ReadLog();
}

}  // namespace
