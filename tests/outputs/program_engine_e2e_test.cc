// The real program with a saved login against the local site: the engine
// starts with the application, the last scene collection (or a new one)
// is loaded with the stored microphone effects, and a normal end saves the
// collection and exits cleanly.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/shell/log_reading.h"
#include "tests/shell/program_process.h"
#include "tests/support/saved_login.h"
#include "tests/support/site_process.h"

namespace {

namespace fs = std::filesystem;
using shell_test::Logged;
using shell_test::ProgramHome;
using shell_test::ProgramProcess;
using std::chrono::seconds;

nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream file(path);
  return nlohmann::json::parse(file, nullptr, false);
}

// The filter kinds of the fixed audio device |name| in a saved collection.
std::vector<std::string> FilterIdsOf(const nlohmann::json& collection, const std::string& name) {
  std::vector<std::string> ids;
  if (!collection.contains(name))
    return ids;
  for (const auto& filter : collection[name].value("filters", nlohmann::json::array()))
    ids.push_back(filter.value("id", ""));
  return ids;
}

class ProgramEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY"))
      GTEST_SKIP() << "needs the test display";
    ASSERT_TRUE(site_.ok()) << site_.error();
    std::string error;
    uid_ = orvelle_test::SaveDemoLogin(&site_, home_.user_data_dir(), &error);
    ASSERT_NE(uid_, 0) << error;
    profile_dir_ = home_.user_data_dir() / std::to_string(uid_);
  }

  std::unique_ptr<ProgramProcess> Start() {
    return std::make_unique<ProgramProcess>(home_, std::vector<std::string>{"--v=1"}, fs::path(),
                                            std::vector<std::string>{"ORVELLE_SITE_URL=" + site_.base_url()});
  }

  // Runs the program until its main loop runs, then ends it as the desktop
  // would; the exit code.
  int RunOnce() {
    auto program = Start();
    const bool running = shell_test::WaitFor(
        [&] { return Logged(home_.ReadLog(), program->pid(), "Main message loop running"); }, seconds(60));
    EXPECT_TRUE(running) << home_.ReadLog();
    program->Signal(SIGTERM);
    const std::optional<int> code = program->Wait(seconds(30));
    pid_ = program->pid();
    return code.value_or(-1);
  }

  orvelle_test::SiteProcess site_;
  ProgramHome home_;
  int64_t uid_ = 0;
  fs::path profile_dir_;
  pid_t pid_ = 0;
};

TEST_F(ProgramEngineTest, AFirstRunMakesAndSavesTheDefaultCollectionWithTheStoredEffects) {
  // A profile from an earlier run that switched noise suppression on.
  fs::create_directories(profile_dir_);
  std::ofstream(profile_dir_ / "Preferences") << R"({"core": {"audio": {"denoise": -20}}})";

  ASSERT_EQ(RunOnce(), 0) << home_.ReadLog();
  const std::string log = home_.ReadLog();
  EXPECT_TRUE(Logged(log, pid_, "Exit result code: 0"));
  EXPECT_FALSE(Logged(log, pid_, "Failed to initialize obs core"));

  const nlohmann::json collection = ReadJson(profile_dir_ / "untitled.json");
  ASSERT_TRUE(collection.is_object()) << "the default collection was saved";
  const std::vector<std::string> mic_filters = FilterIdsOf(collection, "Mic/Aux");
  EXPECT_NE(std::find(mic_filters.begin(), mic_filters.end(), "noise_suppress_filter"), mic_filters.end())
      << collection.dump(1);
}

TEST_F(ProgramEngineTest, TheLastCollectionIsLoadedAgainAndKeptOnExit) {
  ASSERT_EQ(RunOnce(), 0) << home_.ReadLog();
  nlohmann::json collection = ReadJson(profile_dir_ / "untitled.json");
  ASSERT_TRUE(collection.is_object());
  // A value the user changed in between: the next run must load this file
  // and save it back, not make a new default over it.
  collection["transition_duration"] = 777;
  std::ofstream(profile_dir_ / "untitled.json") << collection.dump();

  ASSERT_EQ(RunOnce(), 0) << home_.ReadLog();
  const nlohmann::json again = ReadJson(profile_dir_ / "untitled.json");
  ASSERT_TRUE(again.is_object());
  EXPECT_EQ(again.value("transition_duration", 0), 777);
  EXPECT_EQ(again.value("current_scene", ""), collection.value("current_scene", "?"));
}

}  // namespace
