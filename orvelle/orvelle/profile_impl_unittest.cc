/*
 * Opens user profiles on a scratch folder and follows values through the "Preferences" file both
 * ways: what is written and in which shape, what a second opening reads back, and what a file that
 * is not valid JSON leads to. The last test builds a ProfileImpl directly and checks that its
 * theme comes from a pack file.
 */
#include "orvelle/orvelle/profile_impl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "base/files/file_path.h"
#include "base/message_loop/message_loop.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "base/run_loop.h"
#include "orvelle/orvelle/orvelle_pref_names.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "orvelle/orvelle/scratch_dir_for_testing.h"
#include "orvelle/orvelle/themes/theme_pack_test_util.h"
#include "orvelle/orvelle/themes/theme_service.h"
#include "ui/base/resource/data_pack_index.h"

namespace {

// Both flags start false, so a callback that never came shows as |created| still being false.
class CreationRecorder : public Profile::Delegate {
 public:
  void OnProfileCreated(Profile* profile, bool success, bool is_new_profile) override {
    created = success;
    is_new = is_new_profile;
  }
  bool created = false;
  bool is_new = false;
};

class ProfileImplTest : public orvelle::ScratchDirTest {
 protected:
  // The test's own loop serves as the task runner for file writes, so a test must run it before
  // looking at the file.
  std::unique_ptr<Profile> OpenUserProfile(CreationRecorder* recorder) {
    return Profile::CreateUserProfile(base::FilePath(dir_.string()), recorder, loop_.task_runner());
  }

  // Parses with exceptions off: broken text gives a discarded value instead of a throw.
  nlohmann::json ReadPreferences() {
    std::ifstream file(dir_ / "Preferences");
    return nlohmann::json::parse(file, nullptr, false);
  }

  base::MessageLoop loop_;
};

TEST_F(ProfileImplTest, DefaultsStayOutOfTheFileAndDottedKeysNest) {
  CreationRecorder recorder;
  auto profile = OpenUserProfile(&recorder);
  EXPECT_TRUE(recorder.created);
  EXPECT_TRUE(recorder.is_new) << "no file yet";
  PrefService* prefs = profile->GetPrefs();
  EXPECT_EQ(prefs->GetString(prefs::kLastLoginDate), "");
  EXPECT_TRUE(prefs->GetBoolean(prefs::kControlSpecialTag));

  prefs->SetString(prefs::kLastLoginDate, "20260101");
  // The default is true, so false is the value that has to show up in the file.
  prefs->SetBoolean(prefs::kControlSpecialTag, false);
  // The commit hands the write to the loop and RunUntilIdle carries it out; reading without both
  // would come too early.
  prefs->CommitPendingWrite();
  base::RunLoop().RunUntilIdle();
  nlohmann::json written = ReadPreferences();
  EXPECT_EQ(written["application"]["last_login_date"], "20260101");
  EXPECT_EQ(written["application"]["control"]["special_tag"], false);

  // Back at its default, a value leaves the file on the next write.
  prefs->SetBoolean(prefs::kControlSpecialTag, true);
  prefs->CommitPendingWrite();
  base::RunLoop().RunUntilIdle();
  written = ReadPreferences();
  EXPECT_FALSE(written["application"].contains("control")) << written;

  // The next start reads what was written and is no longer new.
  profile.reset();
  // The first profile is already destroyed, so the date below can come only from the file.
  CreationRecorder reopened;
  profile = OpenUserProfile(&reopened);
  EXPECT_FALSE(reopened.is_new);
  EXPECT_EQ(profile->GetPrefs()->GetString(prefs::kLastLoginDate), "20260101");
}

TEST_F(ProfileImplTest, AnUnreadableFileGivesTheDefaults) {
  Write("Preferences", "{ not json");
  CreationRecorder recorder;
  auto profile = OpenUserProfile(&recorder);
  EXPECT_TRUE(recorder.created);
  // The file exists, so the profile is not new although nothing could be read from it.
  EXPECT_FALSE(recorder.is_new);
  EXPECT_EQ(profile->GetPrefs()->GetString(prefs::kLastLoginDate), "");
}

// The profile makes its theme service and initialises it with itself: the
// pack its preferences name is loaded by the time the profile exists.
TEST_F(ProfileImplTest, ThePackThePreferencesNameIsLoadedWithTheProfile) {
  // Both threads are declared outside the profile's block, so they outlive it.
  OrvelleThreadImpl ui_thread(OrvelleThread::UI, &loop_);
  OrvelleProcessSubThread file_thread(OrvelleThread::FILE);
  ASSERT_TRUE(file_thread.Start());
  std::ofstream(dir_ / "theme.pak", std::ios::binary)
      << ui::DataPackIndex::Build(theme_pack_test::GoodPack(), ui::DataPackIndex::BINARY);
  nlohmann::json prefs;
  prefs["extensions"]["theme"] = {{"pack", (dir_ / "theme.pak").string()}, {"id", theme_pack_test::kThemeId}};
  Write("Preferences", prefs.dump());
  {
    // Built without the factory so that only the theme's keys are registered; the null delegate is
    // allowed.
    ProfileImpl profile(base::FilePath(dir_.string()), nullptr, &ThemeService::RegisterProfilePrefs,
                        loop_.task_runner());
    ThemeService* theme = profile.GetThemeService();
    ASSERT_NE(theme, nullptr);
    EXPECT_TRUE(theme->ready());
    EXPECT_FALSE(theme->UsingDefaultTheme());
    EXPECT_EQ(0xFF000005u, theme->GetColor(5));
  }
  // Runs what the destroyed profile may have left on the loop while the threads still exist.
  base::RunLoop().RunUntilIdle();
}

}  // namespace
