// The engine started the way the program starts it: the proxy service over
// a real user profile with the engine's registered defaults, the start-up
// steps of its extra part, and the collection and effects they load.
#include "orvelle/orvelle/kessamo/obs/obs_proxy_service.h"

#include <gtest/gtest.h>

#include <obs.h>

#include <filesystem>
#include <fstream>

#include "base/message_loop/message_loop.h"
#include "base/prefs/pref_service.h"
#include "base/run_loop.h"
#include "obs/obs_proxy/core_proxy/output_services/output_service_factory.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/test/scoped_engine.h"
#include "orvelle/orvelle/kessamo/obs/obs_proxy_hooks.h"
#include "orvelle/orvelle/kessamo/obs/obs_proxy_main_extra_parts.h"
#include "orvelle/orvelle/orvelle_main_hooks.h"
#include "orvelle/orvelle/profile.h"

namespace {

namespace fs = std::filesystem;

// One engine, profile and folder serve the whole suite, so tests see what earlier ones left
// behind. The last test points the collection preference at "mine.json" and runs the shutdown
// hook, so tests that need the missing collection or a working engine belong before it.
class OBSProxyServiceEngineTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    obs_proxy::test::PrepareEngineEnvironment();
    // Installed before the profile is created, because the hooks add RegisterEnginePrefs to the
    // registrations for user profiles. The default EngineEnd also selects the teardown that really
    // stops libobs.
    orvelle::InstallOBSProxyHooks(orvelle::GetMainHooks());
    loop_ = new base::MessageLoop(base::MessageLoop::TYPE_UI);
    dir_ = obs_proxy::test::MakeTestDirectory("obs-proxy-service");
    // The suite owns the released profile; it works on the loop's task runner, so
    // TearDownTestSuite deletes it before the loop.
    profile_ = Profile::CreateUserProfile(base::FilePath(dir_), nullptr, loop_->task_runner()).release();
    PrefService* prefs = profile_->GetPrefs();
    // A smaller picture keeps the software renderer light; the rest are
    // the registered defaults.
    prefs->SetInteger("core.video.output_cx", 640);
    prefs->SetInteger("core.video.output_cy", 360);
    // No such file exists in the new folder, which forces LoadLastSceneCollection into its default
    // branch.
    prefs->SetString("core.last_scene_collection_name", "gone.json");
    prefs->SetInteger("core.audio.denoise", -20);
    prefs->SetString("core.audio.mono_channel_setup", "forcemono_mix");

    // The bind hook is bypassed to use the test folder and preferences, so its factory
    // installation is repeated here. It precedes StartEngine so that the core finds its output
    // service.
    obs_proxy::InstallOutputServiceFactory();
    OBSProxyService::InitInstanceForTesting(prefs, dir_);
    started_ = OBSProxyMainExtraParts::StartEngine(core());
  }

  static void TearDownTestSuite() {
    // Runs before the profile is deleted, since the service and its engine preferences hold the
    // profile's PrefService as a plain pointer.
    orvelle::GetMainHooks()->destroy_obs_proxy();
    EXPECT_FALSE(obs_initialized()) << "the engine stops with the service";
    delete profile_;
    delete loop_;
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Checked before each test because the start happens once for the suite; a failed start then
  // fails each test with this message instead of crashing in it.
  void SetUp() override { ASSERT_TRUE(started_) << "the engine did not start on the default preferences"; }

  static obs_proxy::CoreProxy* core() { return OBSProxyService::GetInstance()->GetCoreProxy(); }
  static PrefService* prefs() { return profile_->GetPrefs(); }

  // Returns 0 when the device, the filter or the key is missing, so only an expected value other
  // than 0, such as -20, proves that the filter is there.
  static int64_t MicFilterInt(const char* filter, const char* key) {
    obs_proxy::AudioDevice* mic = core()->GetSceneCollection()->GetAudioDevice("Mic/Aux");
    obs_proxy::Filter* found = mic ? mic->GetFilter(filter) : nullptr;
    int64_t value = 0;
    if (found)
      found->values().GetInt(key, value);
    return value;
  }

  static base::MessageLoop* loop_;
  static Profile* profile_;
  static std::string dir_;
  static bool started_;
};

base::MessageLoop* OBSProxyServiceEngineTest::loop_ = nullptr;
Profile* OBSProxyServiceEngineTest::profile_ = nullptr;
std::string OBSProxyServiceEngineTest::dir_;
bool OBSProxyServiceEngineTest::started_ = false;

TEST_F(OBSProxyServiceEngineTest, StartsOnTheProfilePreferencesWithOutputs) {
  EXPECT_TRUE(obs_proxy::IsOBSCoreStarted());
  EXPECT_NE(core()->GetOBSOutputService(), nullptr);
  obs_video_info video{};
  ASSERT_TRUE(obs_get_video_info(&video));
  EXPECT_EQ(video.output_width, 640u);
  EXPECT_EQ(video.output_height, 360u);
  // The suite sets neither the frame rate nor the sample rate below, so 30 and 44100 show that the
  // registered defaults reached the engine.
  EXPECT_EQ(video.fps_num, 30u);
  obs_audio_info audio{};
  ASSERT_TRUE(obs_get_audio_info(&audio));
  EXPECT_EQ(audio.samples_per_sec, 44100u);
  EXPECT_TRUE(core()->IsEncoderAvailable("obs_x264"));
}

TEST_F(OBSProxyServiceEngineTest, AMissingLastCollectionStartsANewSavedOneWithTheStoredEffects) {
  OBSProxyMainExtraParts::LoadLastSceneCollection(core(), prefs());
  ASSERT_NE(core()->GetSceneCollection(), nullptr);
  // The default collection is saved under its own name; the missing name from the preference is
  // not created.
  EXPECT_TRUE(fs::exists(fs::path(dir_) / "untitled.json"));
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "gone.json"));

  ASSERT_NE(core()->GetSceneCollection()->GetAudioDevice("Mic/Aux"), nullptr) << "the test sound server has a source";
  // The -20 stored in "core.audio.denoise" by the suite arrives here through
  // ApplyStoredMicrophoneEffects.
  EXPECT_EQ(MicFilterInt("audio_denoiser", "suppress_level"), -20);
  obs_proxy::Filter* mono = core()->GetSceneCollection()->GetAudioDevice("Mic/Aux")->GetFilter("forcemono_filter");
  ASSERT_NE(mono, nullptr);
  std::string mode;
  mono->values().GetString("mode", mode);
  EXPECT_EQ(mode, "forcemono_mix");
}

TEST_F(OBSProxyServiceEngineTest, AnExistingCollectionLoadsAsSavedAndShutdownSavesIt) {
  OBSProxyMainExtraParts::LoadLastSceneCollection(core(), prefs());
  core()->GetSceneCollection()->AddScene("Kept");
  core()->GetSceneCollection()->Save();
  // Save can return before the file is complete, and the copy below needs the finished file.
  core()->GetSceneCollection()->WaitForWrites();
  fs::copy_file(fs::path(dir_) / "untitled.json", fs::path(dir_) / "mine.json", fs::copy_options::overwrite_existing);
  prefs()->SetString("core.last_scene_collection_name", "mine.json");
  // Taken before the second load: the default branch would save "untitled.json" again and move
  // this time.
  const auto untitled_written = fs::last_write_time(fs::path(dir_) / "untitled.json");

  OBSProxyMainExtraParts::LoadLastSceneCollection(core(), prefs());
  ASSERT_NE(core()->GetSceneCollection(), nullptr);
  EXPECT_NE(core()->GetSceneCollection()->GetScene("Kept"), nullptr);
  EXPECT_EQ(fs::last_write_time(fs::path(dir_) / "untitled.json"), untitled_written) << "no default was made";

  // The shutdown hook writes what changed since.
  core()->GetSceneCollection()->AddScene("Added later");
  // The hook saves and then calls PreShutdown on the core. The file is read straight afterwards,
  // so the write must be finished when the hook returns.
  orvelle::GetMainHooks()->save_scene_collection();
  std::ifstream saved(fs::path(dir_) / "mine.json");
  const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Added later"), std::string::npos);
}

}  // namespace
