// scripts/own-display, which every test that needs X runs in: copies of one
// test run side by side, each on a display of its own and with a folder of
// its own for the screenshots and the output of the desktop tools.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What the command sees of its display and artifact folder, run through
// own-display as the copy tagged |tag| of the test "walk_tests".
std::string SeenByCopy(const fs::path& root, const std::string& tag) {
  const fs::path seen = root / ("seen" + tag);
  const std::string command = "ORVELLE_TEST_CPU_LOG= ORVELLE_TEST_ARTIFACTS='" + (root / "artifacts").string() + "' ORVELLE_TEST_CPU_TAG='" +
                              tag + "' '" + std::string(getenv("ORVELLE_SOURCE_DIR")) +
                              "/scripts/own-display' /bin/sh -c 'echo \"$DISPLAY $ORVELLE_TEST_ARTIFACTS\" > \"" +
                              seen.string() + "\"' walk_tests";
  if (std::system(command.c_str()) != 0)
    return "own-display failed";
  std::ifstream in(seen);
  std::string line;
  std::getline(in, line);
  return line;
}

TEST(OwnDisplayTest, CopiesRunningTogetherGetDisplaysAndArtifactFoldersOfTheirOwn) {
  ASSERT_NE(getenv("ORVELLE_SOURCE_DIR"), nullptr);
  const fs::path root = fs::temp_directory_path() / ("own-display-test-" + std::to_string(getpid()));
  fs::create_directories(root);
  auto bare = std::async(std::launch::async, [&] { return SeenByCopy(root, ".on_bare_display"); });
  const std::string xfwm4 = SeenByCopy(root, ".on_xfwm4");
  const std::string on_bare = bare.get();

  const std::string artifacts = (root / "artifacts").string();
  EXPECT_NE(on_bare.substr(0, on_bare.find(' ')), xfwm4.substr(0, xfwm4.find(' '))) << on_bare << " | " << xfwm4;
  EXPECT_EQ(on_bare.substr(on_bare.find(' ') + 1), artifacts + "/walk_tests.on_bare_display") << on_bare;
  EXPECT_EQ(xfwm4.substr(xfwm4.find(' ') + 1), artifacts + "/walk_tests.on_xfwm4") << xfwm4;
  EXPECT_TRUE(fs::is_directory(artifacts + "/walk_tests.on_xfwm4"));
  fs::remove_all(root);
}

}  // namespace
