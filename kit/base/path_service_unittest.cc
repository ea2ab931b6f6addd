/*
 * Tests the kit's own keys and the order of cache, providers and overrides. The service's state is
 * shared by the whole process, so the tests remove the overrides and cached answers they leave
 * behind.
 */
#include "base/path_service.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "base/file_util.h"
#include "base/files/scoped_temp_dir.h"

namespace base {
namespace {

const int kTestKeyStart = 5000;
int g_provider_calls = 0;

// Succeeds for the first key only, so the rest of its range shows a provider that fails. The
// counter tells cached answers from fresh ones.
bool TestProvider(int key, FilePath* result) {
  ++g_provider_calls;
  if (key != kTestKeyStart) return false;
  *result = FilePath("/provided");
  return true;
}

TEST(PathServiceTest, KitKeys) {
  FilePath exe, module, data;
  ASSERT_TRUE(PathService::Get(FILE_EXE, &exe));
  EXPECT_EQ("kit_base_unittests", exe.BaseName().value());
  // Linked statically, this code's module is the test executable.
  ASSERT_TRUE(PathService::Get(FILE_MODULE, &module));
  EXPECT_EQ(exe, module);

  ScopedTempDir temp;
  ASSERT_TRUE(temp.CreateUniqueTempDir());
  setenv("XDG_DATA_HOME", temp.path().value().c_str(), 1);
  // Without this, an answer cached earlier would hide the new environment value.
  PathService::RemoveOverride(DIR_LOCAL_APP_DATA);  // drops cached answers
  ASSERT_TRUE(PathService::Get(DIR_LOCAL_APP_DATA, &data));
  EXPECT_EQ(temp.path(), data);
  unsetenv("XDG_DATA_HOME");
  // Drops the cached path of the temporary folder, so later lookups don't get it.
  PathService::RemoveOverride(DIR_LOCAL_APP_DATA);
}

TEST(PathServiceTest, ProvidersAreCachedAndOverridesWin) {
  // Covers keys 5000 to 5009 and stays registered for the rest of the process.
  PathService::RegisterProvider(&TestProvider, kTestKeyStart, kTestKeyStart + 10);
  FilePath path;
  g_provider_calls = 0;
  ASSERT_TRUE(PathService::Get(kTestKeyStart, &path));
  ASSERT_TRUE(PathService::Get(kTestKeyStart, &path));
  EXPECT_EQ("/provided", path.value());
  EXPECT_EQ(1, g_provider_calls);
  // 5001 is in the range but the provider refuses it; 99999 is outside the range.
  EXPECT_FALSE(PathService::Get(kTestKeyStart + 1, &path));
  EXPECT_FALSE(PathService::Get(99999, &path));

  ScopedTempDir temp;
  ASSERT_TRUE(temp.CreateUniqueTempDir());
  FilePath override_dir = temp.path().Append("made");
  // The folder does not exist yet, so this also tests that Override creates it.
  ASSERT_TRUE(PathService::Override(kTestKeyStart, override_dir));
  EXPECT_TRUE(DirectoryExists(override_dir));
  ASSERT_TRUE(PathService::Get(kTestKeyStart, &path));
  EXPECT_EQ(override_dir, path);
  PathService::RemoveOverride(kTestKeyStart);
}

}  // namespace
}  // namespace base
