/*
 * Wraps an audio source on an engine output channel: filter calls go to the filter list, settings
 * and monitoring calls to libobs. Property edits gather in values_ and are handed to the source by
 * Update(). The free functions ask libobs which devices a capture kind offers by reading its
 * "device_id" property list, and need no existing source for that.
 */
#include "obs/obs_proxy/core_proxy/scene_collection/audio_device_impl.h"

#include "base/logging.h"

namespace obs_proxy {
namespace {

// Lets a unique_ptr free the property list on every return path; a null list is never passed to
// it.
struct PropertiesDeleter {
  void operator()(obs_properties_t *props) const { obs_properties_destroy(props); }
};

}  // namespace

AudioDeviceImpl::AudioDeviceImpl(obs_source_t *source, int channel, const std::string &name, bool loaded)
    : source_(source),
      channel_(channel),
      name_(name),
      properties_(std::make_unique<SourcePropertiesImpl>(source)),
      values_(obs_source_get_settings(source)),
      filters_(source) {
  if (loaded)
    filters_.WrapExisting();
}

AudioDeviceImpl::~AudioDeviceImpl() = default;

Filter *AudioDeviceImpl::AddFilter(FilterType type, const std::string &name) {
  return filters_.Add(type, name);
}

void AudioDeviceImpl::RemoveFilter(const std::string &name) {
  filters_.Remove(name);
}

Filter *AudioDeviceImpl::GetFilter(const std::string &name) {
  return filters_.Get(name);
}

std::vector<Filter *> AudioDeviceImpl::GetFilters() {
  return filters_.GetAll();
}

bool AudioDeviceImpl::ReorderFilters(const std::vector<Filter *> &order) {
  return filters_.Reorder(order);
}

void AudioDeviceImpl::Update() {
  // Hands the values edited through GetPropertyValues() to the source, so a caller can set several
  // and apply them together.
  obs_source_update(source_, values_.data());
}

void AudioDeviceImpl::SetMonitoring(bool monitor_only) {
  // Monitor-only keeps the sound out of the output mix; the other mode sends it to both.
  obs_source_set_monitoring_type(
      source_, monitor_only ? OBS_MONITORING_TYPE_MONITOR_ONLY : OBS_MONITORING_TYPE_MONITOR_AND_OUTPUT);
}

void AudioDeviceImpl::DisableMonitoring() {
  obs_source_set_monitoring_type(source_, OBS_MONITORING_TYPE_NONE);
}

bool HasAudioDevices(const char *id) {
  std::unique_ptr<obs_properties_t, PropertiesDeleter> props(obs_get_source_properties(id));
  // No properties for the kind, or none named "device_id", leaves this null, which counts as
  // having no devices.
  obs_property_t *devices = props ? obs_properties_get(props.get(), "device_id") : nullptr;
  return devices && obs_property_list_item_count(devices) > 0;
}

std::vector<std::string> GetAttachedDeviceIds(const char *id) {
  std::vector<std::string> ids;
  std::unique_ptr<obs_properties_t, PropertiesDeleter> props(obs_get_source_properties(id));
  obs_property_t *devices = props ? obs_properties_get(props.get(), "device_id") : nullptr;
  const size_t count = devices ? obs_property_list_item_count(devices) : 0;
  for (size_t i = 0; i < count; ++i) {
    const char *device = obs_property_list_item_string(devices, i);
    // A null entry is kept as an empty string, so positions in the result match the engine's list.
    ids.push_back(device ? device : "");
  }
  return ids;
}

const char *DevicePreferenceForChannel(int channel) {
  // Channels start at 1 here: 1 and 2 pass the test below, 3 is the first to give the microphone
  // preference.
  DCHECK(channel > 0);
  return channel <= 2 ? "core.audio.speaker" : "core.audio.micaux";
}

}  // namespace obs_proxy
