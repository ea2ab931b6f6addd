// "reverb_filter": room reverb on a microphone. Keys: "enabled" and the
// doubles "room-size", "damping", "wet-level", "dry-level", "width" and
// "freeze-mode", each 0 … 1. While disabled the sound passes untouched.
#include <media-io/audio-io.h>
#include <obs-module.h>

#include <memory>
#include <mutex>

#include "obs/plugins/freeverb.h"
#include "obs/plugins/plugin_registry.h"

namespace orvelle_sources {
namespace {

// Create allocates one for each filter instance and the destroy callback deletes it. The reverb is
// set before the first Update, so the callbacks can use it without a null check.
struct ReverbFilter {
  std::mutex lock;  // guards everything below between the UI and audio threads
  bool enabled = false;
  std::unique_ptr<Freeverb> reverb;
};

ReverbParams ParamsFromSettings(obs_data_t *settings) {
  ReverbParams params;
  params.room_size = obs_data_get_double(settings, "room-size");
  params.damping = obs_data_get_double(settings, "damping");
  params.wet_level = obs_data_get_double(settings, "wet-level");
  params.dry_level = obs_data_get_double(settings, "dry-level");
  params.width = obs_data_get_double(settings, "width");
  params.freeze = obs_data_get_double(settings, "freeze-mode");
  return params;
}

// Runs on settings changes and once from Create. The switch and the parameters change under one
// hold of the lock, so the audio thread sees either the old set or the new one, not a mix.
void Update(void *data, obs_data_t *settings) {
  auto *filter = static_cast<ReverbFilter *>(data);
  const bool enabled = obs_data_get_bool(settings, "enabled");
  std::lock_guard<std::mutex> hold(filter->lock);
  // Only the step from on to off mutes, not each update while off. FilterAudio stops calling
  // Process then, so sound still held in the reverb would otherwise wait there until the filter is
  // enabled again.
  if (!enabled && filter->enabled)
    filter->reverb->Mute();
  filter->enabled = enabled;
  filter->reverb->SetParams(ParamsFromSettings(settings));
}

void *Create(obs_data_t *settings, obs_source_t *) {
  auto *filter = new ReverbFilter;
  // The reverb must exist before Update, which dereferences it. The sample rate is read only here,
  // so the instance keeps it for life.
  filter->reverb = std::make_unique<Freeverb>(static_cast<int>(audio_output_get_sample_rate(obs_get_audio())));
  Update(filter, settings);
  return filter;
}

// Changes the samples in place and hands back the same block, so nothing is allocated on the audio
// thread.
obs_audio_data *FilterAudio(void *data, obs_audio_data *audio) {
  auto *filter = static_cast<ReverbFilter *>(data);
  auto **planes = reinterpret_cast<float **>(audio->data);
  if (!planes[0])
    return audio;
  // With one channel, or no second plane, both sides point at the first plane. Channels past the
  // second are left as they came.
  float *right = audio_output_get_channels(obs_get_audio()) > 1 && planes[1] ? planes[1] : planes[0];
  std::lock_guard<std::mutex> hold(filter->lock);
  if (filter->enabled)
    filter->reverb->Process(planes[0], right, audio->frames);
  return audio;
}

void GetDefaults(obs_data_t *settings) {
  // A default-constructed ReverbParams supplies the values, so the defaults stay in one place.
  const ReverbParams defaults;
  obs_data_set_default_bool(settings, "enabled", false);
  obs_data_set_default_double(settings, "room-size", defaults.room_size);
  obs_data_set_default_double(settings, "damping", defaults.damping);
  obs_data_set_default_double(settings, "wet-level", defaults.wet_level);
  obs_data_set_default_double(settings, "dry-level", defaults.dry_level);
  obs_data_set_default_double(settings, "width", defaults.width);
  obs_data_set_default_double(settings, "freeze-mode", defaults.freeze);
}

obs_properties_t *GetProperties(void *) {
  obs_properties_t *props = obs_properties_create();
  obs_properties_add_bool(props, "enabled", "Enabled");
  // The key strings must match those in ParamsFromSettings and GetDefaults, or a slider moves
  // without effect.
  obs_properties_add_float_slider(props, "room-size", "Room size", 0.0, 1.0, 0.01);
  obs_properties_add_float_slider(props, "damping", "Damping", 0.0, 1.0, 0.01);
  obs_properties_add_float_slider(props, "wet-level", "Wet level", 0.0, 1.0, 0.01);
  obs_properties_add_float_slider(props, "dry-level", "Dry level", 0.0, 1.0, 0.01);
  obs_properties_add_float_slider(props, "width", "Width", 0.0, 1.0, 0.01);
  obs_properties_add_float_slider(props, "freeze-mode", "Freeze", 0.0, 1.0, 0.01);
  return props;
}

}  // namespace

void RegisterReverbFilter() {
  static obs_source_info info = [] {
    obs_source_info i{};
    i.id = "reverb_filter";
    i.type = OBS_SOURCE_TYPE_FILTER;
    i.output_flags = OBS_SOURCE_AUDIO;
    i.get_name = [](void *) -> const char * { return "Reverb"; };
    i.create = Create;
    // Deleting the struct also frees the reverb through its unique_ptr.
    i.destroy = [](void *data) { delete static_cast<ReverbFilter *>(data); };
    i.update = Update;
    i.get_defaults = GetDefaults;
    i.get_properties = GetProperties;
    i.filter_audio = FilterAudio;
    return i;
  }();
  obs_register_source(&info);
}

}  // namespace orvelle_sources
