// scripts/as-test-user, which runs the walks of a streamer's own account:
// a checkout in a folder that only its owner may enter (root's home, as a
// CI clone may be) still runs there, on the test user's account, with the
// rest of that folder out of sight.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

TEST(AsTestUserTest, ACheckoutInAClosedFolderRunsOnTheTestUsersAccount) {
  if (geteuid() != 0)
    GTEST_SKIP() << "only root switches to the test user";
  ASSERT_NE(getenv("ORVELLE_SOURCE_DIR"), nullptr);
  const fs::path closed = fs::temp_directory_path() / ("as-test-user-test-" + std::to_string(getpid()));
  const fs::path checkout = closed / "clone";
  fs::create_directories(checkout / "build");
  fs::permissions(closed, fs::perms::owner_all, fs::perm_options::replace);
  WriteFile(closed / "private", "");
  WriteFile(checkout / "build" / "built", "built");
  const fs::path probe = checkout / "probe";
  WriteFile(probe, "#!/bin/sh\necho \"$(id -un) $(cat \"$ORVELLE_BUILD_DIR/built\") $(ls \"$(dirname \"$0\")/..\")\" > \"$1\"\n");
  fs::permissions(probe, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                             fs::perms::group_read | fs::perms::others_read);
  const fs::path seen = fs::temp_directory_path() / ("as-test-user-seen-" + std::to_string(getpid()));
  WriteFile(seen, "");
  chmod(seen.c_str(), 0666);

  const std::string command = "ORVELLE_BUILD_DIR='" + (checkout / "build").string() + "' '" +
                              std::string(getenv("ORVELLE_SOURCE_DIR")) + "/scripts/as-test-user' '" +
                              probe.string() + "' '" + seen.string() + "'";
  const int status = std::system(command.c_str());
  std::ifstream in(seen);
  std::string line;
  std::getline(in, line);

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(line, "orvelle-streamer built clone");
  EXPECT_TRUE(fs::exists(closed / "private"));
  fs::remove_all(closed);
  fs::remove(seen);
}

}  // namespace
