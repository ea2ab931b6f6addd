// Stands on Xlib for the display libobs renders through, and on GIO to ask
// whether a session bus answers before the portal's module is loaded.
#include "obs/obs_proxy/core_proxy/core/engine_platform.h"

#include <X11/Xlib.h>
#include <gio/gio.h>
#include <limits.h>
#include <obs-nix-platform.h>
#include <obs.h>
#include <unistd.h>

#include <cstdlib>

#include "obs/plugins/wayland_session.h"

namespace obs_proxy {
namespace {

Display *g_display = nullptr;

std::string ExecutableDirectory() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0)
    return ".";
  std::string exe(path, static_cast<size_t>(length));
  return exe.substr(0, exe.rfind('/'));
}

bool LoadModule(const std::string &binary, const std::string &data) {
  obs_module_t *module = nullptr;
  const int result = obs_open_module(&module, binary.c_str(), data.c_str());
  if (result != MODULE_SUCCESS) {
    blog(LOG_WARNING, "Failed to open module %s (%d)", binary.c_str(), result);
    return false;
  }
  if (!obs_init_module(module)) {
    blog(LOG_WARNING, "Failed to initialize module %s", binary.c_str());
    return false;
  }
  return true;
}

// The portal's screen casts are reached over the session bus. Without one
// the portal's module has nothing to talk to, and loading it only fills the
// terminal with GIO's complaints about the missing connection.
bool SessionBusAnswers() {
  GError *error = nullptr;
  GDBusConnection *connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!connection) {
    blog(LOG_WARNING, "No session bus (%s): %s is not loaded, so no portal capture can start", error->message,
         kPortalCaptureModule);
    g_error_free(error);
    return false;
  }
  g_object_unref(connection);
  return true;
}

}  // namespace

const char *const kAllowedSystemModules[10] = {
    "image-source",    "obs-ffmpeg",     "obs-x264",      "obs-outputs",      "obs-filters",
    "obs-transitions", "text-freetype2", "linux-capture", "linux-pulseaudio", "linux-v4l2",
};

const char kPortalCaptureModule[] = "linux-pipewire";

const char kOwnModuleName[] = "orvelle-sources";
const char kColiveModuleFileName[] = "pairlink";

std::string SystemModuleDirectory() {
  return ORVELLE_OBS_SYSTEM_PLUGIN_DIR;
}

std::string OwnModuleDirectory() {
  if (const char *dir = std::getenv("ORVELLE_OBS_PLUGIN_DIR"); dir && *dir)
    return dir;
  return ExecutableDirectory() + "/obs-plugins";
}

bool ConnectEnginePlatform() {
  if (!g_display)
    g_display = XOpenDisplay(nullptr);
  if (!g_display)
    return false;
  obs_set_nix_platform(OBS_NIX_PLATFORM_X11_EGL);
  obs_set_nix_platform_display(g_display);
  return true;
}

void DisconnectEnginePlatform() {
  if (g_display)
    XCloseDisplay(g_display);
  g_display = nullptr;
}

void ShutdownEngine() {
  if (!obs_initialized())
    return;
  for (uint32_t channel = 0; channel < MAX_CHANNELS; ++channel)
    obs_set_output_source(channel, nullptr);
  obs_shutdown();
  DisconnectEnginePlatform();
}

std::vector<std::string> LoadEngineModules(bool with_colive_module) {
  std::vector<std::string> failed;
  for (const char *name : kAllowedSystemModules) {
    if (!LoadModule(std::string(ORVELLE_OBS_SYSTEM_PLUGIN_DIR "/") + name + ".so",
                    std::string(ORVELLE_OBS_SYSTEM_DATA_DIR "/") + name))
      failed.push_back(name);
  }
  // Before our module, which wraps the portal's sources when they are there.
  if (orvelle_sources::InWaylandSession() && SessionBusAnswers() &&
      !LoadModule(std::string(ORVELLE_OBS_SYSTEM_PLUGIN_DIR "/") + kPortalCaptureModule + ".so",
                  std::string(ORVELLE_OBS_SYSTEM_DATA_DIR "/") + kPortalCaptureModule))
    failed.push_back(kPortalCaptureModule);
  const std::string own_dir = OwnModuleDirectory();
  if (!LoadModule(own_dir + "/" + kOwnModuleName + ".so", own_dir))
    failed.push_back(kOwnModuleName);
  if (with_colive_module && !LoadModule(own_dir + "/" + kColiveModuleFileName + ".so", own_dir))
    failed.push_back(kColiveModuleFileName);
  obs_post_load_modules();
  return failed;
}

}  // namespace obs_proxy
