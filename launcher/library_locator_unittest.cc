/*
 * Checks the search order of the library lookup against real files in a temporary folder. The
 * fixture gives a test its own empty folder and removes it afterwards.
 */
#include "launcher/library_locator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace launcher {
namespace {

namespace fs = std::filesystem;

class LibraryLocatorTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("launcher-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The seed can be the same in the next run, so a folder left by an aborted run may carry this
    // name and must go first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }

  fs::path dir_;
};

TEST_F(LibraryLocatorTest, PrefersTheLibraryBesideTheProgram) {
  Touch(dir_ / kMainLibraryName);
  Touch(dir_ / "1.0.0.1" / kMainLibraryName);
  EXPECT_EQ(LocateMainLibrary(dir_, "1.0.0.1"), (dir_ / kMainLibraryName).string());
}

TEST_F(LibraryLocatorTest, FallsBackToTheVersionFolder) {
  Touch(dir_ / "1.0.0.1" / kMainLibraryName);
  EXPECT_EQ(LocateMainLibrary(dir_, "1.0.0.1"), (dir_ / "1.0.0.1" / kMainLibraryName).string());
  EXPECT_EQ(LocateMainLibrary(dir_, "2.0.0.0"), "");
  EXPECT_EQ(LocateMainLibrary(dir_, ""), "");
}

}  // namespace
}  // namespace launcher
