/*
 * Drives the microphone's effects by two routes. Reverb and monitoring go through a MicphoneHelper
 * that is bound to a device once, in the constructor; noise suppression and the mono mode look the
 * microphone up at each call and edit its filters directly. Preferences are read and written only
 * in ApplyAudioPreferences, so the single setters change the filters alone. Snapshot and Restore
 * cover the reverb state and nothing else, and Snapshot has to come first.
 */
#include "orvelle/orvelle/kessamo/volume/sound_effect_property_presenter_impl.h"

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/obs/sources/micphone_helper.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_collection_access.h"
#include "orvelle/orvelle/kessamo/volume/audio_device_filter_helper.h"
#include "orvelle/orvelle/kessamo/volume/audio_devices_helper.h"

namespace {

// Each filter is added, looked up and removed by its name. If a name changes, a filter already on
// the device under the old one is no longer found.
const char kDenoiser[] = "audio_denoiser";
const char kForceMono[] = "forcemono_filter";
// ApplyAudioPreferences reads these two keys whatever keys its entries carry, so an entry stored
// under another key does not reach the filters.
const char kDenoisePref[] = "core.audio.denoise";
const char kMonoPref[] = "core.audio.mono_channel_setup";

// Looked up at each call: the collection may have been replaced.
obs_proxy::AudioDevice* FindMicrophone() {
  obs_proxy::SceneCollection* collection = GetCurrentSceneCollection();
  if (!collection)
    return nullptr;
  std::vector<obs_proxy::AudioDevice*> devices = collection->GetAudioDevices();
  // The iterator points into the local vector, so the device pointer is copied out before the
  // vector goes.
  auto it = FindMicAuxSource(devices.begin(), devices.end());
  return it == devices.end() ? nullptr : *it;
}

// Level 0 means off and removes the filter. Any other level reuses the filter or adds it: a first
// call with -30 adds it and writes -30, and a later call with -20 finds the same filter and
// changes only the value.
void ApplyDenoise(obs_proxy::AudioDevice* mic, int level_db) {
  if (level_db == 0) {
    mic->RemoveFilter(kDenoiser);
    return;
  }
  obs_proxy::Filter* filter = mic->GetFilter(kDenoiser);
  if (!filter)
    filter = mic->AddFilter(obs_proxy::FilterType::NoiseSuppressFilter, kDenoiser);
  if (!filter)
    return;
  filter->values().SetInt("suppress_level", static_cast<int64_t>(level_db));
  // Update follows the write; the other way round it would run with the previous level still in
  // the values.
  filter->Update();
}

// An empty mode and "forcemono_notouch" both mean that no filter is kept, which GetMonoModeId
// reports as kMonoNoTouchId. Other strings are written as given: "forcemono_mix" reads back as
// kMonoMixId.
void ApplyMonoMode(obs_proxy::AudioDevice* mic, const std::string& mode) {
  if (mode.empty() || mode == "forcemono_notouch") {
    mic->RemoveFilter(kForceMono);
    return;
  }
  obs_proxy::Filter* filter = mic->GetFilter(kForceMono);
  if (!filter)
    filter = mic->AddFilter(obs_proxy::FilterType::ForceMonoFilter, kForceMono);
  if (!filter)
    return;
  filter->values().SetString("mode", mode);
  filter->Update();
}

}  // namespace

// The reverb state to go back to: the switch and the six parameters.
struct SoundEffectPropertyPresenterImpl::ReverbSnapshot {
  explicit ReverbSnapshot(MicphoneHelper* helper)
      : enabled(helper->IsReverbEnabled()),
        room_size(helper->GetReverbRoomSize()),
        damping(helper->GetReverbDamping()),
        wet_level(helper->GetReverbWetLevel()),
        dry_level(helper->GetReverbDryLevel()),
        width(helper->GetReverbWidth()),
        freeze_mode(helper->GetReverbFreezeMode()) {}

  // Writes the whole state before the single UpdateFilters at the end, so the filters are not
  // refreshed from a mix of old and new values.
  void RestoreTo(MicphoneHelper* helper) const {
    helper->SetReverbEnabled(enabled);
    helper->SetReverbRoomSize(room_size);
    helper->SetReverbDamping(damping);
    helper->SetReverbWetLevel(wet_level);
    helper->SetReverbDryLevel(dry_level);
    helper->SetReverbWidth(width);
    helper->SetReverbFreezeMode(freeze_mode);
    helper->UpdateFilters();
  }

  bool enabled;
  // Kept as double, the helper's own type, so a restored value has not gone through the float
  // rounding of the presenter's getters.
  double room_size, damping, wet_level, dry_level, width, freeze_mode;
};

SoundEffectPropertyPresenterImpl::SoundEffectPropertyPresenterImpl(AudioEffectPreferences* preferences)
    : preferences_(preferences) {
  // The search is made once. If it finds nothing the helper stays null for the life of this
  // object, and a microphone added later is reached only by the noise suppression and mono calls.
  AudioDeviceFilterHelper finder;
  finder.SelectDevice(base::UTF8ToUTF16(kMicAuxName));
  if (finder.HasDevice())
    micphone_helper_ = std::make_unique<MicphoneHelper>(finder.device());
  DCHECK(micphone_helper_);
}

// The snapshot goes first; the helper's end switches monitoring off.
SoundEffectPropertyPresenterImpl::~SoundEffectPropertyPresenterImpl() = default;

void SoundEffectPropertyPresenterImpl::UpdateFilters() {
  if (micphone_helper_)
    micphone_helper_->UpdateFilters();
}

void SoundEffectPropertyPresenterImpl::StartMonitoring() {
  if (micphone_helper_)
    micphone_helper_->StartMonitoring();
}

void SoundEffectPropertyPresenterImpl::StopMonitoring() {
  if (micphone_helper_)
    micphone_helper_->StopMonitoring();
}

bool SoundEffectPropertyPresenterImpl::IsReverbEnabled() {
  return micphone_helper_ && micphone_helper_->IsReverbEnabled();
}

// Refreshes the filters itself, unlike the numeric setters, which go through WriteReverb and leave
// UpdateFilters to the caller.
void SoundEffectPropertyPresenterImpl::SetReverbEnabled(bool enabled) {
  if (!micphone_helper_)
    return;
  micphone_helper_->SetReverbEnabled(enabled);
  UpdateFilters();
}

void SoundEffectPropertyPresenterImpl::ResetReverb() {
  if (micphone_helper_)
    micphone_helper_->ResetReverb();
}

// Takes the getter as a member pointer so that the null test and the narrowing to float are
// written once for the six parameters. The result is the nearest float: a stored 0.1 comes back as
// about 0.1000000015. Without a helper it is 0, which a caller cannot tell from a real 0.
float SoundEffectPropertyPresenterImpl::ReadReverb(double (MicphoneHelper::*getter)()) {
  return micphone_helper_ ? static_cast<float>((micphone_helper_.get()->*getter)()) : 0.f;
}

// Widening to double is exact, so 0.1f is stored as about 0.1000000015 and not as 0.1. Several
// parameters can be set before one call to UpdateFilters.
void SoundEffectPropertyPresenterImpl::WriteReverb(void (MicphoneHelper::*setter)(double), float value) {
  if (micphone_helper_)
    (micphone_helper_.get()->*setter)(static_cast<double>(value));
}

float SoundEffectPropertyPresenterImpl::GetReverbRoomSize() {
  return ReadReverb(&MicphoneHelper::GetReverbRoomSize);
}

void SoundEffectPropertyPresenterImpl::SetReverbRoomSize(float value) {
  WriteReverb(&MicphoneHelper::SetReverbRoomSize, value);
}

float SoundEffectPropertyPresenterImpl::GetReverbDamping() {
  return ReadReverb(&MicphoneHelper::GetReverbDamping);
}

void SoundEffectPropertyPresenterImpl::SetReverbDamping(float value) {
  WriteReverb(&MicphoneHelper::SetReverbDamping, value);
}

float SoundEffectPropertyPresenterImpl::GetReverbWetLevel() {
  return ReadReverb(&MicphoneHelper::GetReverbWetLevel);
}

void SoundEffectPropertyPresenterImpl::SetReverbWetLevel(float value) {
  WriteReverb(&MicphoneHelper::SetReverbWetLevel, value);
}

float SoundEffectPropertyPresenterImpl::GetReverbDryLevel() {
  return ReadReverb(&MicphoneHelper::GetReverbDryLevel);
}

void SoundEffectPropertyPresenterImpl::SetReverbDryLevel(float value) {
  WriteReverb(&MicphoneHelper::SetReverbDryLevel, value);
}

float SoundEffectPropertyPresenterImpl::GetReverbWidth() {
  return ReadReverb(&MicphoneHelper::GetReverbWidth);
}

void SoundEffectPropertyPresenterImpl::SetReverbWidth(float value) {
  WriteReverb(&MicphoneHelper::SetReverbWidth, value);
}

float SoundEffectPropertyPresenterImpl::GetReverbFreezeMode() {
  return ReadReverb(&MicphoneHelper::GetReverbFreezeMode);
}

void SoundEffectPropertyPresenterImpl::SetReverbFreezeMode(float value) {
  WriteReverb(&MicphoneHelper::SetReverbFreezeMode, value);
}

// Reads the filter on the device, not the preference. With no microphone or no filter the answer
// is 0, which agrees with ApplyDenoise removing the filter at level 0.
int SoundEffectPropertyPresenterImpl::GetDenoiseLevel() {
  obs_proxy::AudioDevice* mic = FindMicrophone();
  obs_proxy::Filter* filter = mic ? mic->GetFilter(kDenoiser) : nullptr;
  int64_t level = 0;
  if (filter)
    filter->values().GetInt("suppress_level", level);
  return static_cast<int>(level);
}

// The preference is left as it was, so a later ApplyAudioPreferences puts the stored level back.
void SoundEffectPropertyPresenterImpl::SetDenoiseLevel(int level_db) {
  if (obs_proxy::AudioDevice* mic = FindMicrophone())
    ApplyDenoise(mic, level_db);
}

int SoundEffectPropertyPresenterImpl::GetMonoModeId() {
  obs_proxy::AudioDevice* mic = FindMicrophone();
  obs_proxy::Filter* filter = mic ? mic->GetFilter(kForceMono) : nullptr;
  if (!filter)
    return kMonoNoTouchId;
  std::string mode;
  filter->values().GetString("mode", mode);
  if (mode == "forcemono_mix")
    return kMonoMixId;
  if (mode == "forcemono_rightonly")
    return kMonoRightOnlyId;
  if (mode == "forcemono_leftonly")
    return kMonoLeftOnlyId;
  // Reached when a filter exists but its mode is none of the three strings above.
  return kMonoNoTouchId;
}

void SoundEffectPropertyPresenterImpl::SetMonoMode(const std::string& mode) {
  if (obs_proxy::AudioDevice* mic = FindMicrophone())
    ApplyMonoMode(mic, mode);
}

// Stores the entries, then applies what the preferences hold. Entries are stored only as a pair:
// with one of them null neither is written, and the values already stored are applied again.
void SoundEffectPropertyPresenterImpl::ApplyAudioPreferences(const IntPrefEntry* int_entry,
                                                             const StringPrefEntry* string_entry) {
  if (!preferences_)
    return;
  if (int_entry && string_entry) {
    preferences_->SetInteger(int_entry->key, int_entry->value);
    preferences_->SetString(string_entry->key, string_entry->value);
  }
  // The lookup comes after the writes, so the settings are kept even when there is no microphone
  // to apply them to.
  obs_proxy::AudioDevice* mic = FindMicrophone();
  if (!mic)
    return;
  ApplyDenoise(mic, preferences_->GetInteger(kDenoisePref));
  ApplyMonoMode(mic, preferences_->GetString(kMonoPref));
}

// A second call replaces the earlier snapshot, so Restore returns to the latest one.
void SoundEffectPropertyPresenterImpl::Snapshot() {
  if (micphone_helper_)
    snapshot_ = std::make_unique<ReverbSnapshot>(micphone_helper_.get());
}

// The snapshot is kept afterwards, so Restore may be repeated. Without a snapshot a debug build
// stops at the DCHECK, and a release build does nothing.
void SoundEffectPropertyPresenterImpl::Restore() {
  DCHECK(snapshot_);
  if (snapshot_ && micphone_helper_)
    snapshot_->RestoreTo(micphone_helper_.get());
}
