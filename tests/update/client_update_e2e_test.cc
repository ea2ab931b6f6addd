// The program installed for one user updates itself from the local site:
// the start-up check opens the update window on its ask page, the download
// shows its progress and, after the program was killed in the middle of
// it, resumes where the disk left it; installing ends the old program with
// 0 and starts the new version, whose first run does its one-time tasks;
// the next start is offered nothing. A download the site drops shows the
// retry, which goes on where the download stopped. Installing while live
// asks first: cancelled, the broadcast goes on and nothing is installed;
// confirmed, the broadcast ends and the new version starts.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
// The site stalls the package's body after this much of it, or a little
// before its end where the package is smaller (a build without debug
// information packs to a few MiB): a 4 MiB block is on the disk by then.
constexpr uintmax_t kStallAfter = 6 * 1024 * 1024;
constexpr uintmax_t kStallBeforeTheEnd = 256 * 1024;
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
  explicit ClientUpdateProgramTest(const Options& options = Options()) : ProgramTest(options) {}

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
    ASSERT_NO_FATAL_FAILURE(InstallTheProgram());
    // The update's install step writes the entry again.
    fs::remove(DesktopEntry());
    ASSERT_NO_FATAL_FAILURE(PublishANewerVersion());
  }

  void InstallTheProgram() {
    ASSERT_EQ(Run({(SourceDir() / "scripts/install-client").string(), OutDir().string()},
                  {{"XDG_DATA_HOME", data_home_.string()}}),
              0);
    ASSERT_TRUE(fs::exists(InstalledProgram()));
    ExpectADesktopEntry();
  }

  fs::path DesktopEntry() const { return data_home_ / "applications" / "orvelle.desktop"; }

  // The desktop lists the installed program: a valid entry that starts it
  // through the link to the current version, and its icon.
  void ExpectADesktopEntry() {
    std::string entry = ReadFile(DesktopEntry());
    EXPECT_EQ(Run({"/usr/bin/desktop-file-validate", DesktopEntry().string()}), 0) << entry;
    EXPECT_NE(entry.find("Exec=\"" + (install_root_ / "current" / "orvelle").string() + "\"\n"), std::string::npos)
        << entry;
    EXPECT_NE(entry.find("StartupWMClass=Tarkami_Kessamo\n"), std::string::npos) << entry;
    EXPECT_TRUE(fs::exists(data_home_ / "icons/hicolor/scalable/apps/orvelle.svg"));
  }

  // The program as built, packaged as a higher version, offered by the site.
  void PublishANewerVersion() {
    const fs::path package = package_ = home_.root() / "orvelle-linux-1.0.0.2.tar.gz";
    ASSERT_EQ(Run({(SourceDir() / "scripts/make-update-package").string(), OutDir().string(), kNewVersion,
                   package.string()}),
              0);
    auto published = site_.Admin("POST", "/admin/update/package",
                                 {{"file", package.string()}, {"version", std::string("orvelle-linux-") + kNewVersion},
                                  {"build", 2}, {"notes", "新版本说明"}});
    ASSERT_EQ(published.code(), 0) << published.body;
  }

  // After the old program ended for the install step: the step starts the
  // new version, whose first run does its tasks, deletes the package and
  // points the installation at the new version. The new process is ended.
  void ExpectTheNewVersionRunsAndEndIt() {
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
    ExpectADesktopEntry();
    EXPECT_NE(ReadFile(install_root_ / "installation.json").find(kNewVersion), std::string::npos);
    kill(updated, SIGTERM);
    ASSERT_TRUE(WaitFor([&] { return kill(updated, 0) != 0; }, seconds(30))) << home_.ReadLog();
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
  fs::path package_;
  const fs::path artifacts_ = ArtifactsDir();
};

TEST_F(ClientUpdateProgramTest, AnInstalledProgramUpdatesItselfAndItsFirstRunDoesItsTasks) {
  // The program as built, installed for this user, and the same program
  // packaged as a higher version, offered by the site.
  ASSERT_NO_FATAL_FAILURE(InstallAndPublishANewerVersion());
  const uintmax_t stall_after = std::min(kStallAfter, fs::file_size(package_) - kStallBeforeTheEnd);
  ASSERT_GT(stall_after, static_cast<uintmax_t>(kKeptBlock)) << "a package too small to stall after a whole block";
  ASSERT_EQ(site_.Admin("POST", "/admin/update/faults", {{"stall_after", stall_after}}).code(), 0);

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

  ASSERT_NO_FATAL_FAILURE(ExpectTheNewVersionRunsAndEndIt());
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

// The room publishes to the ingest itself; the main window stands at (0, 0).
class ClientUpdateWhileLiveTest : public ClientUpdateProgramTest {
 protected:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 780;
  // The title bar's menu button, the third from the right.
  static constexpr int kMenuButtonX = kWidth - 151;
  static constexpr int kMenuButtonY = 17;

  ClientUpdateWhileLiveTest() : ClientUpdateProgramTest({.ingest = true}) {}

  // The codecs of the room's stream as the ingest plays it back, one a
  // line ("h264", "aac"); empty when nothing reaches it.
  std::string IngestCodecs() {
    const std::string key = site_.Admin("GET", "/admin/rooms/" + std::to_string(site_.demo_room_id()))
                                .data()
                                .value("stream_key", "");
    std::string codecs;
    orvelle_test::Shell("ffprobe -v error -rw_timeout 10000000 -show_entries stream=codec_name -of csv=p=0 " +
                            ingest_->rtmp_url() + key,
                        &codecs);
    return codecs;
  }

  // The window of |program| that opens while |open| runs, once it shows.
  unsigned long OpenedWindow(const ProgramProcess& program, const std::function<void()>& open) {
    const std::vector<unsigned long> before = orvelle_test::VisibleProgramWindows(program.pid());
    open();
    unsigned long opened = 0;
    WaitFor(
        [&] {
          for (unsigned long window : orvelle_test::VisibleProgramWindows(program.pid())) {
            if (std::find(before.begin(), before.end(), window) == before.end())
              opened = window;
          }
          return opened != 0;
        },
        seconds(20));
    return opened;
  }

  // Picks 检查更新, the third of the title bar menu's four items.
  void CheckForUpdatesFromTheMenu(const ProgramProcess& program) {
    const orvelle_test::DesktopTools tools(artifacts_);
    const unsigned long menu = OpenedWindow(program, [&] { tools.Click(kMenuButtonX, kMenuButtonY); });
    ASSERT_NE(menu, 0u) << "no title bar menu";
    const orvelle_test::Geometry box = orvelle_test::GeometryOf(menu);
    tools.Click(box.x + box.width / 2, box.y + box.height * 5 / 8);
  }

  // Presses the install page's button, which asks first while live; the
  // question's window.
  unsigned long RequestInstall(const ProgramProcess& program) {
    const int asked = CountLogged("Installing the update ends the broadcast; asking first");
    const unsigned long question = OpenedWindow(program, [&] { PressUpdateWindowButton(); });
    EXPECT_EQ(CountLogged("Installing the update ends the broadcast; asking first"), asked + 1) << home_.ReadLog();
    return question;
  }

  // Clicks the question's button left (确定) or right (取消) of its centre:
  // two buttons side by side, 24 apart, above a bottom margin of 24.
  void Answer(unsigned long question, bool ok) {
    const orvelle_test::Geometry box = orvelle_test::GeometryOf(question);
    const int offset = 12 + 30;
    orvelle_test::DesktopTools(artifacts_).Click(box.x + box.width / 2 + (ok ? -offset : offset),
                                                 box.y + box.height - 24 - 15);
  }
};

TEST_F(ClientUpdateWhileLiveTest, InstallingWhileLiveAsksAndEndsTheBroadcastOnlyWhenConfirmed) {
  ASSERT_NO_FATAL_FAILURE(InstallTheProgram());
  ASSERT_NO_FATAL_FAILURE(PrepareLiveProfile(kWidth, kHeight));
  auto program = StartProgram(home_, InstalledProgram());
  ASSERT_TRUE(WaitLogged(*program, "Update check: no newer version", seconds(90))) << home_.ReadLog();
  ASSERT_TRUE(GoLive(*program, kWidth, kHeight));
  ASSERT_NE(IngestCodecs().find("h264"), std::string::npos) << "the broadcast does not reach the ingest";

  // A newer version, found by the check the streamer asks for while live
  // and downloaded to the install page.
  ASSERT_NO_FATAL_FAILURE(PublishANewerVersion());
  ASSERT_NO_FATAL_FAILURE(CheckForUpdatesFromTheMenu(*program));
  ASSERT_TRUE(WaitLogged(*program, "Update window shows status 5")) << home_.ReadLog();
  ASSERT_TRUE(PressUpdateWindowButton());
  ASSERT_TRUE(WaitLogged(*program, "Update window shows status 11", seconds(120))) << home_.ReadLog();
  const fs::path installed_version = fs::read_symlink(install_root_ / "current");

  // Install asks first; cancelled, the broadcast goes on and nothing is
  // installed.
  unsigned long question = RequestInstall(*program);
  ASSERT_NE(question, 0u) << "no question before the install\n" << home_.ReadLog();
  Screenshot("update_while_live_question.png");
  Answer(question, false);
  ASSERT_TRUE(WaitLogged(*program, "The update is not installed; the broadcast goes on")) << home_.ReadLog();
  EXPECT_EQ(LiveStatus(), 2);
  EXPECT_NE(IngestCodecs().find("h264"), std::string::npos) << "the broadcast ended without the streamer's word";
  EXPECT_FALSE(program->Wait(std::chrono::milliseconds(0)).has_value()) << "the program ended\n" << home_.ReadLog();
  EXPECT_EQ(fs::read_symlink(install_root_ / "current"), installed_version);
  EXPECT_TRUE(fs::exists(updates_ / "orvelle_installer")) << "the package is kept for the next try";

  // Asked again and confirmed: the broadcast ends, the room closes at the
  // site, and the new version is installed and started.
  question = RequestInstall(*program);
  ASSERT_NE(question, 0u) << "no question on the second try\n" << home_.ReadLog();
  Answer(question, true);
  EXPECT_EQ(program->Wait(seconds(60)), 0) << home_.ReadLog();
  EXPECT_TRUE(WaitFor([&] { return LiveStatus() == 0; }, seconds(20))) << "the room stayed live at the site";
  ASSERT_NO_FATAL_FAILURE(ExpectTheNewVersionRunsAndEndIt());
}

}  // namespace
