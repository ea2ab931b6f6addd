// The microphone effects over the real "Mic/Aux" device: filters added and
// removed by value, preferences stored and re-applied, the reverb snapshot,
// and the mono mode heard on the meter.
#include "orvelle/orvelle/kessamo/volume/sound_effect_property_presenter_impl.h"

#include <gtest/gtest.h>

#include <obs.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include "base/bind.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/test/layer_engine_test.h"
#include "obs/obs_proxy/test/scoped_engine.h"
#include "orvelle/orvelle/kessamo/volume/audio_devices_helper.h"
#include "orvelle/orvelle/kessamo/volume/test_audio_effect_preferences.h"

namespace {

using obs_proxy::Filter;

// Runs the presenter on a real default collection, with preferences kept by a test object. The
// tests compare what the presenter reports with the filters found on the device itself.
class SoundEffectPresenterTest : public obs_proxy::test::LayerEngineTest {
 protected:
  // The collection must come first, as the microphone is looked up in it. |mic_| is a plain
  // pointer taken once, so a test that replaces the collection would have to fetch it again.
  void SetUp() override {
    LayerEngineTest::SetUp();
    core()->CreateDefaultSceneCollection();
    mic_ = collection()->GetAudioDevice("Mic/Aux");
    ASSERT_NE(mic_, nullptr);
    presenter_ = std::make_unique<SoundEffectPropertyPresenterImpl>(&prefs_);
  }

  // The filter must exist, since the lookup result is used directly; callers assert that first.
  int64_t FilterInt(const char* filter, const char* key) {
    int64_t value = 0;
    mic_->GetFilter(filter)->values().GetInt(key, value);
    return value;
  }

  // The mean of |peak_db| sampled while the engine runs for |duration_ms|.
  static float MeanPeakOver(const std::function<float()>& peak_db, int duration_ms) {
    float sum = 0.f;
    int count = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(duration_ms);
    // The engine runs 50 ms between samples, so 1000 ms yields about 20 of them. The mean is taken
    // over the dB values, not over the power they stand for.
    while (std::chrono::steady_clock::now() < end) {
      RunFor(50);
      const float peak = peak_db();
      // One infinite sample, such as the starting value before the first meter event, would make
      // the whole mean infinite.
      if (std::isfinite(peak)) {
        sum += peak;
        ++count;
      }
    }
    // With no finite sample the result is minus infinity, which avoids dividing by zero and reads
    // as silence.
    return count ? sum / count : -INFINITY;
  }

  // Declared before the presenter that holds a pointer to it: members are destroyed in reverse
  // order, so the presenter goes first.
  TestAudioEffectPreferences prefs_;
  obs_proxy::AudioDevice* mic_ = nullptr;
  std::unique_ptr<SoundEffectPropertyPresenterImpl> presenter_;
};

// Goes through adding the filter (-20), changing its level (-30) and removing it (0). The first
// level is also read from the filter's own settings, so the presenter's getter is not the only
// witness.
TEST_F(SoundEffectPresenterTest, DenoiseLevelAddsAndRemovesTheFilter) {
  presenter_->SetDenoiseLevel(-20);
  Filter* denoiser = mic_->GetFilter("audio_denoiser");
  ASSERT_NE(denoiser, nullptr);
  EXPECT_EQ(denoiser->type(), obs_proxy::FilterType::NoiseSuppressFilter);
  EXPECT_EQ(FilterInt("audio_denoiser", "suppress_level"), -20);
  EXPECT_EQ(presenter_->GetDenoiseLevel(), -20);
  presenter_->SetDenoiseLevel(-30);
  EXPECT_EQ(presenter_->GetDenoiseLevel(), -30);
  presenter_->SetDenoiseLevel(0);
  EXPECT_EQ(mic_->GetFilter("audio_denoiser"), nullptr);
  EXPECT_EQ(presenter_->GetDenoiseLevel(), 0);
}

// The cases share one device and their order matters: left-only comes again after no-touch to show
// that a removed filter can be added anew, and it leaves a filter for the empty mode to remove.
TEST_F(SoundEffectPresenterTest, MonoModesMapToTheirButtons) {
  const struct {
    const char* mode;
    bool filter;
    int id;
  } cases[] = {{"forcemono_leftonly", true, kMonoLeftOnlyId},
               {"forcemono_rightonly", true, kMonoRightOnlyId},
               {"forcemono_mix", true, kMonoMixId},
               {"forcemono_notouch", false, kMonoNoTouchId},
               {"forcemono_leftonly", true, kMonoLeftOnlyId},
               {"", false, kMonoNoTouchId}};
  for (const auto& c : cases) {
    presenter_->SetMonoMode(c.mode);
    EXPECT_EQ(mic_->GetFilter("forcemono_filter") != nullptr, c.filter) << c.mode;
    EXPECT_EQ(presenter_->GetMonoModeId(), c.id) << c.mode;
  }
  // A filter left with the no-touch mode reads as no-touch.
  Filter* mono = mic_->AddFilter(obs_proxy::FilterType::ForceMonoFilter, "forcemono_filter");
  ASSERT_NE(mono, nullptr);
  // Sets the mode on the filter directly, as SetMonoMode would remove the filter instead.
  mono->values().SetString("mode", "forcemono_notouch");
  EXPECT_EQ(presenter_->GetMonoModeId(), kMonoNoTouchId);
}

// Two entries are stored and applied; two nulls apply what is stored. The effects are changed in
// between without touching the preferences, so -20 and the mix mode can come back from there
// alone.
TEST_F(SoundEffectPresenterTest, ConfirmStoresAndCancelReappliesThePreferences) {
  IntPrefEntry denoise{"core.audio.denoise", -20};
  StringPrefEntry mono{"core.audio.mono_channel_setup", "forcemono_mix"};
  presenter_->ApplyAudioPreferences(&denoise, &mono);
  EXPECT_EQ(prefs_.GetInteger("core.audio.denoise"), -20);
  EXPECT_EQ(prefs_.GetString("core.audio.mono_channel_setup"), "forcemono_mix");
  EXPECT_EQ(presenter_->GetDenoiseLevel(), -20);
  EXPECT_EQ(presenter_->GetMonoModeId(), kMonoMixId);

  // The user tries other values, then cancels.
  presenter_->SetDenoiseLevel(0);
  presenter_->SetMonoMode("forcemono_leftonly");
  // Clears the count left by the confirm step, so that a write made by the cancel would show.
  prefs_.writes = 0;
  presenter_->ApplyAudioPreferences(nullptr, nullptr);
  EXPECT_EQ(prefs_.writes, 0);
  EXPECT_EQ(presenter_->GetDenoiseLevel(), -20);
  EXPECT_EQ(presenter_->GetMonoModeId(), kMonoMixId);

  // One entry alone is not stored either.
  presenter_->ApplyAudioPreferences(&denoise, nullptr);
  EXPECT_EQ(prefs_.writes, 0);
}

// Covers a snapshot taken while the microphone has no reverb filter yet, then two restores from
// that one snapshot.
TEST_F(SoundEffectPresenterTest, RestoreBringsBackTheSnapshotOfReverb) {
  ASSERT_EQ(mic_->GetFilter("reverb_filter"), nullptr);
  presenter_->Snapshot();
  // Taking the snapshot adds the missing filter, so there are settings to save. The room size read
  // next is therefore the filter's initial one.
  ASSERT_NE(mic_->GetFilter("reverb_filter"), nullptr);
  const float room_size = presenter_->GetReverbRoomSize();

  presenter_->SetReverbEnabled(true);
  presenter_->SetReverbRoomSize(0.9f);
  // The slider setters take effect here, while the switch above has already been applied.
  presenter_->UpdateFilters();
  EXPECT_TRUE(presenter_->IsReverbEnabled());
  EXPECT_FLOAT_EQ(presenter_->GetReverbRoomSize(), 0.9f);

  presenter_->Restore();
  // Reverb was off when the snapshot was taken, so restoring must bring back the switch as well as
  // the sliders.
  EXPECT_FALSE(presenter_->IsReverbEnabled());
  EXPECT_FLOAT_EQ(presenter_->GetReverbRoomSize(), room_size);

  // The snapshot stays: removing the filter and restoring again works.
  mic_->RemoveFilter("reverb_filter");
  // The filter is gone at this point, so Restore has to create it again before it can give it the
  // saved settings.
  presenter_->Restore();
  ASSERT_NE(mic_->GetFilter("reverb_filter"), nullptr);
  EXPECT_FLOAT_EQ(presenter_->GetReverbRoomSize(), room_size);
}

// The monitoring type is read from the engine's source, which outlives the presenter, so it still
// shows the state once the presenter is gone.
TEST_F(SoundEffectPresenterTest, ClosingThePresenterEndsMonitoring) {
  presenter_->StartMonitoring();
  EXPECT_EQ(obs_source_get_monitoring_type(mic_->GetSource()), OBS_MONITORING_TYPE_MONITOR_ONLY);
  presenter_.reset();
  EXPECT_EQ(obs_source_get_monitoring_type(mic_->GetSource()), OBS_MONITORING_TYPE_NONE);
}

// Peaks of the microphone per channel as the meter reports them.
struct ChannelPeaks {
  // Minus infinity fails every "louder than" wait, so such a wait cannot succeed before the first
  // meter event.
  float left = -INFINITY;
  float right = -INFINITY;
};

void RecordPeaks(ChannelPeaks* peaks, const std::string& name, const std::vector<float>&,
                 const std::vector<float>& peak, const std::vector<float>&) {
  // Events of the desktop device arrive here too. The size check guards the read of peak[1]; an
  // event that fails either check leaves the previous peaks in place.
  if (name != kMicAuxName || peak.size() < 2)
    return;
  peaks->left = peak[0];
  peaks->right = peak[1];
}

// Feeds a tone to the left channel alone, so the right one can become loud only through the mix.
// An amplitude of 0.25 is 20 * log10(0.25), about -12 dB, just above the -13 dB awaited on the
// left.
TEST_F(SoundEffectPresenterTest, MixedMonoMakesBothChannelsEqual) {
  obs_proxy::test::TonePlayer tone("micsink", 0.25, 0.0, 1000);
  ASSERT_TRUE(tone.running());
  ChannelPeaks peaks;
  ASSERT_TRUE(RunUntil([] { return collection()->GetVolumeControllers().size() >= 2; }));
  AudioDevicesHelper meter;
  meter.SelectDevice(u"Mic/Aux");
  meter.SetLevelUpdatedCallback(base::Bind(&RecordPeaks, &peaks));
  ASSERT_TRUE(RunUntil([&] { return peaks.left > -13.f && peaks.right < -40.f; }, 6000))
      << peaks.left << " " << peaks.right;

  presenter_->SetMonoMode("forcemono_mix");
  // Equal channels are not enough, as two silent ones would be equal too; the right one must also
  // be above -30 dB. Half the tone's amplitude, 0.125, is about -18 dB and passes.
  ASSERT_TRUE(RunUntil([&] { return peaks.right > -30.f && std::fabs(peaks.left - peaks.right) < 0.5f; }, 6000))
      << peaks.left << " " << peaks.right;

  presenter_->SetMonoMode("forcemono_notouch");
  // The right channel falling silent again shows that the filter's removal reached the sound, not
  // just the settings.
  ASSERT_TRUE(RunUntil([&] { return peaks.right < -40.f; }, 6000)) << peaks.right;
}

// The microphone's louder channel over time, as the meter reports it.
struct PeakSeries {
  std::vector<std::pair<std::chrono::steady_clock::time_point, float>> samples;

  // The last moment after |from| at which the level was above |floor_db|,
  // in milliseconds after |from|; 0 when it never was.
  int64_t LastAboveMs(std::chrono::steady_clock::time_point from, float floor_db) const {
    // Samples are in time order, so the last match stands. With a floor of -50 dB and samples of
    // -30 dB at 100 ms, -45 dB at 400 ms and -55 dB at 700 ms, the result is 400.
    int64_t last = 0;
    for (const auto& [when, peak] : samples) {
      if (when > from && peak > floor_db)
        last = std::chrono::duration_cast<std::chrono::milliseconds>(when - from).count();
    }
    return last;
  }
};

void RecordSeries(PeakSeries* series, const std::string& name, const std::vector<float>&,
                  const std::vector<float>& peak, const std::vector<float>&) {
  // An empty list has no largest element to read, so it is dropped along with the other device's
  // events.
  if (name != kMicAuxName || peak.empty())
    return;
  series->samples.emplace_back(std::chrono::steady_clock::now(), *std::max_element(peak.begin(), peak.end()));
}

// Compares the microphone's mean peak before, during and after suppression of a steady noise. The
// measured level serves as the reference, so the limits do not depend on how loud the noise comes
// through.
TEST_F(SoundEffectPresenterTest, NoiseSuppressionLowersTheLevelOfNoise) {
  obs_proxy::test::NoisePlayer noise("micsink", 0.1);
  ASSERT_TRUE(noise.running());
  ASSERT_TRUE(RunUntil([] { return collection()->GetVolumeControllers().size() >= 2; }));
  ChannelPeaks peaks;
  AudioDevicesHelper meter;
  meter.SelectDevice(u"Mic/Aux");
  meter.SetLevelUpdatedCallback(base::Bind(&RecordPeaks, &peaks));
  ASSERT_TRUE(RunUntil([&] { return peaks.left > -30.f; }, 6000)) << peaks.left;
  const float open_db = MeanPeakOver([&] { return std::max(peaks.left, peaks.right); }, 1000);

  presenter_->SetDenoiseLevel(-30);
  // The suppressor needs a moment to learn the noise.
  RunFor(1000);
  const float suppressed_db = MeanPeakOver([&] { return std::max(peaks.left, peaks.right); }, 1000);
  // A drop of 6 dB is about half the amplitude. With an open level of -22 dB, the suppressed one
  // must be below -28 dB, and the level awaited after the removal is above -25 dB.
  EXPECT_LT(suppressed_db, open_db - 6.f) << "open " << open_db << " dB, suppressed " << suppressed_db << " dB";

  presenter_->SetDenoiseLevel(0);
  ASSERT_TRUE(RunUntil([&] { return std::max(peaks.left, peaks.right) > open_db - 3.f; }, 6000))
      << "the level comes back once the filter is removed";
}

// Measures the same tone's tail without and with reverb. The dry run takes in whatever delay the
// sound path itself has, so the comparison shows what the reverb adds.
TEST_F(SoundEffectPresenterTest, ReverbLeavesATailAfterTheToneStops) {
  ASSERT_TRUE(RunUntil([] { return collection()->GetVolumeControllers().size() >= 2; }));
  PeakSeries series;
  AudioDevicesHelper meter;
  meter.SelectDevice(u"Mic/Aux");
  meter.SetLevelUpdatedCallback(base::Bind(&RecordSeries, &series));

  // How long the microphone stays audible after a tone stops.
  auto tail_ms = [&] {
    auto tone = std::make_unique<obs_proxy::test::TonePlayer>("micsink", 0.25, 0.25, 440);
    EXPECT_TRUE(tone->running());
    // Looks at the newest sample alone, so loud samples of an earlier run do not count. A tone of
    // 0.25 is about -12 dB, well above the -20 dB limit.
    EXPECT_TRUE(RunUntil([&] { return !series.samples.empty() && series.samples.back().second > -20.f; }, 6000));
    // Lets the tone sound for a while, so that the reverb has something to ring out.
    RunFor(500);
    tone.reset();
    // Taken once the player is gone, so the time spent stopping it is not part of the tail.
    const auto stopped = std::chrono::steady_clock::now();
    RunFor(2500);
    // Samples from before |stopped| are ignored, so the series need not be cleared between runs.
    // The 2500 ms run above limits how long a tail can be seen.
    return series.LastAboveMs(stopped, -50.f);
  };

  const int64_t dry_ms = tail_ms();
  presenter_->SetReverbEnabled(true);
  presenter_->SetReverbRoomSize(0.95f);
  presenter_->SetReverbDamping(0.1f);
  presenter_->SetReverbWetLevel(1.0f);
  // Without this the room size, damping and wet level set above would not be heard in the second
  // run.
  presenter_->UpdateFilters();
  const int64_t wet_ms = tail_ms();
  // The margin keeps small timing differences from passing as reverb: a dry tail of 200 ms asks
  // for more than 500 ms.
  EXPECT_GT(wet_ms, dry_ms + 300) << "dry tail " << dry_ms << " ms, with reverb " << wet_ms << " ms";
}

}  // namespace
