/*
 * Forwards filter, settings and update calls to whichever fixed audio device is selected.
 * SelectDevice stores a checked name, device() turns that name into a lookup through the finder,
 * and the other methods start from device() and pass their arguments on. The finder is the one
 * link to the scene collection, so passing another one to the constructor replaces the lookup
 * without touching the forwarding.
 */
#include "orvelle/orvelle/kessamo/volume/audio_device_filter_helper.h"

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_collection_access.h"
#include "orvelle/orvelle/kessamo/volume/fixed_audio_devices.h"

namespace {

// Null both when there is no current collection and when no device bears the name, so callers see
// the two cases as one.
obs_proxy::AudioDevice* FindDevice(const char* name) {
  obs_proxy::SceneCollection* collection = GetCurrentSceneCollection();
  return collection ? FindNamed(collection->GetAudioDevices(), name) : nullptr;
}

class CollectionAudioDeviceFinder : public AudioDeviceFinder {
 public:
  obs_proxy::AudioDevice* FindDesktopAudio() override { return FindDevice(kDesktopAudioName); }
  obs_proxy::AudioDevice* FindMicAux() override { return FindDevice(kMicAuxName); }
};

}  // namespace

AudioDeviceFilterHelper::AudioDeviceFilterHelper()
    : AudioDeviceFilterHelper(std::make_unique<CollectionAudioDeviceFinder>()) {}

AudioDeviceFilterHelper::AudioDeviceFilterHelper(std::unique_ptr<AudioDeviceFinder> finder)
    : finder_(std::move(finder)) {}

AudioDeviceFilterHelper::~AudioDeviceFilterHelper() = default;

// An unknown name replaces the earlier selection with an empty one: after "Mic/Aux", selecting
// "mic/aux" leaves no device.
void AudioDeviceFilterHelper::SelectDevice(const base::string16& name) {
  selected_name_ = FixedAudioDeviceName(name);
}

obs_proxy::AudioDevice* AudioDeviceFilterHelper::device() const {
  if (selected_name_ == kDesktopAudioName)
    return finder_->FindDesktopAudio();
  if (selected_name_ == kMicAuxName)
    return finder_->FindMicAux();
  return nullptr;
}

base::string16 AudioDeviceFilterHelper::GetName() const {
  return base::UTF8ToUTF16(device()->name());
}

int AudioDeviceFilterHelper::channel() const {
  return device()->channel();
}

// Filter names are UTF-8 in the proxy. RemoveFilter and GetFilter convert the same way, so the
// name given here finds the filter again.
obs_proxy::Filter* AudioDeviceFilterHelper::AddFilter(obs_proxy::FilterType type, const base::string16& name) {
  return device()->AddFilter(type, base::UTF16ToUTF8(name));
}

void AudioDeviceFilterHelper::RemoveFilter(const base::string16& name) {
  device()->RemoveFilter(base::UTF16ToUTF8(name));
}

obs_proxy::Filter* AudioDeviceFilterHelper::GetFilter(const base::string16& name) {
  return device()->GetFilter(base::UTF16ToUTF8(name));
}

std::vector<obs_proxy::Filter*> AudioDeviceFilterHelper::GetFilters() {
  return device()->GetFilters();
}

void AudioDeviceFilterHelper::ReorderFilters(const std::vector<obs_proxy::Filter*>& order) {
  device()->ReorderFilters(order);
}

obs_proxy::SourcePropertyValues& AudioDeviceFilterHelper::GetPropertyValues() {
  return device()->GetPropertyValues();
}

void AudioDeviceFilterHelper::Update() {
  device()->Update();
}

obs_proxy::SourceProperties* AudioDeviceFilterHelper::GetProperties() {
  return device()->GetProperties();
}
