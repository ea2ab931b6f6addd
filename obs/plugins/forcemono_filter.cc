// "forcemono_filter": sends one side, or the mix of both sides, of a stereo
// source to every channel. "mode" is "forcemono_leftonly",
// "forcemono_rightonly" or "forcemono_mix"; any other mode leaves the sound
// untouched.
#include <media-io/audio-io.h>
#include <obs-module.h>

#include <atomic>
#include <cstring>
#include <string_view>

#include "obs/plugins/plugin_registry.h"

namespace orvelle_sources {
namespace {

enum class MonoMode { kNoTouch, kLeftOnly, kRightOnly, kMix };

// One per filter instance, made by Create and deleted by the destroy callback. The mode is atomic
// because settings may change on one thread while audio is filtered on another.
struct ForceMonoFilter {
  std::atomic<MonoMode> mode{MonoMode::kNoTouch};
};

// "forcemono_notouch" has no branch of its own: it reaches kNoTouch the same way as an empty or
// unknown text.
MonoMode ModeFromString(std::string_view mode) {
  if (mode == "forcemono_leftonly")
    return MonoMode::kLeftOnly;
  if (mode == "forcemono_rightonly")
    return MonoMode::kRightOnly;
  if (mode == "forcemono_mix")
    return MonoMode::kMix;
  return MonoMode::kNoTouch;
}

void Update(void *data, obs_data_t *settings) {
  static_cast<ForceMonoFilter *>(data)->mode = ModeFromString(obs_data_get_string(settings, "mode"));
}

void *Create(obs_data_t *settings, obs_source_t *) {
  auto *filter = new ForceMonoFilter;
  // Applies the saved settings at once, so the first audio block already uses the chosen mode.
  Update(filter, settings);
  return filter;
}

// Rewrites the block in place and returns the same pointer, so nothing is allocated per block.
// Output with fewer than two channels, or a block without both of the first two planes, passes
// through unchanged.
obs_audio_data *FilterAudio(void *data, obs_audio_data *audio) {
  auto *filter = static_cast<ForceMonoFilter *>(data);
  const size_t channels = audio_output_get_channels(obs_get_audio());
  if (channels < 2)
    return audio;
  // OBS hands filters planar 32-bit float audio behind byte pointers, one plane per channel.
  auto **planes = reinterpret_cast<float **>(audio->data);
  if (!planes[0] || !planes[1])
    return audio;
  const size_t bytes = audio->frames * sizeof(float);
  // The mode is loaded once, so a settings change in the middle of a block takes effect from the
  // next one.
  switch (filter->mode.load()) {
    case MonoMode::kNoTouch:
      return audio;
    case MonoMode::kLeftOnly:
      std::memcpy(planes[1], planes[0], bytes);
      break;
    case MonoMode::kRightOnly:
      std::memcpy(planes[0], planes[1], bytes);
      break;
    case MonoMode::kMix:
      // The average is computed before either plane is written, so both get the same value: 0.8
      // and 0.2 become 0.5. Halving keeps two full-scale sides within full scale.
      for (uint32_t i = 0; i < audio->frames; ++i)
        planes[0][i] = planes[1][i] = (planes[0][i] + planes[1][i]) * 0.5f;
      break;
  }
  return audio;
}

obs_properties_t *GetProperties(void *) {
  obs_properties_t *props = obs_properties_create();
  obs_property_t *mode = obs_properties_add_list(props, "mode", "Mode", OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_STRING);
  // The stored values must match the strings in ModeFromString; the labels can change freely.
  obs_property_list_add_string(mode, "Unchanged", "forcemono_notouch");
  obs_property_list_add_string(mode, "Left only", "forcemono_leftonly");
  obs_property_list_add_string(mode, "Right only", "forcemono_rightonly");
  obs_property_list_add_string(mode, "Mix", "forcemono_mix");
  return props;
}

}  // namespace

void RegisterForceMonoFilter() {
  static obs_source_info info = [] {
    obs_source_info i{};
    i.id = "forcemono_filter";
    i.type = OBS_SOURCE_TYPE_FILTER;
    i.output_flags = OBS_SOURCE_AUDIO;
    i.get_name = [](void *) -> const char * { return "Mono"; };
    i.create = Create;
    i.destroy = [](void *data) { delete static_cast<ForceMonoFilter *>(data); };
    i.update = Update;
    i.get_defaults = [](obs_data_t *settings) { obs_data_set_default_string(settings, "mode", "forcemono_notouch"); };
    i.get_properties = GetProperties;
    i.filter_audio = FilterAudio;
    return i;
  }();
  obs_register_source(&info);
}

}  // namespace orvelle_sources
