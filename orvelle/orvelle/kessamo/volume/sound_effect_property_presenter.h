// The logic behind the microphone part of the volume popup: noise
// suppression, the mono mode, reverb, monitoring, and a snapshot of the
// reverb state to restore when the user cancels. UI thread only.
#pragma once

#include <string>

// The preferences the presenter stores noise suppression and the mono mode
// in: "core.audio.denoise" (int, 0 is off) and
// "core.audio.mono_channel_setup" (string, "forcemono_notouch").
class AudioEffectPreferences {
 public:
  virtual ~AudioEffectPreferences() = default;
  virtual int GetInteger(const std::string& key) const = 0;
  virtual void SetInteger(const std::string& key, int value) = 0;
  virtual std::string GetString(const std::string& key) const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
};

struct IntPrefEntry {
  std::string key;
  int value = 0;
};

struct StringPrefEntry {
  std::string key;
  std::string value;
};

// Radio button ids of the mono modes.
enum MonoModeId {
  kMonoNoTouchId = 10031,
  kMonoLeftOnlyId = 10032,
  kMonoRightOnlyId = 10033,
  kMonoMixId = 10034,
};

class SoundEffectPropertyPresenter {
 public:
  virtual ~SoundEffectPropertyPresenter() = default;

  // Every filter of the microphone takes its settings.
  virtual void UpdateFilters() = 0;
  virtual void StartMonitoring() = 0;
  virtual void StopMonitoring() = 0;

  // Reverb: the setters take slider positions (0 to 1) and apply only on
  // UpdateFilters; the switch applies at once.
  virtual bool IsReverbEnabled() = 0;
  virtual void SetReverbEnabled(bool enabled) = 0;
  virtual void ResetReverb() = 0;
  virtual float GetReverbRoomSize() = 0;
  virtual void SetReverbRoomSize(float value) = 0;
  virtual float GetReverbDamping() = 0;
  virtual void SetReverbDamping(float value) = 0;
  virtual float GetReverbWetLevel() = 0;
  virtual void SetReverbWetLevel(float value) = 0;
  virtual float GetReverbDryLevel() = 0;
  virtual void SetReverbDryLevel(float value) = 0;
  virtual float GetReverbWidth() = 0;
  virtual void SetReverbWidth(float value) = 0;
  virtual float GetReverbFreezeMode() = 0;
  virtual void SetReverbFreezeMode(float value) = 0;

  // Noise suppression in dB below 0; 0 removes the filter.
  virtual int GetDenoiseLevel() = 0;
  virtual void SetDenoiseLevel(int level_db) = 0;
  virtual int GetMonoModeId() = 0;
  // "forcemono_notouch" or an empty mode removes the filter.
  virtual void SetMonoMode(const std::string& mode) = 0;
  // Stores both entries when both are given, then applies the stored
  // preferences to the microphone (two nulls: undo what the user tried).
  virtual void ApplyAudioPreferences(const IntPrefEntry* int_entry, const StringPrefEntry* string_entry) = 0;

  virtual void Snapshot() = 0;
  virtual void Restore() = 0;
};
