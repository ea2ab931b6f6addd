// What libobs needs from this platform before and around its start: the X
// display it renders through, and the allow-list of plug-in modules we load.
// libobs types only; no kit, so test fixtures can start an engine with it.
#ifndef OBS_OBS_PROXY_CORE_PROXY_CORE_ENGINE_PLATFORM_H_
#define OBS_OBS_PROXY_CORE_PROXY_CORE_ENGINE_PLATFORM_H_

#include <string>
#include <vector>

namespace obs_proxy {

// The system's plug-in modules we load. Never "rtmp-services": it fetches
// service lists from the network as it loads; our module registers the
// "rtmp_custom" service in its place.
extern const char *const kAllowedSystemModules[10];

// The system's module of the desktop portal's screen casts, loaded in a
// Wayland session only (obs/plugins/wayland_session.h). It registers its
// sources only where a portal with screen casts answers on the session bus.
extern const char kPortalCaptureModule[];

// The file name of our own module, found in OwnModuleDirectory().
extern const char kOwnModuleName[];
// The co-streaming engine module, beside ours.
extern const char kColiveModuleFileName[];

// Where the system's plug-in modules (and the ffmpeg muxer helper) live.
std::string SystemModuleDirectory();

// $ORVELLE_OBS_PLUGIN_DIR when set, else "obs-plugins" beside the running
// executable (where the build puts our module).
std::string OwnModuleDirectory();

// Opens the X display and hands it to libobs (X11 over EGL). Must run before
// obs_startup. False when no display can be opened.
bool ConnectEnginePlatform();

// Closes the display after obs_shutdown.
void DisconnectEnginePlatform();

// Stops libobs and closes its display. The process's exit must not run
// while the engine's threads still render and mix: static destructors and
// the toolkit's display would go away beneath them. Call once the core
// proxy (and with it every output and scene) is gone.
void ShutdownEngine();

// Loads the allow-list, in a Wayland session the portal's module, our module and (unless told not to) the co-streaming
// module, then finishes module loading. Returns the names of the modules
// that failed to load (each is also logged).
std::vector<std::string> LoadEngineModules(bool with_colive_module = true);

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_CORE_ENGINE_PLATFORM_H_
