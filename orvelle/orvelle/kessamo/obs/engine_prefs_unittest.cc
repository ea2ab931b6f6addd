// The engine's preferences as a fresh user profile reads them, and what a
// user changed surviving a reopen of the profile.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "base/json/json_reader.h"
#include "base/message_loop/message_loop.h"
#include "base/path_service.h"
#include "base/prefs/pref_service.h"
#include "base/run_loop.h"
#include "base/values.h"
#include "orvelle/common/orvelle_paths.h"
#include "obs/obs_proxy/utils/video_setup.h"
#include "orvelle/orvelle/kessamo/obs/obs_proxy_hooks.h"
#include "orvelle/orvelle/kessamo/obs/profile_engine_preferences.h"
#include "orvelle/orvelle/orvelle_main_hooks.h"
#include "orvelle/orvelle/profile.h"
#include "orvelle/orvelle/scratch_dir_for_testing.h"

namespace {

// Opens real user profiles in a scratch directory and checks what the engine's preferences read
// back from them. Every profile of a test lives in the same "profile" folder, so a test can write
// or change the stored file and see the effect by opening the profile again. The hooks are
// installed once, before the first test, and the message loop lends its task runner to each
// profile, so work posted there waits until a test runs the loop.
class EnginePrefsTest : public orvelle::ScratchDirTest {
 protected:
  static void SetUpTestSuite() { orvelle::InstallOBSProxyHooks(orvelle::GetMainHooks()); }

  std::unique_ptr<Profile> OpenUserProfile() {
    // Does nothing when the folder exists, so a second call in the same test opens what the first
    // one left.
    std::filesystem::create_directories(dir_ / "profile");
    return Profile::CreateUserProfile(base::FilePath((dir_ / "profile").string()), nullptr, loop_.task_runner());
  }

  // Profiles are locals of the tests and so are destroyed before this loop, whose task runner they
  // use.
  base::MessageLoop loop_;
};

TEST_F(EnginePrefsTest, AFreshProfileReadsTheDefaultOfEveryKey) {
  // JSON text lets one table hold strings, numbers and booleans and also pins the type: "\"30\""
  // for fps_common is a string, while "30" for fps_int is an integer.
  const struct {
    const char* key;
    const char* value;  // As JSON.
  } kDefaults[] = {
      {"core.audio.sample_rate", "44100"},
      {"core.audio.channel_setup", "\"stereo\""},
      {"core.audio.bit_rate", "128"},
      {"core.audio.denoise", "0"},
      {"core.audio.mono_channel_setup", "\"forcemono_notouch\""},
      {"core.audio.micaux", "\"\""},
      {"core.audio.speaker", "\"\""},
      {"core.video.bit_rate", "1500"},
      {"core.video.bit_rate_control", "\"CBR\""},
      {"core.video.fps_type", "0"},
      {"core.video.fps_common", "\"30\""},
      {"core.video.fps_int", "30"},
      {"core.video.fps_num", "30"},
      {"core.video.fps_den", "1"},
      {"core.video.renderer", "\"opengl\""},
      {"core.video.output_cx", "1280"},
      {"core.video.output_cy", "720"},
      {"core.video.color_format", "\"nv12\""},
      {"core.video.color_space", "\"709\""},
      {"core.video.color_range", "\"partial\""},
      {"core.video.scale_type", "\"bicubic\""},
      {"core.output.stream.video_encoder", "\"x264\""},
      {"core.output.stream.video_quality_mode", "2"},
      {"core.output.record.video_encoder", "\"x264\""},
      {"core.output.record.video_quality", "\"stream\""},
      {"core.output.reconnect", "true"},
      {"core.output.retry_delay", "3"},
      {"core.output.max_retries", "10"},
      {"core.output.delay", "false"},
      {"core.output.delay_sec", "20"},
      {"core.output.delay_preserve", "true"},
      {"core.last_scene_collection_name", "\"untitled.json\""},
      {"core.output.recording_format", "\"flv\""},
      {"core.output.recording_sync", "false"},
      {"core.basic.center_snapping", "false"},
      {"core.basic.screen_snapping", "true"},
      {"core.basic.source_snapping", "true"},
      {"core.basic.snapping_enabled", "true"},
      {"core.basic.snap_distance", "10.0"},
      {"source.drag_mode", "\"zoom\""},
  };
  std::unique_ptr<Profile> profile = OpenUserProfile();
  PrefService* prefs = profile->GetPrefs();
  for (const auto& c : kDefaults) {
    SCOPED_TRACE(c.key);
    const PrefService::Preference* preference = prefs->FindPreference(c.key);
    // A key nobody registered gives null, and the value is read through this pointer below.
    ASSERT_NE(preference, nullptr);
    std::unique_ptr<base::Value> expected = base::JSONReader::Read(c.value);
    // Null means that the table entry itself is not valid JSON.
    ASSERT_TRUE(expected);
    // Compares type as well as value: 10.0 parses as a double and matches only a preference
    // registered as one.
    EXPECT_TRUE(preference->GetValue()->Equals(expected.get()));
  }
}

TEST_F(EnginePrefsTest, RecordingsGoToTheUsersVideosFolder) {
  // The XDG user dirs name the videos folder; GLib reads them once per
  // process, so this is the only test that looks at them.
  const std::string home = (dir_ / "home").string();
  const std::string config = (dir_ / "config").string();
  // GLib expands $HOME, not this test, so the expected folder is the scratch home followed by
  // /Clips.
  Write("config/user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/Clips\"\n");
  // Both variables must be set before GLib first looks up the user dirs, and they stay set for the
  // rest of the process.
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // Must come before the profile is opened, because the folder's default is worked out when the
  // preferences are registered.
  orvelle::RegisterPathProvider();

  std::unique_ptr<Profile> profile = OpenUserProfile();
  EXPECT_EQ(profile->GetPrefs()->GetFilePath("core.output.folder").value(), home + "/Clips");
}

TEST_F(EnginePrefsTest, ChangedValuesSurviveAReopen) {
  {
    // The inner scope closes this profile before the folder is opened again, so the values below
    // can only come from disk.
    std::unique_ptr<Profile> profile = OpenUserProfile();
    profile->GetPrefs()->SetInteger("core.audio.denoise", -20);
    profile->GetPrefs()->SetString("core.audio.mono_channel_setup", "forcemono_mix");
    profile->GetPrefs()->CommitPendingWrite();
    // The commit may leave work on the loop's task runner; running it here finishes the write
    // while the profile is still open.
    base::RunLoop().RunUntilIdle();
  }
  std::unique_ptr<Profile> profile = OpenUserProfile();
  EXPECT_EQ(profile->GetPrefs()->GetInteger("core.audio.denoise"), -20);
  EXPECT_EQ(profile->GetPrefs()->GetString("core.audio.mono_channel_setup"), "forcemono_mix");
  // A key that was not changed still reads its default next to the stored ones.
  EXPECT_EQ(profile->GetPrefs()->GetInteger("core.video.bit_rate"), 1500);
}

// Bitrates as a hand-edited or damaged Preferences file holds them: the
// outputs read the default for each one no encoder should be given.
TEST_F(EnginePrefsTest, StoredBitratesOutOfRangeOrOfAnotherTypeReadAsTheDefaults) {
  // Each text is stored for both bitrates, which have different ranges: 192 suits both, 2500 is
  // too high for audio and gives 128, and 50 is too low for video and gives 1500. 99999999999 does
  // not fit an int, and 2500.5 is not an integer.
  const struct {
    const char* stored;  // As JSON.
    int want_video, want_audio;
  } kCases[] = {
      {"0", 1500, 128},          {"-3000", 1500, 128},    {"2147483647", 1500, 128},
      {"99999999999", 1500, 128}, {"\"fast\"", 1500, 128}, {"2500.5", 1500, 128},
      {"[2500]", 1500, 128},     {"null", 1500, 128},     {"2500", 2500, 128},
      {"192", 192, 192},        {"50", 1500, 50},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stored);
    // The dots in a key are nested dictionaries in the file: core.video.bit_rate is bit_rate
    // inside video inside core.
    Write("profile/Preferences", std::string("{\"core\":{\"video\":{\"bit_rate\":") + c.stored +
                                     "},\"audio\":{\"bit_rate\":" + c.stored + "}}}");
    // Opened anew for each case, since the stored file is read on opening; it is closed again
    // before the next case overwrites the file.
    std::unique_ptr<Profile> profile = OpenUserProfile();
    ProfileEnginePreferences prefs(profile->GetPrefs());
    EXPECT_EQ(obs_proxy::VideoBitrateFromPreferences(prefs), c.want_video);
    EXPECT_EQ(obs_proxy::AudioBitrateFromPreferences(prefs), c.want_audio);
  }
}

}  // namespace
