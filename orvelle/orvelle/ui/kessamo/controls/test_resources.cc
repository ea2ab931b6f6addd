/*
 * Loads the shared resource bundle in zh-CN before each test and drops it afterwards, so that no
 * test sees a bundle left by another.
 */
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"

#include <cstdlib>
#include <string>

#include "base/files/file_path.h"
#include "ui/base/resource/resource_bundle.h"

void ResourcesTest::SetUp() {
  const char* build_dir = std::getenv("ORVELLE_BUILD_DIR");
  // Stops before a null pointer reaches std::string below.
  ASSERT_TRUE(build_dir);
  ui::ResourceBundle::SetResourcesDirectory(base::FilePath(std::string(build_dir) + "/out"));
  ASSERT_EQ("zh-CN", ui::ResourceBundle::InitSharedInstanceWithLocale("zh-CN"));
}

void ResourcesTest::TearDown() { ui::ResourceBundle::CleanupSharedInstance(); }
