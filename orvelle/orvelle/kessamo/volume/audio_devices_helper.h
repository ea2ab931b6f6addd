// Binds a view to the volume controller of one of the two fixed audio
// devices, "Desktop Audio" or "Mic/Aux", chosen by its exact name.
//
// The helper keeps only the name and finds the controller anew at each
// call, so a controller that went away with its scene collection is never
// touched, and one of a newly loaded collection is picked up by itself.
// Every live helper hears the level, mute and volume events of both
// devices; a callback compares the device name itself. UI thread only; the
// callbacks run there too, whichever thread the engine raised the event on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/callback.h"
#include "base/memory/ref_counted.h"
#include "base/strings/string16.h"
#include "orvelle/orvelle/kessamo/volume/fixed_audio_devices.h"

namespace base {
class SingleThreadTaskRunner;
}

namespace obs_proxy {
class VolumeController;
}

class VolumeControllerFinder {
 public:
  virtual ~VolumeControllerFinder() = default;
  virtual obs_proxy::VolumeController* FindDesktopAudio() = 0;
  virtual obs_proxy::VolumeController* FindMicAux() = 0;
};

class AudioDevicesHelper {
 public:
  using VolumeChangedCallback = base::Callback<void(const std::string& name, float volume)>;
  using LevelUpdatedCallback =
      base::Callback<void(const std::string& name, const std::vector<float>& magnitudes,
                          const std::vector<float>& peaks, const std::vector<float>& input_peaks)>;
  using MuteChangedCallback = base::Callback<void(const std::string& name, bool muted)>;

  // Finds controllers in the core proxy's current scene collection.
  AudioDevicesHelper();
  explicit AudioDevicesHelper(std::unique_ptr<VolumeControllerFinder> finder);
  virtual ~AudioDevicesHelper();
  AudioDevicesHelper(const AudioDevicesHelper&) = delete;
  AudioDevicesHelper& operator=(const AudioDevicesHelper&) = delete;

  // Any name but the two exact device names selects nothing.
  virtual void SelectDevice(const base::string16& name);
  // A controller of the selected name exists now.
  virtual bool HasDevice() const;

  // Only while HasDevice() holds.
  virtual bool IsMuted() const;
  virtual void SetMuted(bool muted);
  virtual float GetVolumeDb() const;
  virtual void SetVolumeDb(float db);
  virtual float GetDeflection() const;
  virtual void SetDeflection(float deflection);
  virtual base::string16 GetName() const;

  virtual void SetVolumeChangedCallback(const VolumeChangedCallback& callback);
  virtual void SetLevelUpdatedCallback(const LevelUpdatedCallback& callback);
  virtual void SetMuteChangedCallback(const MuteChangedCallback& callback);

 private:
  static void OnLevelUpdated(const std::string& name, const std::vector<float>& magnitudes,
                             const std::vector<float>& peaks, const std::vector<float>& input_peaks);
  static void OnMuteChanged(const std::string& name, bool muted);
  static void OnVolumeChanged(const std::string& name, float volume);
  // Runs |forwarder| at once on the |ui| thread, else posts it there.
  template <typename Callback, typename... Args>
  static void ForwardOn(const scoped_refptr<base::SingleThreadTaskRunner>& ui, const Callback& forwarder,
                        Args... args);
  // Calls |member| of every live helper that has it set.
  template <typename Callback, typename... Args>
  static void ForEachHelper(Callback AudioDevicesHelper::*member, const Args&... args);

  // The selected device's current controller, with the forwarders on it.
  obs_proxy::VolumeController* controller() const;

  std::unique_ptr<VolumeControllerFinder> finder_;
  std::string selected_name_;
  LevelUpdatedCallback level_callback_;
  MuteChangedCallback mute_callback_;
  VolumeChangedCallback volume_callback_;
};
