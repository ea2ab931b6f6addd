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

// A device name no sound server has.
constexpr char kNoDevice[] = "orvelle.capture-released";

// The PulseAudio capture frees its state right after it asks the server to
// drop its stream, while record data the server sent before it took that
// request still reaches the stream's read callback, which then reads the
// freed state: a capture going while another one still runs corrupted the
// heap now and then. Moved to a device that does not exist, the capture
// drops its stream through its own update, and that update's next step asks
// the server about the device on the same connection. The server answers in
// order, so by then the drop is done and the stream has no callback left;
// the capture stays stopped ("an error occurred while getting the source
// info" in the log) until it is destroyed.
void StopCaptureBeforeRelease(obs_source_t *child) {
  obs_data_t *settings = obs_data_create();
  obs_data_set_string(settings, "device_id", kNoDevice);
  obs_source_update(child, settings);
  obs_data_release(settings);
}

const WrapSpec kInputCapture{"wasapi_input_capture", "Audio Input Capture", "pulse_input_capture", true,
                             TranslateAudioCapture, AudioDefaults, AudioProperties, nullptr,
                             StopCaptureBeforeRelease};
const WrapSpec kOutputCapture{"wasapi_output_capture", "Audio Output Capture", "pulse_output_capture", true,
                              TranslateAudioCapture, AudioDefaults, AudioProperties, nullptr,
                              StopCaptureBeforeRelease};

}  // namespace

void RegisterAudioCaptureSources() {
  RegisterWrappedSource(&kInputCapture);
  RegisterWrappedSource(&kOutputCapture);
}

}  // namespace orvelle_sources
