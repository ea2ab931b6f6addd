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

#include "tests/support/program_test.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::Logged;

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

class ProgramEngineTest : public orvelle_test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    profile_dir_ = profile_dir();
  }

  int RunOnce() { return ProgramTest::RunOnce(&pid_); }

  fs::path profile_dir_;
  pid_t pid_ = 0;
};

TEST_F(ProgramEngineTest, AFirstRunMakesAndSavesTheDefaultCollectionWithTheStoredEffects) {
  // A profile from an earlier run that switched noise suppression on.
  fs::create_directories(profile_dir_);
  std::ofstream(profile_dir_ / "Preferences")
      << R"({"core": {"audio": {"denoise": -20}}, "kessamo": {"novice_guide_show": false}})";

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
