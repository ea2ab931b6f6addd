/*
 * Connects the microphone effect presenter to the profile's preferences and puts the stored
 * effects on the current microphone. The adapter passes reads and writes straight to the
 * PrefService, keeping no copy, so the service must outlive it. ApplyStoredMicrophoneEffects
 * builds an adapter and a presenter for the length of one call.
 */
#include "orvelle/orvelle/kessamo/volume/microphone_effect_preferences.h"

#include "base/prefs/pref_service.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/volume/audio_device_filter_helper.h"
#include "orvelle/orvelle/kessamo/volume/fixed_audio_devices.h"
#include "orvelle/orvelle/kessamo/volume/sound_effect_property_presenter_impl.h"

namespace orvelle {

namespace {

class ProfileAudioEffectPreferences : public AudioEffectPreferences {
 public:
  explicit ProfileAudioEffectPreferences(PrefService* prefs) : prefs_(prefs) {}

  // AudioEffectPreferences:
  int GetInteger(const std::string& key) const override { return prefs_->GetInteger(key); }
  void SetInteger(const std::string& key, int value) override { prefs_->SetInteger(key, value); }
  std::string GetString(const std::string& key) const override { return prefs_->GetString(key); }
  void SetString(const std::string& key, const std::string& value) override { prefs_->SetString(key, value); }

 private:
  PrefService* prefs_;
};

}  // namespace

std::unique_ptr<AudioEffectPreferences> CreateProfileAudioEffectPreferences(PrefService* prefs) {
  return std::make_unique<ProfileAudioEffectPreferences>(prefs);
}

void ApplyStoredMicrophoneEffects(PrefService* prefs) {
  // A system without a recording device has no microphone in its collection.
  AudioDeviceFilterHelper finder;
  finder.SelectDevice(base::UTF8ToUTF16(kMicAuxName));
  // Returns before a presenter exists, so without a microphone no preference is read and no filter
  // is touched.
  if (!finder.HasDevice())
    return;
  std::unique_ptr<AudioEffectPreferences> preferences = CreateProfileAudioEffectPreferences(prefs);
  // Declared after the preferences it is given as a plain pointer, so it is destroyed before them.
  SoundEffectPropertyPresenterImpl presenter(preferences.get());
  // Two nulls store nothing and only apply what the preferences already hold.
  presenter.ApplyAudioPreferences(nullptr, nullptr);
}

}  // namespace orvelle
