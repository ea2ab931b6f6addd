// The web page dialog in the real program: the site gives the room an
// activity whose page asks for a 400 x 300 white window; a click on the
// toolbar's activity button opens it signed in. A page that fails shows
// the failure notice; the close button and Esc close the window. No web
// helper process runs before that first page.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/program_test.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::Logged;
using orvelle_test::ProgramProcess;
using orvelle_test::WaitFor;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Drives the running program from outside with xdotool, xwininfo and ImageMagick, and judges it by
// its windows, its log and the requests the site recorded. The room is configured before the
// program starts; the button is then found on screen by its icon's colour, and that one position
// serves both clicks. WindowsOfSize detects the dialog and also supplies the client rectangle from
// which later pointer positions are computed. The fault is set for one request, so the first click
// shows the failure and the second the real page.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The command names of every process below |ancestor|.
std::vector<std::string> DescendantNames(pid_t ancestor) {
  struct Entry {
    pid_t pid, parent;
    std::string name;
  };
  // The process table is read once in full, because /proc may list a child before its parent.
  std::vector<Entry> all;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // Entries that are not processes, and processes that ended since the listing, give no line
    // here.
    if (!std::getline(stat, line))
      continue;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
      continue;
    // Two characters are skipped, the last parenthesis and the space after it. From "42 (a) b) S
    // 7" the name is "a) b", the state S and the parent 7, while atoi reads 42 from the start of
    // the line.
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    all.push_back({std::atoi(line.c_str()), parent, line.substr(open + 1, close - open - 1)});
  }
  std::vector<pid_t> below = {ancestor};
  std::vector<std::string> names;
  // The list grows while it is walked, so children of children are reached too. It is indexed
  // because push_back may invalidate iterators. The ancestor's own name is not returned.
  for (size_t i = 0; i < below.size(); ++i) {
    for (const Entry& entry : all) {
      if (entry.parent == below[i]) {
        below.push_back(entry.pid);
        names.push_back(entry.name);
      }
    }
  }
  return names;
}

bool HasWebHelper(pid_t program) {
  for (const std::string& name : DescendantNames(program)) {
    // A prefix test, since the kernel cuts the name in stat to 15 characters and the full
    // "WebKitWebProcess" would not match.
    if (name.rfind("WebKit", 0) == 0)
      return true;
  }
  return false;
}

class WebDialogProgramTest : public orvelle_test::ProgramTest {
 protected:
  WebDialogProgramTest() : ProgramTest({.comment_overlay = false}) {}

  void SetUp() override {
    ProgramTest::SetUp();
    artifacts_ = ArtifactsDir();
  }

  std::string RunOutput(const std::vector<std::string>& argv) { return tools().Run(argv); }
  void Screenshot(const std::string& name) { tools().Screenshot(name); }
  orvelle_test::DesktopTools tools() const { return orvelle_test::DesktopTools(artifacts_); }

  void XdoTool(std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/xdotool");
    RunOutput(args);
  }

  // The top-level windows whose client area is |width| x |height| (inside
  // the frame's border of at most one pixel), as that client area.
  std::vector<Rect> WindowsOfSize(int width, int height) {
    std::vector<Rect> found;
    std::istringstream ids(RunOutput({"/usr/bin/xdotool", "search", "--onlyvisible", "--class", "Tarkami_Kessamo"}));
    for (std::string id; ids >> id;) {
      const std::string info = RunOutput({"/usr/bin/xwininfo", "-id", id});
      std::smatch m;
      // Stays all zero when the window vanished after the search; the border then comes out
      // negative and the window is passed over.
      Rect r;
      if (std::regex_search(info, m, std::regex(R"(Absolute upper-left X:\s+(-?\d+))")))
        r.x = std::stoi(m[1]);
      if (std::regex_search(info, m, std::regex(R"(Absolute upper-left Y:\s+(-?\d+))")))
        r.y = std::stoi(m[1]);
      if (std::regex_search(info, m, std::regex(R"(Width:\s+(\d+))")))
        r.width = std::stoi(m[1]);
      if (std::regex_search(info, m, std::regex(R"(Height:\s+(\d+))")))
        r.height = std::stoi(m[1]);
      const int border_x = (r.width - width) / 2;
      const int border_y = (r.height - height) / 2;
      // For 400 wanted, a width of 402 gives a border of 1 and is accepted, with x moved right by
      // 1. Widths 401 and 399 both give 0 by integer division, so only the exact sum at the end
      // rejects them.
      if (border_x >= 0 && border_x <= 1 && border_y >= 0 && border_y <= 1 && r.width - 2 * border_x == width &&
          r.height - 2 * border_y == height)
        found.push_back(Rect{r.x + border_x, r.y + border_y, width, height});
    }
    return found;
  }

  // The caller passes the request count taken before its click as |after|, which keeps earlier
  // requests, such as the failed load, from counting. The uid must match as well, so a request
  // without the login's session is not enough.
  bool SiteSawSignedInActivity(size_t after) {
    auto reply = site_.Admin("GET", "/admin/page-requests");
    const nlohmann::json& requests = reply.data()["requests"];
    for (size_t i = after; i < requests.size(); ++i) {
      if (requests[i]["path"] == "/page/activity" && requests[i]["uid"] == uid_)
        return true;
    }
    return false;
  }

  size_t PageRequestCount() { return site_.Admin("GET", "/admin/page-requests").data()["requests"].size(); }

  fs::path artifacts_;
};

TEST_F(WebDialogProgramTest, TheActivityButtonOpensTheSignedInPageAndAFailureShowsItsNotice) {
  const std::string icon = (fs::path(site_.data_dir()) / "static" / "activity_probe.png").string();
  fs::create_directories(fs::path(icon).parent_path());
  RunOutput({"/usr/bin/convert", "-size", "32x32", "xc:#ff00ff", icon});
  const std::string room = std::to_string(site_.demo_room_id());
  // The size and colour here are what the window searches and the pixel check below expect, so
  // they have to change together.
  const std::string page = site_.base_url() + "/page/activity?room_id=" + room + "&pc_ui=400,300,ffffff,1";
  auto settings = site_.Admin("POST", "/admin/rooms/" + room,
                              {{"lucky_gift", {{"status", 0}}},
                               {"battle", false},
                               {"activity", {{"status", 1}, {"url", page}, {"title", "赛季活动"},
                                             {"icon", site_.base_url() + "/static/files/activity_probe.png"}}}});
  ASSERT_EQ(settings.code(), 0) << settings.body;

  auto started = StartProgram();
  ProgramProcess& program = *started;
  ASSERT_TRUE(WaitLogged(program, "Main message loop running", seconds(90))) << home_.ReadLog();
  std::optional<std::pair<int, int>> button;
  // The last poll leaves the found point in |button|, and the assertion ends the test when there
  // is none, so the clicks below can dereference it.
  ASSERT_TRUE(WaitFor([&] { return (button = tools().FindMagenta()).has_value(); }, seconds(60)))
      << "the activity button never showed its icon";
  EXPECT_FALSE(HasWebHelper(program.pid())) << "signed in, with no page open yet";

  // First a page the site cannot serve: the notice says so.
  auto fault = site_.Admin("POST", "/admin/faults", {{"path", "/page/activity"}, {"status", 404}, {"times", 1}});
  ASSERT_EQ(fault.code(), 0) << fault.body;
  XdoTool({"mousemove", "--sync", std::to_string(button->first), std::to_string(button->second), "click", "1"});
  ASSERT_TRUE(WaitFor([&] { return Logged(home_.ReadLog(), program.pid(), "Web page dialog: the page could not be loaded (404)"); },
                      seconds(60)))
      << home_.ReadLog();
  std::vector<Rect> dialogs;
  // The assignment inside the condition keeps the rectangles of the successful poll for the click
  // on the close button.
  ASSERT_TRUE(WaitFor([&] { return !(dialogs = WindowsOfSize(400, 300)).empty(); }, seconds(10)));
  std::this_thread::sleep_for(milliseconds(500));
  Screenshot("web_dialog_failed.png");
  // The close button in the top-right corner.
  XdoTool({"mousemove", "--sync", std::to_string(dialogs[0].x + 400 - 16), std::to_string(dialogs[0].y + 16), "click", "1"});
  // The wait also matters for the second opening, where a first window still on screen would
  // satisfy the search by size.
  EXPECT_TRUE(WaitFor([&] { return WindowsOfSize(400, 300).empty(); }, seconds(10))) << "the close button closes it";

  // Then the page itself, with the session of the program's login.
  const size_t before = PageRequestCount();
  XdoTool({"mousemove", "--sync", std::to_string(button->first), std::to_string(button->second), "click", "1"});
  EXPECT_TRUE(WaitFor([&] { return SiteSawSignedInActivity(before); }, seconds(60))) << "the site saw no session";
  ASSERT_TRUE(WaitFor([&] { return !(dialogs = WindowsOfSize(400, 300)).empty(); }, seconds(10)));
  // A recorded request and a visible window do not show that the page has been drawn, and the
  // pixel below is read from this screenshot.
  std::this_thread::sleep_for(seconds(2));
  Screenshot("web_dialog_activity.png");
  // Picks one pixel in the middle of the dialog, 20 above its lower edge: a client area at 100,50
  // gives "1x1+300+330". These are screen coordinates, so the screenshot must cover the whole
  // screen. With 8-bit depth the six digits compared cover all three channels; with 16-bit values
  // they would cover only red and half of green.
  const std::string pixel = RunOutput({"/usr/bin/convert", (artifacts_ / "web_dialog_activity.png").string(), "-crop",
                                       "1x1+" + std::to_string(dialogs[0].x + 200) + "+" + std::to_string(dialogs[0].y + 280),
                                       "-depth", "8", "txt:-"});
  EXPECT_NE(pixel.find("#FFFFFF"), std::string::npos) << "a white page: " << pixel;
  // A 200 in this message would mean a page that was served but still treated as failed.
  EXPECT_FALSE(Logged(home_.ReadLog(), program.pid(), "Web page dialog: the page could not be loaded (200)"));

  // Esc in the page (the pointer over it gives it the keyboard) closes it.
  XdoTool({"mousemove", "--sync", std::to_string(dialogs[0].x + 100), std::to_string(dialogs[0].y + 200), "click", "1"});
  std::this_thread::sleep_for(milliseconds(300));
  // Without a window argument xdotool sends the key to whatever holds the focus, hence the click
  // and the pause before it.
  XdoTool({"key", "Escape"});
  EXPECT_TRUE(WaitFor([&] { return WindowsOfSize(400, 300).empty(); }, seconds(10))) << "Esc closes it";

  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(seconds(30)), 0) << home_.ReadLog();
}

}  // namespace
