// One of the collection's two fixed audio devices ("Desktop Audio" on
// channel 1, "Mic/Aux" on channel 3). The engine output channel holds the
// source; the wrapper takes no reference of its own.
#ifndef OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_AUDIO_DEVICE_IMPL_H_
#define OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_AUDIO_DEVICE_IMPL_H_

#include <obs.h>

#include <memory>
#include <string>
#include <vector>

#include "obs/obs_proxy/core_proxy/scene_collection/obs_filter_wrapper_impl.h"
#include "obs/obs_proxy/core_proxy/scene_collection/source_properties_impl.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"

namespace obs_proxy {

class EnginePreferences;

class AudioDeviceImpl : public AudioDevice {
 public:
  // |loaded|: the source came from a file and may carry filters already.
  AudioDeviceImpl(obs_source_t *source, int channel, const std::string &name, bool loaded);
  ~AudioDeviceImpl() override;

  // AudioDevice:
  const std::string &name() const override { return name_; }
  int channel() const override { return channel_; }
  Filter *AddFilter(FilterType type, const std::string &name) override;
  void RemoveFilter(const std::string &name) override;
  Filter *GetFilter(const std::string &name) override;
  std::vector<Filter *> GetFilters() override;
  bool ReorderFilters(const std::vector<Filter *> &order) override;
  SourcePropertyValues &GetPropertyValues() override { return values_; }
  void Update() override;
  SourceProperties *GetProperties() override { return properties_.get(); }
  void SetMonitoring(bool monitor_only) override;
  void DisableMonitoring() override;
  obs_source_t *GetSource() const override { return source_; }

 private:
  obs_source_t *source_;
  int channel_;
  std::string name_;
  std::unique_ptr<SourcePropertiesImpl> properties_;
  SourcePropertyValues values_;
  FilterList filters_;
};

// Whether the engine offers any device for the capture kind |id|.
bool HasAudioDevices(const char *id);
// The device ids the engine lists for |id|, in its order.
std::vector<std::string> GetAttachedDeviceIds(const char *id);

// The preference that mirrors a channel's device ("core.audio.speaker" for
// channels 1 and 2, "core.audio.micaux" from 3 on).
const char *DevicePreferenceForChannel(int channel);

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_AUDIO_DEVICE_IMPL_H_
