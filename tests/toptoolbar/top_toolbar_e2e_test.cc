// The room title in the real program: the streamer clicks the title above
// the preview, types a new Chinese title and confirms it; the site holds
// it, and so does the title history in the user's preferences once the
// program has ended.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/program_test.h"
#include "tests/support/x_keymap.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::Logged;
using orvelle_test::ProgramProcess;
using orvelle_test::WaitFor;
using std::chrono::seconds;

// Without a window manager the window lands where its stored bounds say.
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 780;
// The top toolbar runs along the top of the centre column, under the
// 33-px title bar and right of the tab area; its title label starts after
// the area button (at least 80 wide) and 12 px of space.
constexpr int kTitleY = 33 + 20;
constexpr int kTitleX = 294 + 80 + 12 + 30;

constexpr char kInitialTitle[] = "开播前的标题";
constexpr char kNewTitle[] = "今晚一起唱歌";

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class TopToolbarProgramTest : public orvelle_test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    token_ = site_.Login();
    ASSERT_FALSE(token_.empty());
    ASSERT_TRUE(orvelle_test::BindCharactersToKeys(kNewTitle)) << "the test display's keymap is full";
  }

  std::unique_ptr<ProgramProcess> Start() { return StartProgram(); }

  int Run(const std::vector<std::string>& argv) {
    orvelle_test::ChildProcess process;
    if (!process.Start(argv, {}, (artifacts_ / "cmd.out").string(), (artifacts_ / "cmd.err").string()))
      return -1;
    const auto deadline = std::chrono::steady_clock::now() + seconds(30);
    while (process.IsRunning() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return process.Stop();
  }

  void XdoTool(std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/xdotool");
    EXPECT_EQ(Run(args), 0);
  }

  std::string SiteTitle() {
    auto reply = site_.Call("GET", "/api/room/info?uid=" + std::to_string(uid_), nullptr, token_);
    return reply.code() == 0 ? reply.data().value("title", "") : "";
  }

  // A first run makes the profile; then the window gets a known place.
  void PrepareProfile() {
    auto reply = site_.Call("POST", "/api/room/update",
                            {{"room_id", site_.demo_room_id()}, {"area_id", 101}, {"title", kInitialTitle}}, token_);
    ASSERT_EQ(reply.code(), 0) << reply.body;
    auto first = Start();
    ASSERT_TRUE(WaitLogged(*first, "Main message loop running", seconds(60))) << home_.ReadLog();
    first->Signal(SIGTERM);
    ASSERT_EQ(first->Wait(seconds(30)), 0) << home_.ReadLog();
    nlohmann::json prefs = nlohmann::json::parse(ReadFile(profile_dir() / "Preferences"), nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    prefs["kessamo"]["lastbounds"] = {{"x", 0}, {"y", 0}, {"width", kWindowWidth}, {"height", kWindowHeight}};
    std::ofstream(profile_dir() / "Preferences") << prefs.dump();
  }

  std::string token_;
  const fs::path artifacts_ = ArtifactsDir();
};

TEST_F(TopToolbarProgramTest, ATitleTypedAboveThePreviewReachesTheSiteAndTheHistory) {
  ASSERT_NO_FATAL_FAILURE(PrepareProfile());
  auto program = Start();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
  // The room's information arrives after the window is up.
  std::this_thread::sleep_for(seconds(2));

  XdoTool({"mousemove", "--sync", std::to_string(kTitleX), std::to_string(kTitleY), "click", "1"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  XdoTool({"key", "--delay", "60", "ctrl+a", "BackSpace"});
  XdoTool({"type", "--delay", "80", kNewTitle});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Run({"/usr/bin/import", "-window", "root", (artifacts_ / "toptoolbar_program_editing.png").string()});
  XdoTool({"key", "Return"});

  EXPECT_TRUE(WaitFor([&] { return SiteTitle() == kNewTitle; }, seconds(20)))
      << "the site holds \"" << SiteTitle() << "\"\n" << home_.ReadLog();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Run({"/usr/bin/import", "-window", "root", (artifacts_ / "toptoolbar_program_stored.png").string()});

  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
  const nlohmann::json prefs = nlohmann::json::parse(ReadFile(profile_dir() / "Preferences"), nullptr, false);
  EXPECT_EQ(prefs["kessamo"]["roominfo"]["title_history"], nlohmann::json::array({kNewTitle, kInitialTitle}))
      << prefs.dump();
}

}  // namespace
