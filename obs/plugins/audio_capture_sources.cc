// Microphone and desktop-audio capture under the ids and keys of our scene
// collections, over PulseAudio capture. "device_id" keeps its meaning:
// "default" or a device id of the sound server.
#include <obs-module.h>

#include "obs/plugins/plugin_registry.h"
#include "obs/plugins/settings_translation.h"
#include "obs/plugins/wrapped_source.h"

namespace orvelle_sources {
namespace {

obs_properties_t *AudioProperties(obs_properties_t *child) {
  obs_properties_t *props = obs_properties_create();
  CopyListProperty(props, "device_id", "Device", child, "device_id");
  return props;
}

void AudioDefaults(obs_data_t *settings) {
  obs_data_set_default_string(settings, "device_id", "default");
}

const WrapSpec kInputCapture{"wasapi_input_capture", "Audio Input Capture", "pulse_input_capture", true,
                             TranslateAudioCapture, AudioDefaults, AudioProperties};
const WrapSpec kOutputCapture{"wasapi_output_capture", "Audio Output Capture", "pulse_output_capture", true,
                              TranslateAudioCapture, AudioDefaults, AudioProperties};

}  // namespace

void RegisterAudioCaptureSources() {
  RegisterWrappedSource(&kInputCapture);
  RegisterWrappedSource(&kOutputCapture);
}

}  // namespace orvelle_sources
