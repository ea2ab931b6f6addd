// Binds to one of the two fixed audio devices itself ("Desktop Audio" or
// "Mic/Aux"): its filters, settings and update. Like AudioDevicesHelper it
// keeps the name and finds the device anew at each call. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/strings/string16.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"

class AudioDeviceFinder {
 public:
  virtual ~AudioDeviceFinder() = default;
  virtual obs_proxy::AudioDevice* FindDesktopAudio() = 0;
  virtual obs_proxy::AudioDevice* FindMicAux() = 0;
};

class AudioDeviceFilterHelper {
 public:
  // Finds devices in the core proxy's current scene collection.
  AudioDeviceFilterHelper();
  explicit AudioDeviceFilterHelper(std::unique_ptr<AudioDeviceFinder> finder);
  virtual ~AudioDeviceFilterHelper();
  AudioDeviceFilterHelper(const AudioDeviceFilterHelper&) = delete;
  AudioDeviceFilterHelper& operator=(const AudioDeviceFilterHelper&) = delete;

  virtual void SelectDevice(const base::string16& name);
  // The selected device as the collection holds it now, or null.
  virtual obs_proxy::AudioDevice* device() const;
  virtual bool HasDevice() const { return device() != nullptr; }

  // Only while HasDevice() holds.
  virtual base::string16 GetName() const;
  virtual int channel() const;
  virtual obs_proxy::Filter* AddFilter(obs_proxy::FilterType type, const base::string16& name);
  virtual void RemoveFilter(const base::string16& name);
  virtual obs_proxy::Filter* GetFilter(const base::string16& name);
  virtual std::vector<obs_proxy::Filter*> GetFilters();
  virtual void ReorderFilters(const std::vector<obs_proxy::Filter*>& order);
  virtual obs_proxy::SourcePropertyValues& GetPropertyValues();
  virtual void Update();
  virtual obs_proxy::SourceProperties* GetProperties();

 private:
  std::unique_ptr<AudioDeviceFinder> finder_;
  std::string selected_name_;
};

// The first device named exactly "Mic/Aux", or |end|.
template <typename Iterator>
Iterator FindMicAuxSource(Iterator begin, Iterator end) {
  for (; begin != end; ++begin) {
    if ((*begin)->name() == "Mic/Aux")
      return begin;
  }
  return end;
}
