// A test fixture with the program's resource packs loaded from the build.
#pragma once

#include <gtest/gtest.h>

class ResourcesTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};
