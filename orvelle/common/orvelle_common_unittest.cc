/*
 * Exercises the INI reader, the feature switches, the context, the path provider, the log file and
 * dictionary copying. Tests that need files write them into scoped temporary folders, and the path
 * tests steer the code there through environment variables that the fixture sets and unsets around
 * each test. Contexts and features are built as local objects, so the process-wide instances stay
 * untouched.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/files/scoped_temp_dir.h"
#include "base/logging.h"
#include "base/path_service.h"
#include "base/values.h"
#include "orvelle/common/ini_parser.h"
#include "orvelle/common/orvelle_context.h"
#include "orvelle/common/orvelle_features.h"
#include "orvelle/common/orvelle_logging.h"
#include "orvelle/common/orvelle_paths.h"
#include "orvelle/common/ref_counted_dictionary.h"

namespace orvelle {
namespace {

TEST(IniParserTest, FollowsTheKitRules) {
  // The input mixes CR LF, LF and a bare CR, each of which has to end a line.
  std::map<std::string, std::string> values = ParseIniText(
      "# comment\r\n"
      "top=1\n"
      "[kessamo]\r"
      "tts_danmaku=1\n"
      "; comment=2\n"
      "spaced = 3\n"
      "no equals sign\n"
      "a.b=4\n"
      "eq=x=y\n"
      "[sec.dotted]\n"
      "k=5\n"
      "[last]]\n"
      "k=6\n");
  // The blanks around '=' stay in "spaced " and " 3", "eq" splits at its first '=' and keeps
  // "x=y", and "[last]]" loses only its final bracket. The dotted key and the pair under the
  // dotted section are absent.
  std::map<std::string, std::string> expected = {
      {".top", "1"}, {"kessamo.tts_danmaku", "1"}, {"kessamo.spaced ", " 3"}, {"kessamo.eq", "x=y"},
      {"last].k", "6"},
  };
  EXPECT_EQ(expected, values);
}

TEST(OrvelleFeaturesTest, ValuesTable) {
  base::ScopedTempDir temp;
  ASSERT_TRUE(temp.CreateUniqueTempDir());
  struct Case {
    const char* text;
    bool enabled;
  } cases[] = {
      {"[kessamo]\ntts_danmaku=1\n", true},
      {"[kessamo]\ntts_danmaku=7\n", true},
      {"[kessamo]\ntts_danmaku=0\n", false},
      {"[kessamo]\ntts_danmaku = 1\n", false},  // the key ends with a blank
      {"[kessamo]\ntts_danmaku=-1\n", false},
      {"[kessamo]\ntts_danmaku= 1\n", false},
      {"[kessamo]\ntts_danmaku=yes\n", false},
      {"[other]\ntts_danmaku=1\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    base::FilePath file = temp.path().Append("features");
    ASSERT_TRUE(base::WriteFile(file, std::string(c.text)));
    // The values "-1", " 1" and "yes" also reach the DCHECK in ReadFile, so these rows need debug
    // assertions that do not end the process.
    EXPECT_EQ(c.enabled, OrvelleFeatures(file).Enabled(FEATURE_TTS_DANMAKU)) << c.text;
  }
  EXPECT_FALSE(OrvelleFeatures(temp.path().Append("missing")).Enabled(FEATURE_TTS_DANMAKU));
  // Id 5 is not in the table, so this takes the unknown-feature path, DCHECK included.
  EXPECT_FALSE(OrvelleFeatures().Enabled(5));
}

TEST(OrvelleContextTest, FindsTheMainLibraryBesideOrInTheVersionFolder) {
  base::ScopedTempDir temp;
  ASSERT_TRUE(temp.CreateUniqueTempDir());
  base::FilePath exe = temp.path().Append("orvelle");
  base::FilePath versioned = temp.path().Append("1.0.0.1");
  ASSERT_TRUE(base::CreateDirectory(versioned));
  // One byte is enough, because the context only tries to open the library for reading and does
  // not load it.
  ASSERT_TRUE(base::WriteFile(versioned.Append("liborvelle.so"), std::string("x")));
  OrvelleContext in_version_folder;
  in_version_folder.InitForTesting(exe, "1.0.0.1");
  EXPECT_EQ(versioned, in_version_folder.GetMainDirectory());
  EXPECT_EQ("1.0.0.1", in_version_folder.GetExecutableVersionASCII());
  EXPECT_TRUE(in_version_folder.InApplicationMode(ApplicationMode::OrvelleKessamo));

  // With a library beside the launcher the version folder is not consulted, so the invalid version
  // below does not matter. A fresh context is needed because each one may be initialized only
  // once.
  ASSERT_TRUE(base::WriteFile(temp.path().Append("liborvelle.so"), std::string("x")));
  OrvelleContext beside;
  beside.InitForTesting(exe, "not a version");
  EXPECT_EQ(temp.path(), beside.GetMainDirectory());
  EXPECT_EQ(temp.path(), beside.GetExecutableDirectory());
}

class OrvellePathsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    setenv("XDG_DATA_HOME", temp_.path().Append("data").value().c_str(), 1);
    setenv("TMPDIR", temp_.path().Append("tmp").value().c_str(), 1);
    // GetUserTempDir makes a single level with mkdir, so its parent must exist first. The "data"
    // folder is left for the provider to create.
    ASSERT_TRUE(base::CreateDirectory(temp_.path().Append("tmp")));
  }
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
    unsetenv("TMPDIR");
  }
  base::ScopedTempDir temp_;
};

TEST_F(OrvellePathsTest, UserDataAndLogsShareOneFolderUnderXdgData) {
  base::FilePath logs, user_data, dumps;
  ASSERT_TRUE(orvelle::PathProvider(DIR_LOGS, &logs));
  ASSERT_TRUE(orvelle::PathProvider(DIR_USER_DATA, &user_data));
  ASSERT_TRUE(orvelle::PathProvider(DIR_CRASH_DUMPS, &dumps));
  EXPECT_EQ(temp_.path().Append("data").Append("orvelle").Append("User Data"), user_data);
  EXPECT_EQ(user_data, logs);
  // Logging finds this folder without the registered provider, and both routes must agree or the
  // log would land away from DIR_LOGS.
  EXPECT_EQ(user_data, GetUserDataDirForLogging());
  EXPECT_EQ(user_data.Append("Crash Reports"), dumps);
  EXPECT_TRUE(base::DirectoryExists(dumps));

  // The documents folder comes from the XDG user dirs, not from the fixture's variables, so it is
  // compared only with the downloads path built from it.
  base::FilePath documents, safe_downloads, downloads;
  ASSERT_TRUE(orvelle::PathProvider(DIR_USER_DOCUMENTS, &documents));
  ASSERT_TRUE(orvelle::PathProvider(DIR_DEFAULT_DOWNLOADS_SAFE, &safe_downloads));
  EXPECT_EQ(documents.Append("Downloads"), safe_downloads);
  EXPECT_TRUE(orvelle::PathProvider(DIR_DEFAULT_DOWNLOADS, &downloads));
  base::FilePath unknown;
  // PATH_END only marks the end of the keys and has no path of its own.
  EXPECT_FALSE(orvelle::PathProvider(PATH_END, &unknown));
}

TEST_F(OrvellePathsTest, TemporaryFoldersArePrivateToTheUser) {
  base::FilePath updates, app_temp;
  ASSERT_TRUE(orvelle::PathProvider(DIR_UPDATES, &updates));
  ASSERT_TRUE(orvelle::PathProvider(DIR_APP_TEMP, &app_temp));
  base::FilePath user_temp = temp_.path().Append("tmp").Append("orvelle-" + std::to_string(getuid()));
  EXPECT_EQ(user_temp.Append("OrvelleUD"), updates);
  EXPECT_EQ(user_temp.Append("Orvelle"), app_temp);
  struct stat st;
  ASSERT_EQ(0, stat(user_temp.value().c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);

  // A folder others may write into is refused, and so is a link.
  ASSERT_EQ(0, chmod(user_temp.value().c_str(), 0777));
  // Mode 0777 sets bits under the 077 mask, so the key fails although its folder was created a
  // moment ago.
  EXPECT_FALSE(orvelle::PathProvider(DIR_UPDATES, &updates));
  ASSERT_TRUE(base::DeleteFile(user_temp, true));
  // The link leads to a real folder of this user, which shows that the link itself is examined and
  // not its target.
  ASSERT_EQ(0, symlink(temp_.path().value().c_str(), user_temp.value().c_str()));
  EXPECT_TRUE(GetUserTempDir().empty());
}

TEST_F(OrvellePathsTest, LogFileGetsPrefixedLinesAppended) {
  InitLogging(false);
  LOG(WARNING) << "paths test line";
  // The file is closed before it is read back, and default settings are then restored so that
  // later log lines do not go to a folder the fixture is about to delete.
  logging::CloseLogFile();
  logging::InitLogging(logging::LoggingSettings());
  std::string contents;
  ASSERT_TRUE(base::ReadFileToString(GetUserDataDirForLogging().Append("orvelle_debug.log"), &contents));
  // The thread id and time ahead of ":WARNING:" and the source line number vary between runs, so
  // only the fixed pieces around them are searched for.
  EXPECT_NE(std::string::npos, contents.find(":WARNING:orvelle_common_unittest.cc("));
  EXPECT_NE(std::string::npos, contents.find(")] paths test line\n"));
  EXPECT_FALSE(logging::DCheckEnabled());
}

TEST(RefCountedDictionaryTest, CopiesDictionariesOnly) {
  base::DictionaryValue dict;
  // The dotted path puts "b" inside a nested dictionary "a", so the comparison below covers more
  // than one level.
  dict.SetInteger("a.b", 1);
  std::unique_ptr<base::DictionaryValue> copy = RefCountedDictionary::GetDictionary(&dict);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->Equals(&dict));
  base::ListValue list;
  EXPECT_FALSE(RefCountedDictionary::GetDictionary(&list));
}

}  // namespace
}  // namespace orvelle
