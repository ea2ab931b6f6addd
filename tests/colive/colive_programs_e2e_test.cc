// Two real programs co-streaming through the local site and one ingest:
// host A (red backdrop) on the test display, host B (blue) on a display of
// its own, each with its own profile and site account, both live. A invites
// B through the invite search, B accepts from its toast; both rooms' streams,
// read back from the ingest, show the joined picture, and the site's gifts
// move the PK bar in both programs. Then every way out: the PK runs out
// (both show the result), A leaves, B leaves (each through its window's
// close and the escape box), the site cuts A off, and B goes away in the
// middle of a session, which the site notices by itself. After each, both
// rooms carry their plain picture, and both saved collections keep the
// desktop sound on and nothing of the peer's picture.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <regex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/colive/colive_peer_fixture.h"
#include "tests/colive/live_rooms.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/private_display.h"
#include "tests/support/screen_image.h"

namespace {

using json = nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr uint32_t kRedAbgr = 0xFF0000FF;
constexpr uint32_t kBlueAbgr = 0xFFFF0000;
// The pictures and the PK's marks on the screen (0xRRGGBB).
constexpr uint32_t kRedRgb = 0xFF0000;
constexpr uint32_t kBlueRgb = 0x0000FF;
constexpr uint32_t kWinRgb = 0xFFB103;
constexpr uint32_t kLoseRgb = 0x536777;
constexpr uint32_t kDrawRgb = 0x8D9AA4;
constexpr char kUser[] = "green-host";
constexpr char kPassword[] = "green-pass-1";

class ColiveProgramsTest : public orvelle_test::ColivePeerTest {
 protected:
  ColiveProgramsTest() : ColivePeerTest({.ingest = true}) {}

  std::string PlayUrl(int64_t room) {
    return ingest_->rtmp_url() +
           site_.Admin("GET", "/admin/rooms/" + std::to_string(room)).data()["stream_key"].get<std::string>();
  }
  // What reads |room|'s picture: its halves once they show |expected| (or
  // the last seen). It asks the site nothing, so it may run on a thread.
  std::function<std::string()> PictureReader(int64_t room, const std::string& expected) {
    const std::filesystem::path dir = home_.root() / ("frames-" + std::to_string(room));
    std::filesystem::create_directories(dir);
    return [url = PlayUrl(room), dir = dir.string(), expected] {
      std::string seen;
      colive_test::WaitForHalves(url, dir, expected, &seen);
      return seen;
    };
  }
  std::string Picture(int64_t room, const std::string& expected) { return PictureReader(room, expected)(); }
  // Both rooms' pictures, read from the ingest side by side.
  void ExpectPictures(const std::string& a_expected, const std::string& b_expected) {
    auto a_seen = std::async(std::launch::async, PictureReader(a_room_, a_expected));
    EXPECT_EQ(Picture(b_room_, b_expected), b_expected);
    EXPECT_EQ(a_seen.get(), a_expected);
  }
  std::string BLog() { return "\n--- host B\n" + b_home_.ReadLog(); }
  // |count| lines with |text| in B's log.
  bool WaitB(const std::string& text, int count, seconds timeout = seconds(40)) {
    OnDisplay on_b(this, b_display_, b_home_);
    return WaitLogCount(text, count, timeout);
  }
  // The pointer rests where B's last click left it, which is where the next
  // toast's button comes up: it goes there anew, as a hand would.
  void ClickB(const std::string& prefix) {
    OnDisplay on_b(this, b_display_, b_home_);
    Run({"/usr/bin/xdotool", "mousemove", "--sync", "0", "0"});
    Click(LoggedPoint(prefix));
  }
  void Screenshots(const std::string& name) {
    Screenshot("colive_programs_" + name + "_a.png");
    OnDisplay on_b(this, b_display_, b_home_);
    Screenshot("colive_programs_" + name + "_b.png");
  }

  // A (red, on the test's display) and B (blue, on a display of its own)
  // both live with their co-streaming windows open, following each other,
  // and B's room taking invitations.
  void StartBothHosts(std::unique_ptr<orvelle_test::ProgramProcess>* a,
                      std::unique_ptr<orvelle_test::ProgramProcess>* b) {
    AdminOk("/admin/pk/clock", {{"now", kClock}});
    // A host silent for 8 s is lost.
    AdminOk("/admin/pk/settings", {{"match_s", 3}, {"pre_s", 10}, {"pk_s", 300}, {"punish_s", 120}, {"lost_s", 8}});
    a_room_ = site_.demo_room_id();
    auto made =
        site_.Admin("POST", "/admin/users", {{"username", kUser}, {"password", kPassword}, {"uname", "greenhost"}});
    ASSERT_EQ(made.code(), 0) << made.body;
    b_room_ = made.data()["room_id"];
    AdminOk("/admin/rooms/" + std::to_string(b_room_), {{"cdn", false}});
    const int64_t b_uid = SaveLoginOf(b_home_, kUser, kPassword);
    ASSERT_NE(b_uid, 0);
    b_uid_ = b_uid;
    // Mutual follows: the later sessions invite from that tab.
    AdminOk("/admin/lists/follows", {{"uid", uid_}, {"target_uid", b_uid}});
    AdminOk("/admin/lists/follows", {{"uid", b_uid}, {"target_uid", uid_}});

    // B's display; the test's own display stays A's.
    const std::string a_display = getenv("DISPLAY");
    display_b_ = std::make_unique<orvelle_test::PrivateDisplay>(home_.root() / "display-b",
                                                                orvelle_test::PrivateDisplay::Options());
    ASSERT_TRUE(display_b_->ok());
    b_display_ = display_b_->name();
    setenv("DISPLAY", a_display.c_str(), 1);

    ASSERT_NO_FATAL_FAILURE(StartLiveWithColiveWindow(kWindowWidth, kWindowHeight, a, kRedAbgr));
    {
      OnDisplay on_b(this, b_display_, b_home_);
      ASSERT_NO_FATAL_FAILURE(PrepareLiveProfile(b_home_, b_uid, kWindowWidth, kWindowHeight, kBlueAbgr));
      *b = StartProgram(b_home_);
      ASSERT_TRUE(WaitLogged(b_home_, **b, "Co-streaming entrance shown at ", seconds(60))) << BLog();
      ASSERT_NO_FATAL_FAILURE(GoLiveFromToolbar(kWindowWidth, kWindowHeight, b_room_));
      ASSERT_TRUE(WaitLogged(b_home_, **b, "Co-streaming UI state 2")) << BLog();
    }
    AdminOk(RoomPath(b_room_), {{"action", "switch"}, {"on", 1}});
    ExpectPictures("RR", "BB");
  }

  // The PK view's place on the screen of |home|'s program, from its log.
  struct Area {
    int x = 0, y = 0, width = 0, height = 0;
  };
  Area PkArea(const orvelle_test::ProgramHome& home) {
    const std::string log = home.ReadLog();
    const std::regex pattern("Co-streaming PK view at (-?\\d+),(-?\\d+) (\\d+)x(\\d+)");
    Area area;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), pattern); it != std::sregex_iterator(); ++it)
      area = {std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])};
    return area;
  }
  // Pixels of |rgb| (within 24 on each channel) in the given rectangle.
  static int CountColour(const orvelle_test::ScreenImage& screen, int x, int y, int width, int height, uint32_t rgb) {
    int count = 0;
    for (int j = y; j < y + height; ++j) {
      for (int i = x; i < x + width; ++i) {
        const uint32_t p = screen.At(i, j);
        bool near = true;
        for (int shift : {0, 8, 16})
          near = near && std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) <= 24;
        count += near ? 1 : 0;
      }
    }
    return count;
  }
  // On the screen of |home|'s program: the mark of |left_rgb| in the lower
  // left corner of the PK view (over the own picture), |right_rgb| in the
  // lower right (over the peer's), and the pictures themselves, own colour
  // |own_rgb| and the peer's |peer_rgb|, still showing around them.
  void ExpectResultMarks(const std::string& display, const orvelle_test::ProgramHome& home, uint32_t left_rgb,
                         uint32_t right_rgb, uint32_t own_rgb, uint32_t peer_rgb, const std::string& shot) {
    OnDisplay on(this, display, home);
    const Area pk = PkArea(home);
    ASSERT_GT(pk.width, 0) << home.ReadLog();
    std::this_thread::sleep_for(milliseconds(800));
    Screenshot(shot);
    orvelle_test::ScreenImage screen;
    ASSERT_TRUE(screen.Capture());
    // Each mark is 80 x 40 at the foot of its corner view: 26 px in from
    // the side, its bottom 56 px above the picture's bottom.
    const int top = pk.y + pk.height - 56 - 40;
    EXPECT_GT(CountColour(screen, pk.x + 26, top, 80, 40, left_rgb), 800) << shot << " left mark";
    EXPECT_GT(CountColour(screen, pk.x + pk.width - 26 - 80, top, 80, 40, right_rgb), 800) << shot << " right mark";
    EXPECT_GT(CountColour(screen, pk.x + pk.width / 4 - 20, pk.y + pk.height / 2 - 20, 40, 40, own_rgb), 1400)
        << shot << " own picture";
    EXPECT_GT(CountColour(screen, pk.x + pk.width * 3 / 4 - 20, pk.y + pk.height / 2 - 20, 40, 40, peer_rgb), 1400)
        << shot << " peer picture";
  }

  // B's toast for the |count|th invitation: accepted; then both sides are
  // linked with the joined picture in both rooms.
  void AcceptOnB(int count) {
    ASSERT_TRUE(WaitB("Co-streaming toast accept at ", count)) << BLog();
    std::this_thread::sleep_for(milliseconds(500));
    ClickB("Co-streaming toast accept at ");
    ASSERT_TRUE(WaitB("accepted from the toast", count)) << BLog();
    EXPECT_TRUE(WaitLogCount("Co-streaming UI state 11", count, seconds(40))) << home_.ReadLog();
    EXPECT_TRUE(WaitB("Co-streaming UI state 11", count)) << BLog();
    ExpectPictures("RB", "BR");
  }
  // The next session ended on both sides: desktop audio back, each room
  // with its own picture alone, and the windows closed unless the PK ran
  // out (its window stays for the next one).
  void ExpectBothPlain(bool windows_close, bool b_running = true) {
    ++ended_;
    closed_ += windows_close ? 1 : 0;
    EXPECT_TRUE(WaitLogCount("Co-streaming ended; desktop audio restored (on)", ended_)) << home_.ReadLog();
    EXPECT_TRUE(WaitLogCount("Co-streaming window closed", closed_ + a_idle_closes_)) << home_.ReadLog();
    if (!b_running) {
      EXPECT_EQ(Picture(a_room_, "RR"), "RR");
      ExpectSavedCollections(windows_close, false);
      return;
    }
    EXPECT_TRUE(WaitB("Co-streaming ended; desktop audio restored (on)", ended_)) << BLog();
    EXPECT_TRUE(WaitB("Co-streaming window closed", closed_)) << BLog();
    ExpectPictures("RR", "BB");
    ExpectSavedCollections(windows_close, true);
  }
  // What a saved collection may hold of a session besides the desktop sound.
  enum class Leftovers { kAny, kJoinMicScene, kNone };
  // |home|'s saved collection, once it keeps the desktop sound as the
  // streamer left it (on) and of a session no more than |allowed|. What it
  // holds otherwise.
  static std::string SavedCollectionFault(const orvelle_test::ProgramHome& home, int64_t uid, Leftovers allowed) {
    const std::filesystem::path path = home.user_data_dir() / std::to_string(uid) / "untitled.json";
    std::string fault;
    orvelle_test::WaitFor(
        [&] {
          std::ifstream in(path);
          const json collection = json::parse(in, nullptr, false);
          if (collection.is_discarded()) {
            fault = "no readable " + path.string();
            return false;
          }
          fault.clear();
          if (collection["Desktop Audio"].value("muted", false))
            fault += " \"Desktop Audio\" saved muted;";
          for (const json& source : collection["sources"]) {
            const std::string name = source.value("name", "");
            const bool peer = name == "remote join mic" || name == "Scene Remote JoinMic";
            const bool scene = name == "Scene JoinMic" || name == "mask source join mic";
            if ((peer && allowed != Leftovers::kAny) || (scene && allowed == Leftovers::kNone))
              fault += " left: " + name + ";";
          }
          return fault.empty();
        },
        seconds(15));
    return fault;
  }
  // After a session: the windows that stay keep "Scene JoinMic"; a program
  // killed in the middle keeps what it saved last.
  void ExpectSavedCollections(bool windows_closed, bool b_running) {
    const Leftovers allowed = windows_closed ? Leftovers::kNone : Leftovers::kJoinMicScene;
    EXPECT_EQ(SavedCollectionFault(home_, uid_, allowed), "") << "host A";
    EXPECT_EQ(SavedCollectionFault(b_home_, b_uid_, b_running ? allowed : Leftovers::kAny), "") << "host B";
    // The next session finds the desktop sound on again.
    EXPECT_EQ(LogCount("desktop audio muted (was off)"), 0) << home_.ReadLog();
    OnDisplay on_b(this, b_display_, b_home_);
    EXPECT_EQ(LogCount("desktop audio muted (was off)"), 0) << BLog();
  }
  // A invites B from the mutual follows, in its window opened again when
  // the last session closed it.
  void InviteFromFollows() {
    if (LogCount("Co-streaming window closed") == LogCount("Co-streaming window shown at ")) {
      ASSERT_TRUE(OpenColiveWindow()) << home_.ReadLog();
      std::this_thread::sleep_for(milliseconds(800));
    }
    const int lists = LogCount("Co-streaming anchor list 0 first invite at ");
    Click(LoggedPoint("Co-streaming invite button at "));
    ASSERT_TRUE(WaitLogCount("Co-streaming anchor list 0 first invite at ", lists + 1)) << home_.ReadLog();
    std::this_thread::sleep_for(milliseconds(500));
    Click(LoggedPoint("Co-streaming anchor list 0 first invite at "));
  }
  std::vector<orvelle_test::ScreenWindow> WindowsOf(const orvelle_test::ProgramProcess& program) const {
    return orvelle_test::DesktopTools(artifacts_).VisibleWindows({"--pid", std::to_string(program.pid())}, 100, 60);
  }
  // A cut-off tells the streamer its reason in a notice box over the main
  // window, which takes no clicks until the box's button (centred, 24 px
  // above its bottom edge, 30 px high) closes it.
  void CloseRoomNotice(const orvelle_test::ProgramProcess& program,
                       const std::vector<orvelle_test::ScreenWindow>& before, const std::string& reason) {
    ASSERT_TRUE(WaitLogged(program, "Room notice shown: " + reason)) << home_.ReadLog();
    std::optional<orvelle_test::ScreenWindow> box;
    ASSERT_TRUE(orvelle_test::WaitFor(
        [&] { return (box = orvelle_test::DesktopTools::SmallestNewWindow(WindowsOf(program), before)).has_value(); },
        seconds(20)))
        << "no notice box for the cut-off";
    std::this_thread::sleep_for(milliseconds(500));
    Screenshot("cut_off_notice.png");
    for (int i = 0; i < 3 && (box = orvelle_test::DesktopTools::SmallestNewWindow(WindowsOf(program), before)); ++i) {
      Click({box->x + box->width / 2, box->y + box->height - 24 - 15});
      std::this_thread::sleep_for(seconds(1));
    }
    box = orvelle_test::DesktopTools::SmallestNewWindow(WindowsOf(program), before);
    if (box)
      Screenshot("cut_off_notice_left.png");
    ASSERT_FALSE(box.has_value()) << "the notice box's button closes it; still open: " << box->width << "x"
                                  << box->height << " at " << box->x << "," << box->y << "\n"
                                  << home_.ReadLog();
    EXPECT_TRUE(WaitLogged(program, "Room notice closed")) << home_.ReadLog();
  }
  // The leaving side closes its window and confirms in the escape box.
  void LeaveThroughEscapeBox() {
    const int boxes = LogCount("Co-streaming box 3 button 1 at ");
    Click(LoggedPoint("Co-streaming window close at "));
    ASSERT_TRUE(WaitLogCount("Co-streaming box 3 button 1 at ", boxes + 1)) << logs_->ReadLog();
    std::this_thread::sleep_for(milliseconds(500));
    Click(LoggedPoint("Co-streaming box 3 button 1 at "));
  }

  orvelle_test::ProgramHome b_home_;
  std::unique_ptr<orvelle_test::PrivateDisplay> display_b_;
  std::string b_display_;
  int64_t a_room_ = 0;
  int64_t b_room_ = 0;
  int64_t b_uid_ = 0;
  int ended_ = 0;   // sessions ended so far
  int closed_ = 0;  // of them, those that closed the windows
  int a_idle_closes_ = 0;  // A's window closed while idle
};

TEST_F(ColiveProgramsTest, OneHostInvitesTheOtherAndEveryWayOutEndsTheSessionForBoth) {
  std::unique_ptr<orvelle_test::ProgramProcess> a;
  std::unique_ptr<orvelle_test::ProgramProcess> b;
  ASSERT_NO_FATAL_FAILURE(StartBothHosts(&a, &b));

  // First session: A finds B by name and invites it; B accepts; a PK whose
  // bar follows the gifts on both sides runs out: A won.
  Click(LoggedPoint("Co-streaming invite button at "));
  ASSERT_TRUE(WaitLogged(*a, "Co-streaming invite search edit at ")) << home_.ReadLog();
  std::this_thread::sleep_for(milliseconds(500));
  Click(LoggedPoint("Co-streaming invite search edit at "));
  ASSERT_EQ(Run({"/usr/bin/xdotool", "type", "--delay", "100", "green"}), 0);
  ASSERT_TRUE(WaitLogged(*a, "Co-streaming anchor list 3 first invite at ")) << home_.ReadLog();
  std::this_thread::sleep_for(milliseconds(500));
  Click(LoggedPoint("Co-streaming anchor list 3 first invite at "));
  ASSERT_TRUE(WaitLogged(*a, "Co-streaming host of room " + std::to_string(b_room_) + " chosen")) << home_.ReadLog();
  ASSERT_NO_FATAL_FAILURE(AcceptOnB(1));
  Screenshots("linked");

  const int pk = AdminOk(RoomPath(a_room_), {{"action", "state"}})["pk_id"].get<int>();
  ASSERT_GT(pk, 0);
  const std::string pk_path = "/admin/pk/" + std::to_string(pk);
  AdminOk(pk_path + "/advance");  // PK_PRE
  AdminOk(pk_path + "/advance");  // PK_START
  ASSERT_TRUE(WaitLogged(*a, "Co-streaming UI state 13")) << home_.ReadLog();
  ASSERT_TRUE(WaitB("Co-streaming UI state 13", 1)) << BLog();
  AdminOk(pk_path + "/gift", {{"room_id", a_room_}, {"votes", 50}, {"gift_id", 31036}, {"uid", 9001}});
  EXPECT_TRUE(WaitLogged(*a, "Co-streaming PK bar 50 : 0 gift 31036")) << home_.ReadLog();
  EXPECT_TRUE(WaitB("Co-streaming PK bar 0 : 50 gift 31036", 1)) << BLog();
  AdminOk(pk_path + "/gift", {{"room_id", b_room_}, {"votes", 20}, {"gift_id", 31037}, {"uid", 9002}});
  EXPECT_TRUE(WaitLogged(*a, "Co-streaming PK bar 50 : 20 gift 31037")) << home_.ReadLog();
  EXPECT_TRUE(WaitB("Co-streaming PK bar 20 : 50 gift 31037", 1)) << BLog();
  std::this_thread::sleep_for(milliseconds(600));
  Screenshots("pk_bar");
  // Esc closes the records panel opened in the PK, and that is all it does.
  const int escape_boxes = LogCount("Co-streaming box 3 button 1 at ");
  Click(LoggedPoint("Co-streaming records button at "));
  ASSERT_TRUE(WaitLogged(*a, "Co-streaming popup 0 shown")) << home_.ReadLog();
  std::this_thread::sleep_for(milliseconds(800));
  ASSERT_EQ(Run({"/usr/bin/xdotool", "key", "Escape"}), 0);
  EXPECT_TRUE(WaitLogged(*a, "Co-streaming popup 0 closed")) << home_.ReadLog();
  std::this_thread::sleep_for(seconds(1));
  EXPECT_EQ(LogCount("Co-streaming box 3 button 1 at "), escape_boxes) << "Esc on the panel asked to leave the PK";
  AdminOk(pk_path + "/advance");  // PK_END and PK_SETTLE
  EXPECT_TRUE(WaitLogged(*a, "Co-streaming UI state 19")) << home_.ReadLog();
  EXPECT_TRUE(WaitB("Co-streaming UI state 20", 1)) << BLog();
  std::this_thread::sleep_for(milliseconds(500));
  Screenshots("result");
  AdminOk(pk_path + "/advance");  // PK_MIC_END 1000: finished
  ASSERT_NO_FATAL_FAILURE(ExpectBothPlain(false));
  // The window the PK left open is idle: its close asks nothing and closes
  // it (the next session opens it again).
  const int boxes = LogCount("Co-streaming box 3 button 1 at ");
  Click(LoggedPoint("Co-streaming window close at "));
  ++a_idle_closes_;
  EXPECT_TRUE(WaitLogCount("Co-streaming window closed", closed_ + a_idle_closes_)) << home_.ReadLog();
  EXPECT_EQ(LogCount("Co-streaming box 3 button 1 at "), boxes) << "an idle window asked to end a session";

  // Second session, from the follows in the window the PK left open: A
  // leaves.
  ASSERT_NO_FATAL_FAILURE(InviteFromFollows());
  ASSERT_NO_FATAL_FAILURE(AcceptOnB(2));
  ASSERT_NO_FATAL_FAILURE(LeaveThroughEscapeBox());
  EXPECT_TRUE(WaitB("Co-streaming UI state 17", 1)) << BLog();
  ASSERT_NO_FATAL_FAILURE(ExpectBothPlain(true));

  // Third session: B leaves.
  ASSERT_NO_FATAL_FAILURE(InviteFromFollows());
  ASSERT_NO_FATAL_FAILURE(AcceptOnB(3));
  {
    OnDisplay on_b(this, b_display_, b_home_);
    ASSERT_NO_FATAL_FAILURE(LeaveThroughEscapeBox());
  }
  EXPECT_TRUE(WaitLogCount("Co-streaming UI state 17", 1)) << home_.ReadLog();
  ASSERT_NO_FATAL_FAILURE(ExpectBothPlain(true));

  // Fourth session: the site cuts A off. A leaves on its cut-off, B is told
  // that A's side interrupted the PK.
  ASSERT_NO_FATAL_FAILURE(InviteFromFollows());
  ASSERT_NO_FATAL_FAILURE(AcceptOnB(4));
  const std::vector<orvelle_test::ScreenWindow> a_windows = WindowsOf(*a);
  const json cut = AdminOk("/admin/pk/rooms/" + std::to_string(a_room_) + "/cut-off", {{"msg", "违规"}});
  EXPECT_GT(cut["pk_id"].get<int>(), 0);
  EXPECT_TRUE(WaitB("Co-streaming UI state 16", 1)) << BLog();
  ASSERT_NO_FATAL_FAILURE(CloseRoomNotice(*a, a_windows, "违规"));
  ASSERT_NO_FATAL_FAILURE(ExpectBothPlain(true));

  // Fifth session: B's program goes away. It no longer polls the site,
  // which ends the PK as interrupted by B's room; A is back on its own.
  ASSERT_NO_FATAL_FAILURE(InviteFromFollows());
  ASSERT_NO_FATAL_FAILURE(AcceptOnB(5));
  const int last = AdminOk(RoomPath(a_room_), {{"action", "state"}})["pk_id"].get<int>();
  b->Signal(SIGKILL);
  b->Wait(seconds(10));
  EXPECT_TRUE(WaitLogCount("Co-streaming UI state 16", 1)) << home_.ReadLog();
  ASSERT_NO_FATAL_FAILURE(ExpectBothPlain(true, false));
  const json record = site_.Admin("GET", "/admin/pk/" + std::to_string(last)).data();
  EXPECT_EQ(record["pk_status"], 1100);
  EXPECT_EQ(record["exception_id"], b_room_);
}

// Two PKs between two programs: one that A wins (B loses), one without a
// gift (a draw). Each shows its start motions in the middle, and its result
// as marks over both pictures in both programs, with the pictures around
// them still in sight.
TEST_F(ColiveProgramsTest, APkShowsItsStartAndItsResultOverBothPicturesInBothPrograms) {
  std::unique_ptr<orvelle_test::ProgramProcess> a;
  std::unique_ptr<orvelle_test::ProgramProcess> b;
  ASSERT_NO_FATAL_FAILURE(StartBothHosts(&a, &b));
  const struct {
    int64_t own_votes;
    const char* a_state;
    const char* b_state;
    uint32_t a_left, a_right;
  } pks[] = {
      {50, "Co-streaming UI state 19", "Co-streaming UI state 20", kWinRgb, kLoseRgb},
      {0, "Co-streaming UI state 21", "Co-streaming UI state 21", kDrawRgb, kDrawRgb},
  };
  int session = 0;
  for (const auto& round : pks) {
    ++session;
    SCOPED_TRACE(session);
    ASSERT_NO_FATAL_FAILURE(InviteFromFollows());
    ASSERT_NO_FATAL_FAILURE(AcceptOnB(session));
    const int pk = AdminOk(RoomPath(a_room_), {{"action", "state"}})["pk_id"].get<int>();
    ASSERT_GT(pk, 0);
    const std::string pk_path = "/admin/pk/" + std::to_string(pk);
    AdminOk(pk_path + "/advance");  // PK_PRE
    EXPECT_TRUE(WaitLogCount("Co-streaming PK motion 0 plays in the middle", session)) << home_.ReadLog();
    EXPECT_TRUE(WaitB("Co-streaming PK motion 0 plays in the middle", session)) << BLog();
    AdminOk(pk_path + "/advance");  // PK_START
    EXPECT_TRUE(WaitLogCount("Co-streaming PK motion 1 plays in the middle", session)) << home_.ReadLog();
    EXPECT_TRUE(WaitB("Co-streaming PK motion 1 plays in the middle", session)) << BLog();
    if (round.own_votes) {
      AdminOk(pk_path + "/gift", {{"room_id", a_room_}, {"votes", round.own_votes}, {"gift_id", 31036}, {"uid", 9001}});
      EXPECT_TRUE(WaitLogged(*a, "Co-streaming PK bar 50 : 0 gift 31036")) << home_.ReadLog();
    }
    AdminOk(pk_path + "/advance");  // PK_END and PK_SETTLE
    EXPECT_TRUE(WaitLogCount(round.a_state, 1)) << home_.ReadLog();
    EXPECT_TRUE(WaitB(round.b_state, 1)) << BLog();
    ExpectResultMarks(getenv("DISPLAY"), home_, round.a_left, round.a_right, kRedRgb, kBlueRgb,
                      "colive_pk_result_" + std::to_string(session) + "_a.png");
    ExpectResultMarks(b_display_, b_home_, round.a_right, round.a_left, kBlueRgb, kRedRgb,
                      "colive_pk_result_" + std::to_string(session) + "_b.png");
    AdminOk(pk_path + "/advance");  // PK_MIC_END 1000: finished
    ASSERT_NO_FATAL_FAILURE(ExpectBothPlain(false));
  }
}

// The co-streaming engine bans A's link in the middle of a session. A tells
// its streamer that the link broke, counts down and closes the session, and
// ends the PK at the site as interrupted by its room, using none of either
// room's escapes; B is told that A's side interrupted it, and both rooms go
// back to their own picture.
TEST_F(ColiveProgramsTest, ABannedLinkIsToldAndEndsTheSessionForBoth) {
  std::unique_ptr<orvelle_test::ProgramProcess> a;
  std::unique_ptr<orvelle_test::ProgramProcess> b;
  ASSERT_NO_FATAL_FAILURE(StartBothHosts(&a, &b));
  ASSERT_NO_FATAL_FAILURE(InviteFromFollows());
  ASSERT_NO_FATAL_FAILURE(AcceptOnB(1));
  const int pk = AdminOk(RoomPath(a_room_), {{"action", "state"}})["pk_id"].get<int>();
  ASSERT_GT(pk, 0);
  AdminOk("/admin/colive/channels/" + std::to_string(pk) + "/fault", {{"room_id", a_room_}, {"kind", "banned"}});
  EXPECT_TRUE(WaitLogged(*a, "Co-streaming notice shown: 连线中断，3秒后关闭窗口")) << home_.ReadLog();
  EXPECT_TRUE(WaitLogged(*a, "Co-streaming UI state 14")) << home_.ReadLog();
  Screenshot("colive_banned_a.png");
  EXPECT_TRUE(WaitB("Co-streaming UI state 16", 1)) << BLog();
  ASSERT_NO_FATAL_FAILURE(ExpectBothPlain(true));
  const json record = site_.Admin("GET", "/admin/pk/" + std::to_string(pk)).data();
  EXPECT_EQ(record["pk_status"], 1100);
  EXPECT_EQ(record["exception_id"], a_room_);
  EXPECT_EQ(record["init_escape_time"], 3);
  EXPECT_EQ(record["match_escape_time"], 3);
  EXPECT_EQ(LogCount("Co-streaming UI state 17"), 0) << "A was told of an escape";
  OnDisplay on_b(this, b_display_, b_home_);
  EXPECT_EQ(LogCount("Co-streaming UI state 17"), 0) << "B was told of an escape" << BLog();
}

}  // namespace
