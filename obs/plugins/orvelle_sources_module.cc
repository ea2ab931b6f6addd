/*
 * Registers the plugin's sources, filters, service and output with OBS when the module loads. The
 * engine-unloading state is switched off before the first registration and switched on again when
 * OBS unloads the module.
 */
#include <obs-module.h>

#include "obs/plugins/plugin_registry.h"
#include "obs/plugins/wrapped_source.h"

OBS_DECLARE_MODULE()

MODULE_EXPORT const char *obs_module_name(void) {
  return "orvelle-sources";
}

MODULE_EXPORT const char *obs_module_description(void) {
  return "Capture sources, audio and video filters, the custom RTMP service and the stream's QP meter of Orvelle";
}

bool obs_module_load(void) {
  orvelle_sources::SetEngineUnloading(false);
  orvelle_sources::RegisterRtmpCustomService();
  orvelle_sources::RegisterWindowPixmapCapture();
  orvelle_sources::RegisterCaptureSources();
  orvelle_sources::RegisterAudioCaptureSources();
  orvelle_sources::RegisterTextGdiplusSource();
  orvelle_sources::RegisterForceMonoFilter();
  orvelle_sources::RegisterReverbFilter();
  orvelle_sources::RegisterBeautyFilter();
  orvelle_sources::RegisterMeshModelFilter();
  orvelle_sources::RegisterBrowserSource();
  orvelle_sources::RegisterReceiverSource();
  orvelle_sources::RegisterQpMeterOutput();
  // Load reports success in every case, since no registration result is looked at here.
  return true;
}

MODULE_EXPORT void obs_module_unload(void) {
  orvelle_sources::SetEngineUnloading(true);
}
