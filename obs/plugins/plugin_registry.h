// Registration entry points of every type this module provides. Each is
// defined beside its type and called once from obs_module_load.
#ifndef OBS_PLUGINS_PLUGIN_REGISTRY_H_
#define OBS_PLUGINS_PLUGIN_REGISTRY_H_

namespace orvelle_sources {

void RegisterRtmpCustomService();
void RegisterCaptureSources();       // monitor, window, game, camera
// The picture of one window, the window and game captures' private child.
void RegisterWindowPixmapCapture();
inline constexpr char kWindowPixmapCaptureId[] = "orvelle_window_pixmap";
void RegisterAudioCaptureSources();  // the two device captures
void RegisterTextGdiplusSource();
void RegisterForceMonoFilter();
void RegisterReverbFilter();
void RegisterBeautyFilter();
void RegisterMeshModelFilter();
void RegisterBrowserSource();
void RegisterReceiverSource();
void RegisterQpMeterOutput();

}  // namespace orvelle_sources

#endif  // OBS_PLUGINS_PLUGIN_REGISTRY_H_
