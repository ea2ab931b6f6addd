// The presenter against real preference files: the summary text and what
// OK does to the running program for every combination of change flags,
// co-streaming, running outputs and the streamer's answer.
#include "orvelle/orvelle/ui/kessamo/settings/settings_presenter_impl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/message_loop/message_loop.h"
#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/notification/notification_service.h"
#include "base/prefs/pref_service.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/ui/kessamo/settings/test_settings_system.h"

namespace {

using orvelle::RestartModeSet;

// A scene collection without sources that counts its saves.
class CountingSceneCollection : public obs_proxy::SceneCollection {
 public:
  const std::string name() const override { return "untitled"; }
  void set_name(const std::string&) override {}
  obs_proxy::Scene* AddScene(const std::string&) override { return nullptr; }
  bool RemoveScene(const std::string&) override { return false; }
  obs_proxy::Scene* current_scene() override { return nullptr; }
  obs_proxy::Scene* GetScene(const std::string&) override { return nullptr; }
  std::vector<obs_proxy::Scene*> GetScenes() override { return {}; }
  obs_proxy::AudioDevice* GetAudioDevice(const std::string&) override { return nullptr; }
  // With no sources, setting the device ids does nothing, yet ApplyDevicesToSources still returns
  // true because it asks only for a collection and preferences. The decision table can thus follow
  // the flow without any device.
  std::vector<obs_proxy::AudioDevice*> GetAudioDevices() override { return {}; }
  std::vector<obs_proxy::VolumeController*> GetVolumeControllers() override { return {}; }
  obs_proxy::VolumeController* GetVolumeController(void*, obs_proxy::AudioSourceKind) override { return nullptr; }
  obs_proxy::AudioSourceRef GetVolumeControllerOwner(obs_proxy::VolumeController*) override { return {}; }
  obs_proxy::Scene* SwitchScene(const std::string&) override { return nullptr; }
  int transition_duration() const override { return 0; }
  void set_transition_duration(int) override {}
  void Save() override { ++saves; }
  void WaitForWrites() override {}
  void HoldSavedMute(const std::string&, bool) override {}
  void ReleaseSavedMute(const std::string&) override {}
  obs_proxy::Scene* CreateJoinMicScene() override { return nullptr; }
  void CreateRemoteJoinMicScene() override {}
  void RemoveRemoteJoinMicScene() override {}
  void RemoveJoinMicScene() override {}

  int saves = 0;
};

// The window as the presenter sees it: reports |flags| when asked to
// compare, answers the restart question with |confirm|, and records calls.
class RecordingFrame : public SettingsFrameKindView {
 public:
  // ORs its bits in as real pages do. The check-only pass is not recorded, so the expected call
  // lists start with what follows it.
  void CollectOrSaveChanges(bool check_only, int* flags_out) override {
    if (check_only) {
      *flags_out |= flags;
    } else {
      calls.push_back("save");
    }
  }
  void SaveNormalChanges() override { calls.push_back("normal"); }
  bool ConfirmRestart() override {
    // Recorded before the answer is given, so a refused restart still shows that the question was
    // asked.
    calls.push_back("confirm");
    return confirm;
  }
  void ShowColiveBusyNotice() override { calls.push_back("busy"); }
  void OnCdnLinesReady(bool ok, const CdnLineList& lines) override {}

  int flags = 0;
  bool confirm = true;
  std::vector<std::string> calls;
};

// Does not look at the type, since the fixture registers it for the settings-changed notification
// alone.
class SettingsChangedCounter : public NotificationObserver {
 public:
  void Observe(int type, const NotificationSource&, const NotificationDetails&) override { ++count; }
  int count = 0;
};

// Member order matters: the message loop and the notification service are declared first, so they
// exist before the registrar, the counter and the settings system and outlive them.
class SettingsPresenterTest : public testing::Test {
 protected:
  SettingsPresenterTest() {
    registrar_.Add(&settings_changed_, orvelle::NOTIFICATION_DANMAKU_QINA_SETTINGS_CHANGED,
                   NotificationService::AllSources());
  }
  ~SettingsPresenterTest() override {
    // The counter is declared after the registrar and is destroyed before it. Unregistering here
    // makes sure the service holds no observer that is already gone.
    registrar_.RemoveAll();
  }

  PrefService* prefs() { return system_.user_prefs(); }

  base::MessageLoop loop_;
  NotificationService notifications_;
  NotificationRegistrar registrar_;
  SettingsChangedCounter settings_changed_;
  TestSettingsSystem system_;
};

// Pins the full text twice, first for the preferences a new TestSettingsSystem starts with and
// then after eight of them changed.
TEST_F(SettingsPresenterTest, SummaryOfStoredSettings) {
  const std::string defaults =
      "bitrate:1500;frame_rate:30;live_resolution:1280*720;performance_balance:2;sound_bitrate:128;encoder:1;"
      "denoise:0;bitrate_control:1;danmuku_screen_seperate:1;stream_quality:1;danmuku_image:1;"
      "danmaku_gift_effects:1;danmaku_hwa:0";
  EXPECT_EQ(BuildSettingsSummary(prefs(), false), defaults);

  // The encoder, noise and rate control values are picked to reach other branches: "nvenc" gives
  // 0, -20 gives 2 and "ABR" gives 0. Items whose preferences are not touched must keep their
  // first values.
  prefs()->SetInteger("core.video.bit_rate", 3000);
  prefs()->SetString("core.video.fps_common", "60");
  prefs()->SetInteger("core.video.output_cx", 1920);
  prefs()->SetInteger("core.video.output_cy", 1080);
  prefs()->SetString("core.output.stream.video_encoder", "nvenc");
  prefs()->SetInteger("core.audio.denoise", -20);
  prefs()->SetString("core.video.bit_rate_control", "ABR");
  prefs()->SetBoolean("danmakuqina.enable_hwa", true);
  EXPECT_EQ(BuildSettingsSummary(prefs(), false),
            "bitrate:3000;frame_rate:60;live_resolution:1920*1080;performance_balance:2;sound_bitrate:128;"
            "encoder:0;denoise:2;bitrate_control:0;danmuku_screen_seperate:1;stream_quality:1;danmuku_image:1;"
            "danmaku_gift_effects:1;danmaku_hwa:1");
}

// Values outside the known sets must drop the item instead of reporting a made-up number.
TEST_F(SettingsPresenterTest, SummaryLeavesOutWhatHasNoValue) {
  prefs()->SetString("core.video.bit_rate_control", "VBR");
  prefs()->SetInteger("core.audio.denoise", -15);
  const std::string summary = BuildSettingsSummary(prefs(), false);
  // Searches for the full item name, since "bitrate" alone would also match the bitrate and
  // sound_bitrate items.
  EXPECT_EQ(summary.find("bitrate_control"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("denoise"), std::string::npos) << summary;
  // The encoder item directly followed by the next one shows that a left-out item leaves no empty
  // entry behind.
  EXPECT_NE(summary.find("encoder:1;danmuku_screen_seperate:1"), std::string::npos) << summary;
}

// Does without the fixture because the settings system has to be constructed with true here.
TEST(SettingsSummaryTest, SpeechItemOnlyWithTheFeature) {
  base::MessageLoop loop;
  TestSettingsSystem system(true);
  system.user_prefs()->SetBoolean("danmaku.enable_tts", true);
  EXPECT_NE(BuildSettingsSummary(system.user_prefs(), true).find("stream_quality:1;danmuku_speech:1;danmuku_image:1"),
            std::string::npos);
  // The preference is still true at this point, so it is the argument alone that removes the item.
  EXPECT_EQ(BuildSettingsSummary(system.user_prefs(), false).find("danmuku_speech"), std::string::npos);
}

// One row of the decision table: the fields up to |has_collection| set the scene, and those from
// |calls| on are the expected outcome.
struct ApplyCase {
  const char* name;
  // Sums of SettingsChangeFlag values: 3 is device and output, 6 is output and streaming line.
  int flags;
  bool colive_idle;
  bool recording;
  bool streaming;
  bool confirm;
  bool has_collection;
  // The frame's calls in the order they must come.
  std::vector<std::string> calls;
  // -1: no restart; otherwise the bits of the one restart.
  int restart_bits;
  int video_resets;
  int collection_saves;
  int settings_changed;
};

// Folds the set into one number for the table: recording 1, streaming 2, reopening the room 4, so
// recording with streaming is 3. These are not the change flags, although both use 1, 2 and 4.
int Bits(const RestartModeSet& modes) {
  return (modes.Has(RestartModeSet::kRecording) ? 1 : 0) | (modes.Has(RestartModeSet::kStreaming) ? 2 : 0) |
         (modes.Has(RestartModeSet::kReopenLiveRoom) ? 4 : 0);
}

// Each row runs ApplySettings once and checks the calls, the restart, the video resets, the
// collection saves and the notifications together, so an extra side effect fails as well as a
// missing one.
TEST_F(SettingsPresenterTest, ApplySettingsDecisionTable) {
  // Some rows hold rules that are easy to lose. Flags 3 during co-streaming has no "save", so the
  // device choice is dropped too. Rows without a collection still write the preferences but
  // neither restart nor reset. The refused row is the only one that expects a notification, and it
  // expects no saving call. Flags 4 while only recording gives bits 1, because no stream is there
  // to reopen.
  const ApplyCase cases[] = {
      {"nothing restart-relevant", 0, true, false, true, true, true, {"normal"}, -1, 0, 0, 0},
      {"hotkey only while streaming", 0, true, true, true, true, true, {"normal"}, -1, 0, 0, 0},
      {"device only", 1, true, false, true, true, true, {"normal", "save"}, -1, 0, 1, 0},
      {"output during co-streaming", 3, false, false, true, true, true, {"normal", "busy"}, -1, 0, 0, 0},
      {"output while idle", 2, true, false, false, true, true, {"normal", "save"}, -1, 1, 1, 0},
      {"output while idle, no collection", 2, true, false, false, true, false, {"normal", "save"}, -1, 0, 0, 0},
      {"output while streaming, refused", 2, true, false, true, false, true, {"confirm"}, -1, 0, 0, 1},
      {"output while streaming", 2, true, false, true, true, true, {"confirm", "normal", "save"}, 2, 0, 1, 0},
      {"output while recording and streaming", 2, true, true, true, true, true, {"confirm", "normal", "save"}, 3,
       0, 1, 0},
      {"output while recording only", 2, true, true, false, true, true, {"confirm", "normal", "save"}, 1, 0, 1, 0},
      {"line and output while streaming", 6, true, false, true, true, true, {"confirm", "normal", "save"}, 4, 0,
       1, 0},
      {"line while recording only", 4, true, true, false, true, true, {"confirm", "normal", "save"}, 1, 0, 1, 0},
      {"output while streaming, no collection", 2, true, false, true, true, false, {"confirm", "normal", "save"},
       -1, 0, 0, 0},
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    CountingSceneCollection collection;
    system_.collection = c.has_collection ? &collection : nullptr;
    system_.colive_idle = c.colive_idle;
    system_.recording = c.recording;
    system_.streaming = c.streaming;
    // The settings system is shared by all rows, so its records are cleared here; the frame and
    // the collection are new for each row and start at zero.
    system_.restarts.clear();
    system_.video_resets = 0;
    settings_changed_.count = 0;
    RecordingFrame frame;
    frame.flags = c.flags;
    frame.confirm = c.confirm;

    // A temporary is enough, because ApplySettings has done all its work when it returns.
    SettingsPresenterImpl(static_cast<SettingsFrameKindView*>(&frame)).ApplySettings();

    // Compares the order as well, so a "save" ahead of "normal" or of "confirm" fails.
    EXPECT_EQ(frame.calls, c.calls);
    if (c.restart_bits < 0) {
      EXPECT_TRUE(system_.restarts.empty());
    } else {
      // An assertion that stops the test, since the next line indexes the first restart.
      ASSERT_EQ(system_.restarts.size(), 1u);
      EXPECT_EQ(Bits(system_.restarts[0]), c.restart_bits);
    }
    EXPECT_EQ(system_.video_resets, c.video_resets);
    EXPECT_EQ(collection.saves, c.collection_saves);
    EXPECT_EQ(settings_changed_.count, c.settings_changed);
  }
}

TEST_F(SettingsPresenterTest, SaveOutputAndAudioSettingsCompareBeforeWriting) {
  // These methods do not use the view, so null will do; the cast picks the constructor.
  SettingsPresenterImpl presenter(static_cast<OutputSettingsView*>(nullptr));
  int flags = 0;
  // One value of each type, all equal to what is stored, must leave the flags at 0.
  presenter.SaveOutputSettings({{"core.video.bit_rate_control", "CBR"}}, {{"core.video.bit_rate", 1500}},
                               {{"core.output.recording_sync", false}}, true, &flags);
  EXPECT_EQ(flags, 0);
  presenter.SaveOutputSettings({}, {{"core.video.bit_rate", 3000}}, {}, true, &flags);
  EXPECT_EQ(flags, kSettingsChangeOutput);
  // The check-only pass found 3000 to differ from 1500 but must not have stored it.
  EXPECT_EQ(prefs()->GetInteger("core.video.bit_rate"), 1500);
  presenter.SaveOutputSettings({}, {{"core.video.bit_rate", 3000}}, {}, false, &flags);
  EXPECT_EQ(prefs()->GetInteger("core.video.bit_rate"), 3000);

  // Flags are only ever added to, so without this reset the output bit from above would turn the
  // expected 1 into 3.
  flags = 0;
  presenter.SaveAudioSettings({{"core.audio.micaux", "mic-1"}}, {{"core.audio.bit_rate", 128}}, true, &flags);
  EXPECT_EQ(flags, kSettingsChangeDevice);
  flags = 0;
  // The bit rate alone is expected to count this time: 192 against the stored 128 gives flag 2
  // without the device flag.
  presenter.SaveAudioSettings({{"core.audio.micaux", ""}}, {{"core.audio.bit_rate", 192}}, true, &flags);
  EXPECT_EQ(flags, kSettingsChangeOutput);
  presenter.SaveAudioSettings({{"core.audio.micaux", "mic-1"}}, {{"core.audio.bit_rate", 192}}, false, &flags);
  EXPECT_EQ(prefs()->GetString("core.audio.micaux"), "mic-1");
  EXPECT_EQ(prefs()->GetInteger("core.audio.bit_rate"), 192);
}

// Uses the check-only pass throughout, which reports by flag and leaves the room info alone.
TEST_F(SettingsPresenterTest, LineChoiceCountsOnlyForAnotherLine) {
  SettingsPresenterImpl presenter(static_cast<CdnLineSettingsView*>(nullptr));
  // A is the line in use and B is the other one, so picking B is the one real change among the
  // cases.
  const CdnLineList lines = {{"A", 1, "a", 1}, {"B", 2, "b", 0}};
  const struct {
    CdnLineList lines;
    int index;
    int flags;
  } cases[] = {
      {lines, 1, kSettingsChangeCdnLine}, {lines, 0, 0}, {lines, -1, 0}, {lines, 2, 0}, {{lines[1]}, 0, 0},
  };
  for (const auto& c : cases) {
    int flags = 0;
    presenter.SaveCdnLine(c.lines, c.index, true, &flags);
    EXPECT_EQ(flags, c.flags) << c.index << " of " << c.lines.size();
  }
}

TEST_F(SettingsPresenterTest, GeneralSettingsGoToTheGlobalProfile) {
  SettingsPresenterImpl presenter(static_cast<GeneralSettingsView*>(nullptr));
  // The arguments are chosen so that the inverted boxes show: both ticked ones must be stored as
  // false, and a first choice of false must give exit mode 1.
  presenter.SaveGeneralSettings(false, true, false, true);
  PrefService* global = system_.global_prefs();
  EXPECT_FALSE(global->GetBoolean("obs.window_capture.optimize_for_performance"));
  EXPECT_FALSE(global->GetBoolean("application.mainwin.drag_full_windows"));
  EXPECT_EQ(global->GetInteger("application.program_exit_mode"), 1);
  EXPECT_FALSE(global->GetBoolean("application.program_exit_style_remember"));
}

}  // namespace
