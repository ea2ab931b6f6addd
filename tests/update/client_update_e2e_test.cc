// The program installed for one user updates itself from the local site:
// the start-up check opens the update window on its ask page, the download
// shows its progress and, after the program was killed in the middle of
// it, resumes where the disk left it; installing ends the old program with
// 0 and starts the new version, whose first run does its one-time tasks;
// the next start is offered nothing. A download the site drops shows the
// retry, which goes on where the download stopped.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/program_test.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::Logged;
using orvelle_test::ProgramProcess;
using orvelle_test::WaitFor;
using std::chrono::seconds;

constexpr char kUpdateWindowTitle[] = "检查更新";
constexpr char kNewVersion[] = "1.0.0.2";
constexpr int kStallAfter = 6 * 1024 * 1024;
// The site drops the package's connection after this much of its body:
// one whole 4 MiB block reaches the disk before the drop.
constexpr int kDropAfter = 5 * 1024 * 1024;
constexpr int kKeptBlock = 4 * 1024 * 1024;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class ClientUpdateProgramTest : public orvelle_test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    data_home_ = home_.root() / "data";
    install_root_ = data_home_ / "orvelle" / "Application";
    updates_ = home_.root() / "tmp" / ("orvelle-" + std::to_string(getuid())) / "OrvelleUD";
  }

  int Run(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    orvelle_test::ChildProcess process;
    if (!process.Start(argv, environment, (artifacts_ / "update_cmd.out").string(),
                       (artifacts_ / "update_cmd.err").string()))
      return -1;
    const auto deadline = std::chrono::steady_clock::now() + seconds(120);
    while (process.IsRunning() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return process.Stop();
  }

  static fs::path SourceDir() { return getenv("ORVELLE_SOURCE_DIR"); }
  static fs::path OutDir() { return fs::path(getenv("ORVELLE_BUILD_DIR")) / "out"; }

  fs::path InstalledProgram() const { return install_root_ / "current" / "orvelle"; }

  // Pressing Return in the update window answers its page's main button.
  bool PressUpdateWindowButton() { return orvelle_test::DismissWindow(kUpdateWindowTitle); }

  // The first group of the pattern's first match in the log, once there is
  // one. The group is copied out: a match points into the log it searched.
  std::optional<std::string> WaitLoggedGroup(const std::regex& pattern, seconds timeout) {
    std::optional<std::string> group;
    WaitFor(
        [&] {
          const std::string log = home_.ReadLog();
          std::smatch match;
          if (!std::regex_search(log, match, pattern))
            return false;
          group = match[1].str();
          return true;
        },
        timeout);
    return group;
  }

  nlohmann::json PackageRequests() { return site_.Admin("GET", "/admin/update/requests").data()["requests"]; }

  // Installs the program as built and publishes it again as a higher
  // version at the site.
  void InstallAndPublishANewerVersion() {
    ASSERT_EQ(Run({(SourceDir() / "scripts/install-client").string(), OutDir().string()},
                  {{"XDG_DATA_HOME", data_home_.string()}}),
              0);
    ASSERT_TRUE(fs::exists(InstalledProgram()));
    const fs::path package = home_.root() / "orvelle-linux-1.0.0.2.tar.gz";
    ASSERT_EQ(Run({(SourceDir() / "scripts/make-update-package").string(), OutDir().string(), kNewVersion,
                   package.string()}),
              0);
    auto published = site_.Admin("POST", "/admin/update/package",
                                 {{"file", package.string()}, {"version", std::string("orvelle-linux-") + kNewVersion},
                                  {"build", 2}, {"notes", "新版本说明"}});
    ASSERT_EQ(published.code(), 0) << published.body;
  }

  // How often the log holds |text|.
  int CountLogged(const std::string& text) {
    const std::string log = home_.ReadLog();
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
      ++count;
    return count;
  }

  void Screenshot(const std::string& name) {
    orvelle_test::DesktopTools(artifacts_).Run({"/usr/bin/import", "-window", "root", (artifacts_ / name).string()});
  }

  fs::path data_home_;
  fs::path install_root_;
  fs::path updates_;
  const fs::path artifacts_ = ArtifactsDir();
};

TEST_F(ClientUpdateProgramTest, AnInstalledProgramUpdatesItselfAndItsFirstRunDoesItsTasks) {
  // The program as built, installed for this user, and the same program
  // packaged as a higher version, offered by the site.
  ASSERT_NO_FATAL_FAILURE(InstallAndPublishANewerVersion());
  ASSERT_EQ(site_.Admin("POST", "/admin/update/faults", {{"stall_after", kStallAfter}}).code(), 0);

  // A low audio bit rate, which the first run after the update raises.
  {
    auto first = StartProgram(home_, InstalledProgram());
    ASSERT_TRUE(WaitLogged(*first, "Update window shows status 4", seconds(90))) << home_.ReadLog();
    first->Signal(SIGTERM);
    ASSERT_TRUE(first->Wait(seconds(30)).has_value()) << home_.ReadLog();
    nlohmann::json prefs = nlohmann::json::parse(ReadFile(profile_dir() / "Preferences"), nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    prefs["core"]["audio"]["bit_rate"] = 96;
    prefs["danmaku"]["show"] = false;
    std::ofstream(profile_dir() / "Preferences") << prefs.dump();
  }

  // The download starts from the ask page and stalls; the program is killed.
  auto program = StartProgram(home_, InstalledProgram());
  ASSERT_TRUE(WaitLogged(*program, "Update window shows status 4", seconds(90))) << home_.ReadLog();
  EXPECT_TRUE(WaitLogged(*program, "IDC_CHECK_FOR_UPDATES")) << "the window opens through its command";
  ASSERT_TRUE(PressUpdateWindowButton());
  ASSERT_TRUE(WaitLogged(*program, "Update window shows status 6")) << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*program, "Update download at ")) << home_.ReadLog();
  program->Signal(SIGKILL);
  program->Wait(seconds(10));
  const fs::path part = updates_ / "orvelle_installer.part";
  ASSERT_TRUE(fs::exists(part));
  const uintmax_t kept = fs::file_size(part);
  EXPECT_GE(kept, 4u * 1024 * 1024);

  // Started again, it resumes after what the part holds and installs.
  ASSERT_EQ(site_.Admin("POST", "/admin/update/faults", nlohmann::json::object()).code(), 0);
  program = StartProgram(home_, InstalledProgram());
  ASSERT_TRUE(WaitLogged(*program, "Update window shows status 4", seconds(90))) << home_.ReadLog();
  ASSERT_TRUE(PressUpdateWindowButton());
  ASSERT_TRUE(WaitLogged(*program, "Update window shows status 10", seconds(120))) << home_.ReadLog();
  const nlohmann::json requests = PackageRequests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back()["range"], "bytes=" + std::to_string(kept) + "-") << requests.dump();
  EXPECT_EQ(requests.back()["status"], 206);
  ASSERT_TRUE(PressUpdateWindowButton());
  EXPECT_EQ(program->Wait(seconds(60)), 0) << home_.ReadLog();

  // The install step starts the new version, whose first run does its tasks.
  const std::regex first_run(R"(\[(\d+):[^\n]*First run after an update: running its tasks)");
  const std::optional<std::string> started = WaitLoggedGroup(first_run, seconds(90));
  ASSERT_TRUE(started.has_value()) << home_.ReadLog();
  const pid_t updated = std::stoi(*started);
  EXPECT_TRUE(Logged(home_.ReadLog(), updated, kNewVersion)) << "the new process runs the new version";
  EXPECT_TRUE(WaitFor([&] { return Logged(home_.ReadLog(), updated, "Main message loop running"); }, seconds(60)));
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(updates_ / "orvelle_installer"); }, seconds(20)))
      << "the package is deleted";
  EXPECT_FALSE(fs::exists(home_.user_data_dir() / "Global" / "Updated Run"));
  EXPECT_EQ(fs::read_symlink(install_root_ / "current"), fs::path("versions") / kNewVersion);
  EXPECT_NE(ReadFile(install_root_ / "installation.json").find(kNewVersion), std::string::npos);
  kill(updated, SIGTERM);
  ASSERT_TRUE(WaitFor([&] { return kill(updated, 0) != 0; }, seconds(30))) << home_.ReadLog();
  const nlohmann::json prefs = nlohmann::json::parse(ReadFile(profile_dir() / "Preferences"), nullptr, false);
  // 128 is the default, which the file does not keep.
  EXPECT_EQ(prefs["core"]["audio"].value("bit_rate", 128), 128) << prefs.dump();

  // The next start is offered nothing and runs no first-run task.
  auto next = StartProgram(home_, InstalledProgram());
  ASSERT_TRUE(WaitLogged(*next, "Update check: no newer version", seconds(90))) << home_.ReadLog();
  EXPECT_FALSE(Logged(home_.ReadLog(), next->pid(), "First run after an update"));
  next->Signal(SIGTERM);
  EXPECT_EQ(next->Wait(seconds(30)), 0) << home_.ReadLog();
}

TEST_F(ClientUpdateProgramTest, ADroppedDownloadShowsTheRetryWhichGoesOnWhereItStopped) {
  ASSERT_NO_FATAL_FAILURE(InstallAndPublishANewerVersion());
  ASSERT_EQ(site_.Admin("POST", "/admin/update/faults", {{"drop_after", kDropAfter}}).code(), 0);

  // The site drops the download: the window tells it and offers the retry.
  auto program = StartProgram(home_, InstalledProgram());
  ASSERT_TRUE(WaitLogged(*program, "Update window shows status 4", seconds(90))) << home_.ReadLog();
  ASSERT_TRUE(PressUpdateWindowButton());
  ASSERT_TRUE(WaitLogged(*program, "Update window shows status 8", seconds(60))) << home_.ReadLog();
  Screenshot("update_download_failed.png");
  ASSERT_TRUE(fs::exists(updates_ / "orvelle_installer.part"));
  const uintmax_t kept = fs::file_size(updates_ / "orvelle_installer.part");
  EXPECT_GE(kept, static_cast<uintmax_t>(kKeptBlock));
  EXPECT_LT(kept, static_cast<uintmax_t>(kDropAfter));

  // The retry (Return) goes on from the kept part to the install page.
  ASSERT_EQ(site_.Admin("POST", "/admin/update/faults", nlohmann::json::object()).code(), 0);
  const int downloads = CountLogged("Update window shows status 6");
  ASSERT_TRUE(PressUpdateWindowButton());
  ASSERT_TRUE(WaitFor([&] { return CountLogged("Update window shows status 6") > downloads; }, seconds(20)))
      << "the retry started no download\n" << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*program, "Update window shows status 10", seconds(120))) << home_.ReadLog();
  const nlohmann::json requests = PackageRequests();
  ASSERT_EQ(requests.size(), 2u) << requests.dump();
  EXPECT_EQ(requests.back()["range"], "bytes=" + std::to_string(kept) + "-") << requests.dump();
  EXPECT_EQ(requests.back()["status"], 206);
  EXPECT_TRUE(fs::exists(updates_ / "orvelle_installer"));
  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
}

}  // namespace
