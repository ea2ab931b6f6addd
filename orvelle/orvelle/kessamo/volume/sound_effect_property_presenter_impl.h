// The microphone effects over the "Mic/Aux" device of the current scene
// collection: each effect is a filter on that device. Without such a
// device every operation does nothing and the getters read their defaults
// (the preferences are still written).
#pragma once

#include <memory>

#include "orvelle/orvelle/kessamo/volume/sound_effect_property_presenter.h"

namespace obs_proxy {
class AudioDevice;
}

class MicphoneHelper;

class SoundEffectPropertyPresenterImpl : public SoundEffectPropertyPresenter {
 public:
  // |preferences| (not owned, may be null) is where noise suppression and
  // the mono mode are stored.
  explicit SoundEffectPropertyPresenterImpl(AudioEffectPreferences* preferences);
  ~SoundEffectPropertyPresenterImpl() override;

  // SoundEffectPropertyPresenter:
  void UpdateFilters() override;
  void StartMonitoring() override;
  void StopMonitoring() override;
  bool IsReverbEnabled() override;
  void SetReverbEnabled(bool enabled) override;
  void ResetReverb() override;
  float GetReverbRoomSize() override;
  void SetReverbRoomSize(float value) override;
  float GetReverbDamping() override;
  void SetReverbDamping(float value) override;
  float GetReverbWetLevel() override;
  void SetReverbWetLevel(float value) override;
  float GetReverbDryLevel() override;
  void SetReverbDryLevel(float value) override;
  float GetReverbWidth() override;
  void SetReverbWidth(float value) override;
  float GetReverbFreezeMode() override;
  void SetReverbFreezeMode(float value) override;
  int GetDenoiseLevel() override;
  void SetDenoiseLevel(int level_db) override;
  int GetMonoModeId() override;
  void SetMonoMode(const std::string& mode) override;
  void ApplyAudioPreferences(const IntPrefEntry* int_entry, const StringPrefEntry* string_entry) override;
  void Snapshot() override;
  void Restore() override;

 private:
  struct ReverbSnapshot;

  float ReadReverb(double (MicphoneHelper::*getter)());
  void WriteReverb(void (MicphoneHelper::*setter)(double), float value);

  AudioEffectPreferences* preferences_;
  std::unique_ptr<MicphoneHelper> micphone_helper_;
  std::unique_ptr<ReverbSnapshot> snapshot_;
};
