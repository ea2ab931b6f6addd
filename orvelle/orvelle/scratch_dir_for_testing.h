// A test fixture with a fresh folder under /tmp, removed after the test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace orvelle {

class ScratchDirTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orvelle-shell-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes |text| to |relative| below the folder, creating its parents.
  void Write(const std::filesystem::path& relative, const std::string& text) {
    std::filesystem::create_directories((dir_ / relative).parent_path());
    std::ofstream(dir_ / relative) << text;
  }

  std::filesystem::path dir_;
};

}  // namespace orvelle
