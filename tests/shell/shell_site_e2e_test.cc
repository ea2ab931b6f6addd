// The real launcher and main library with the real service core against a
// local site: a saved login starts the program without a window.

#include <gtest/gtest.h>
#include <signal.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "orvelle/orvelle/themes/theme_pack_test_util.h"
#include "tests/shell/log_reading.h"
#include "tests/shell/program_process.h"
#include "tests/support/program_test.h"
#include "ui/base/resource/data_pack_index.h"

namespace shell_test {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof(text), "%Y%m%d", &local);
  return text;
}

nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream file(path);
  return nlohmann::json::parse(file, nullptr, false);
}

// Each test leaves the demo user's login where it needs it, as a previous
// run with "remember" would.
class ShellWithSiteTest : public orvelle_test::ProgramTest {
 protected:
  ShellWithSiteTest() : ProgramTest({.saved_login = false}) {}

  std::unique_ptr<ProgramProcess> Start(const ProgramHome& home, const fs::path& program = {}) {
    return StartProgram(home, program);
  }

  bool WaitForLoop(const ProgramHome& home, const ProgramProcess& program) {
    return WaitFor([&] { return Logged(home.ReadLog(), program.pid(), "Main message loop running"); },
                   seconds(30));
  }

};

TEST_F(ShellWithSiteTest, ASavedLoginStartsTheProgramAndSigtermEndsItInOrder) {
  SaveLogin(home_);
  auto program = Start(home_);
  ASSERT_TRUE(WaitForLoop(home_, *program)) << home_.ReadLog();
  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();

  const std::string log = home_.ReadLog();
  EXPECT_TRUE(Logged(log, program->pid(), "Logged in with the saved login"));
  EXPECT_TRUE(Logged(log, program->pid(), "------------SYS INFO------------"));
  EXPECT_TRUE(Logged(log, program->pid(), "Exit result code: 0"));
  EXPECT_EQ(PhaseTrace(log, program->pid()),
            (std::vector<std::string>{"PreEarlyInitialization", "PostEarlyInitialization", "ToolkitInitialized",
                                      "PreMainMessageLoopStart", "PostMainMessageLoopStart", "PreCreateThreads",
                                      "PreMainMessageLoopRun", "PreLogin", "PostLogin", "PreApplicationStart",
                                      "PostApplicationStart", "MainMessageLoopRun", "PostMainMessageLoopRun",
                                      "PostMainMessageLoopRun of the extra parts", "PreShutdown",
                                      "PostDestroyThreads"}));

  // The profiles: the first run left its sentinel, and the user profile's
  // file holds the day of the login but none of the defaults.
  EXPECT_TRUE(fs::exists(home_.user_data_dir() / "Global" / "First Run"));
  const nlohmann::json user_prefs = ReadJson(home_.user_data_dir() / std::to_string(uid_) / "Preferences");
  ASSERT_TRUE(user_prefs.is_object()) << user_prefs;
  EXPECT_EQ(user_prefs["application"]["last_login_date"], Today());
  EXPECT_FALSE(user_prefs["application"].contains("control")) << "a default is not written";
  EXPECT_FALSE(user_prefs.contains("hotkey")) << "defaults are not written";
  // The local database opened in the user profile after the login.
  EXPECT_TRUE(fs::exists(home_.user_data_dir() / std::to_string(uid_) / "orvelle.db"));
  // The crash reporter started after the login and kept its day's count.
  EXPECT_TRUE(fs::exists(home_.user_data_dir() / "Crash Reports" / "report_checkpoint"));
}

TEST_F(ShellWithSiteTest, SecondStartsAreRefusedAndActivateTheFirstOncePerSecond) {
  SaveLogin(home_);
  auto first = Start(home_);
  ASSERT_TRUE(WaitForLoop(home_, *first)) << home_.ReadLog();

  // Two starts in quick succession raise the first instance once. How quick
  // two real starts are depends on the machine's load, so the first
  // instance is held stopped while both send their requests: it then reads
  // them together, as it would two that came within a second.
  first->Signal(SIGSTOP);
  EXPECT_EQ(Start(home_)->Wait(seconds(20)), 3);
  EXPECT_EQ(Start(home_)->Wait(seconds(20)), 3);
  first->Signal(SIGCONT);
  auto activations = [&] { return Count(home_.ReadLog(), first->pid(), "Instance activation requested"); };
  EXPECT_TRUE(WaitFor([&] { return activations() >= 1; }, seconds(5)));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(activations(), 1);

  // A start more than a second later counts again.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(Start(home_)->Wait(seconds(20)), 3);
  EXPECT_TRUE(WaitFor([&] { return activations() == 2; }, seconds(5))) << home_.ReadLog();

  first->Signal(SIGTERM);
  EXPECT_EQ(first->Wait(seconds(30)), 0);
}

TEST_F(ShellWithSiteTest, WithoutAUsableSavedLoginTheLoginWindowOpensAndClosingItEndsWithCode2) {
  const struct {
    const char* name;
    int64_t expires_in;  // 0: no saved login at all.
    const char* logged;
  } kCases[] = {
      {"nothing saved", 0, "Login window shown"},
      {"expired", -1, "login error. the saved login expired"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ProgramHome home;
    if (c.expires_in)
      SaveLogin(home, c.expires_in);
    auto program = Start(home);
    ASSERT_TRUE(WaitFor([&] { return Logged(home.ReadLog(), program->pid(), "Login window shown"); }, seconds(30)))
        << home.ReadLog();
    EXPECT_TRUE(Logged(home.ReadLog(), program->pid(), c.logged)) << home.ReadLog();
    EXPECT_TRUE(CloseProgramWindow(program->pid()));
    ASSERT_EQ(program->Wait(seconds(30)), 2) << home.ReadLog();
  }
}

TEST_F(ShellWithSiteTest, TheFeaturesFileBesideTheLibrarySwitchesCommentSpeech) {
  const struct {
    const char* features;
    bool speech;
  } kCases[] = {
      {"[kessamo]\ntts_danmaku=1\n", true},
      {"[kessamo]\ntts_danmaku = 1\n", false},  // The key then ends with a blank.
      {"[kessamo]\ntts_danmaku=-1\n", false},
      {"", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.features);
    ProgramHome home;
    SaveLogin(home);
    auto program = Start(home, InstallWithFeatures(home, c.features));
    ASSERT_TRUE(WaitForLoop(home, *program)) << home.ReadLog();
    program->Signal(SIGTERM);
    ASSERT_EQ(program->Wait(seconds(30)), 0);
    EXPECT_EQ(Logged(home.ReadLog(), program->pid(), "Comment speech enabled"), c.speech);
  }
}

// Each profile loads the theme pack its preferences name as it is made: the
// user profile's whole pack stays mapped while the program runs, and the
// global profile's missing one is reported once, leaving the defaults.
TEST_F(ShellWithSiteTest, EachProfileLoadsTheThemePackItsPreferencesName) {
  SaveLogin(home_);
  const fs::path pack = home_.root() / "theme.pak";
  std::ofstream(pack, std::ios::binary) << ui::DataPackIndex::Build(theme_pack_test::GoodPack(),
                                                                   ui::DataPackIndex::BINARY);
  auto name_pack = [](const fs::path& path) {
    return [path](nlohmann::json& prefs) {
      prefs["extensions"]["theme"] = {{"pack", path.string()}, {"id", theme_pack_test::kThemeId}};
    };
  };
  EditUserPrefs(name_pack(pack));
  EditPrefsFile(home_.user_data_dir() / "Global" / "Preferences", name_pack(home_.root() / "missing.pak"));

  auto program = Start(home_);
  ASSERT_TRUE(WaitForLoop(home_, *program)) << home_.ReadLog();
  std::ifstream maps("/proc/" + std::to_string(program->pid()) + "/maps");
  const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  EXPECT_NE(mapped.find(pack.string()), std::string::npos) << mapped;
  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
  EXPECT_EQ(Count(home_.ReadLog(), program->pid(), "Failed to load theme data pack."), 1) << home_.ReadLog();
}

}  // namespace
}  // namespace shell_test
