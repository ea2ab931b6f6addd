// The device helpers against the real engine and the private sound server:
// selection by exact name, events fanned out to every live helper, and
// controllers of a newly loaded collection.
#include "orvelle/orvelle/kessamo/volume/audio_devices_helper.h"

#include <gtest/gtest.h>

#include "base/bind.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/test/layer_engine_test.h"
#include "orvelle/orvelle/kessamo/volume/audio_device_filter_helper.h"

namespace {

// What one helper's callbacks received: level events counted per device, and the microphone's mute
// changes in order of arrival.
struct Heard {
  int mic_levels = 0;
  int desktop_levels = 0;
  std::vector<bool> mutes;
};

// The conditional picks the counter itself, which is then incremented. Any name other than the
// microphone's counts as desktop.
void CountLevels(Heard* heard, const std::string& name, const std::vector<float>&, const std::vector<float>&,
                 const std::vector<float>&) {
  (name == kMicAuxName ? heard->mic_levels : heard->desktop_levels)++;
}

void RecordMute(Heard* heard, const std::string& name, bool muted) {
  if (name == kMicAuxName)
    heard->mutes.push_back(muted);
}

class AudioDevicesHelperTest : public obs_proxy::test::LayerEngineTest {
 protected:
  // The test waits for two controllers because the helpers can find nothing before the collection
  // has them. A failed assertion here keeps the test body from running.
  void SetUp() override {
    LayerEngineTest::SetUp();
    core()->CreateDefaultSceneCollection();
    ASSERT_TRUE(RunUntil([] { return collection()->GetVolumeControllers().size() >= 2; }));
  }

  // The callbacks keep the plain |heard| pointer, so |heard| must outlive the helper. The tests
  // declare it first, which destroys it last.
  static std::unique_ptr<AudioDevicesHelper> Listening(Heard* heard) {
    auto helper = std::make_unique<AudioDevicesHelper>();
    helper->SelectDevice(u"Mic/Aux");
    helper->SetLevelUpdatedCallback(base::Bind(&CountLevels, heard));
    helper->SetMuteChangedCallback(base::Bind(&RecordMute, heard));
    return helper;
  }
};

// Runs both helpers over the same names, as they share one name check: a change of case or a
// trailing space must select nothing in either.
TEST_F(AudioDevicesHelperTest, SelectsOnlyTheExactNames) {
  const struct {
    const char16_t* name;
    bool found;
  } cases[] = {{u"Mic/Aux", true}, {u"Desktop Audio", true}, {u"mic/aux", false}, {u"Mic/Aux ", false}, {u"", false}};
  for (const auto& c : cases) {
    AudioDevicesHelper volume;
    volume.SelectDevice(c.name);
    EXPECT_EQ(volume.HasDevice(), c.found) << base::UTF16ToUTF8(c.name);
    AudioDeviceFilterHelper filters;
    filters.SelectDevice(c.name);
    EXPECT_EQ(filters.HasDevice(), c.found) << base::UTF16ToUTF8(c.name);
    if (c.found) {
      EXPECT_EQ(volume.GetName(), c.name);
      EXPECT_EQ(filters.GetName(), c.name);
    }
  }

  std::vector<obs_proxy::AudioDevice*> devices = collection()->GetAudioDevices();
  auto mic = FindMicAuxSource(devices.begin(), devices.end());
  ASSERT_NE(mic, devices.end());
  EXPECT_EQ((*mic)->name(), "Mic/Aux");
  // The range ends just before the first microphone, so it cannot contain one: from [Desktop
  // Audio, Mic/Aux] it keeps [Desktop Audio]. With the microphone in front it would be empty,
  // which must give |end| too.
  std::vector<obs_proxy::AudioDevice*> no_mic(devices.begin(), mic);
  EXPECT_EQ(FindMicAuxSource(no_mic.begin(), no_mic.end()), no_mic.end());
}

TEST_F(AudioDevicesHelperTest, EveryLiveHelperHearsBothDevices) {
  Heard first, second;
  std::unique_ptr<AudioDevicesHelper> a = Listening(&first);
  std::unique_ptr<AudioDevicesHelper> b = Listening(&second);
  AudioDevicesHelper desktop;
  desktop.SelectDevice(u"Desktop Audio");
  ASSERT_TRUE(RunUntil([&] { return first.desktop_levels > 2 && first.mic_levels > 2; }, 5000));
  ASSERT_TRUE(RunUntil([&] { return second.desktop_levels > 2 && second.mic_levels > 2; }, 5000));
  // One forwarder per controller: each event reaches a helper once.
  EXPECT_LE(first.mic_levels, second.mic_levels + 1);
  // A difference of one event is tolerated: counts of 5 and 4 pass, 5 and 3 do not.
  EXPECT_LE(second.mic_levels, first.mic_levels + 1);

  // Muted through one helper and read through the other, since both reach the same controller. The
  // lists are checked without running the loop, so the event must arrive inside SetMuted, and just
  // once.
  a->SetMuted(true);
  EXPECT_TRUE(b->IsMuted());
  EXPECT_EQ(first.mutes, std::vector<bool>{true});
  EXPECT_EQ(second.mutes, std::vector<bool>{true});

  // A destroyed helper hears nothing more; the other goes on.
  a.reset();
  // Counting from the present value shows that new events still arrive; the old total alone would
  // prove nothing.
  const int before = second.mic_levels;
  ASSERT_TRUE(RunUntil([&] { return second.mic_levels > before + 2; }, 5000));
  b->SetMuted(false);
  EXPECT_EQ(second.mutes, (std::vector<bool>{true, false}));
}

TEST_F(AudioDevicesHelperTest, FollowsTheControllersOfANewCollection) {
  Heard heard;
  std::unique_ptr<AudioDevicesHelper> helper = Listening(&heard);
  ASSERT_TRUE(RunUntil([&] { return heard.mic_levels > 0; }, 5000));

  core()->CreateDefaultSceneCollection();
  ASSERT_TRUE(RunUntil([] { return collection()->GetVolumeControllers().size() >= 2; }));
  // No new SelectDevice is needed. This call looks the controller up by the kept name and, in
  // doing so, installs the forwarders on the new one, without which the levels awaited below would
  // not come.
  helper->SetVolumeDb(-6.f);
  EXPECT_FLOAT_EQ(helper->GetVolumeDb(), -6.f);
  // Drops the events counted so far, so the old collection's levels cannot satisfy the wait.
  heard.mic_levels = 0;
  ASSERT_TRUE(RunUntil([&] { return heard.mic_levels > 2; }, 5000));
}

}  // namespace
