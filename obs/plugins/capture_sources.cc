// Screen, window, game and camera capture under the ids and keys of our
// scene collections, over X11 shared-memory capture of the screen, our
// capture of one window's own picture, and Video4Linux. In a Wayland
// session the screen, window and game captures stand on the desktop
// portal's screen casts instead (linux-pipewire), under the same ids and
// keys, so a collection loads in both.
#include <obs-module.h>

#include <string>

#include "obs/plugins/client_windows.h"
#include "obs/plugins/plugin_registry.h"
#include "obs/plugins/settings_translation.h"
#include "obs/plugins/test_cameras.h"
#include "obs/plugins/v4l2_device_controls.h"
#include "obs/plugins/wayland_session.h"
#include "obs/plugins/wrapped_source.h"

namespace orvelle_sources {
namespace {

// The desktop portal's screen casts of a whole screen and of one window.
constexpr char kPortalScreenCastId[] = "pipewire-desktop-capture-source";
constexpr char kPortalWindowCastId[] = "pipewire-window-capture-source";

obs_properties_t *MonitorProperties(obs_properties_t *child) {
  obs_properties_t *props = obs_properties_create();
  CopyListProperty(props, "monitor", "Monitor", child, "screen");
  obs_properties_add_bool(props, "capture_cursor", "Capture cursor");
  return props;
}

// The display's program windows, valued by our window key.
obs_property_t *AddWindowList(obs_properties_t *props) {
  obs_property_t *list =
      obs_properties_add_list(props, "window", "Window", OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_STRING);
  for (const ClientWindow &window : ListClientWindows().windows)
    obs_property_list_add_string(list, WindowListName(window).c_str(), FormatWindowKey(window).c_str());
  return list;
}

obs_properties_t *WindowProperties(obs_properties_t *) {
  obs_properties_t *props = obs_properties_create();
  AddWindowList(props);
  obs_properties_add_bool(props, "cursor", "Capture cursor");
  obs_properties_add_bool(props, "compatibility", "Multi-adapter compatibility");
  obs_properties_add_bool(props, "capture_from_whole_screen", "Capture from the whole screen");
  return props;
}

obs_properties_t *GameProperties(obs_properties_t *) {
  obs_properties_t *props = obs_properties_create();
  obs_property_t *window = AddWindowList(props);
  // The first entry stands for "no window chosen", as the game list expects.
  obs_property_list_insert_string(window, 0, "", "");
  obs_properties_add_bool(props, "capture_cursor", "Capture cursor");
  obs_properties_add_bool(props, "capture_any_fullscreen", "Capture any full-screen application");
  return props;
}

// The portal's own chooser picks the screen or window as the capture
// starts, so the lists stay empty. "portal" marks such a capture for the
// property page; "portal_unavailable" says that the engine has no portal
// capture of this kind (no desktop portal with screen casts answered on the
// session bus as the engine started), so nothing can be captured, and
// "portal_screens_only" that a window capture has none where the portal
// shares whole screens alone. A start that failed adds "portal_failed"
// (the wrapper's own).
void AddPortalMarks(obs_properties_t *props, obs_properties_t *child, bool window) {
  obs_properties_add_text(props, "portal", "Chosen in the desktop portal's own window", OBS_TEXT_INFO);
  if (child)
    return;
  if (window && obs_source_get_display_name(kPortalScreenCastId))
    obs_properties_add_text(props, "portal_screens_only", "The desktop portal shares whole screens only", OBS_TEXT_INFO);
  else
    obs_properties_add_text(props, "portal_unavailable", "No desktop portal with screen casts", OBS_TEXT_INFO);
}

obs_properties_t *PortalMonitorProperties(obs_properties_t *child) {
  obs_properties_t *props = obs_properties_create();
  obs_properties_add_list(props, "monitor", "Monitor", OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_INT);
  obs_properties_add_bool(props, "capture_cursor", "Capture cursor");
  AddPortalMarks(props, child, false);
  return props;
}

// |blank_first| puts the game list's "no window chosen" entry first.
obs_properties_t *PortalWindowProperties(obs_properties_t *child, const char *cursor_key, bool blank_first) {
  obs_properties_t *props = obs_properties_create();
  obs_property_t *window =
      obs_properties_add_list(props, "window", "Window", OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_STRING);
  if (blank_first)
    obs_property_list_add_string(window, "", "");
  obs_properties_add_bool(props, cursor_key, "Capture cursor");
  AddPortalMarks(props, child, true);
  return props;
}

obs_properties_t *PortalWindowCaptureProperties(obs_properties_t *child) {
  return PortalWindowProperties(child, "cursor", false);
}

obs_properties_t *PortalGameProperties(obs_properties_t *child) {
  return PortalWindowProperties(child, "capture_cursor", true);
}

// The camera's resolution list holds "WxH" texts; ours are strings while the
// Video4Linux list packs each size into an integer.
void AddResolutionList(obs_properties_t *props, obs_properties_t *child) {
  obs_property_t *list =
      obs_properties_add_list(props, "resolution", "Resolution", OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_STRING);
  obs_property_t *source = child ? obs_properties_get(child, "resolution") : nullptr;
  if (!source)
    return;
  const size_t count = obs_property_list_item_count(source);
  for (size_t i = 0; i < count; ++i) {
    const int64_t packed = obs_property_list_item_int(source, i);
    if (packed < 0)
      continue;
    const std::string text = std::to_string(packed >> 16) + "x" + std::to_string(packed & 0xffff);
    obs_property_list_add_string(list, text.c_str(), text.c_str());
  }
}

obs_properties_t *CameraProperties(obs_properties_t *child) {
  obs_properties_t *props = obs_properties_create();
  obs_property_t *devices = CopyListProperty(props, "video_device_id", "Device", child, "device_id");
  AddResolutionList(props, child);
  if (TestCamerasOffered())
    AddTestCameras(devices, obs_properties_get(props, "resolution"));
  obs_property_t *audio_mode = obs_properties_add_list(props, "audio_output_mode", "Audio output mode",
                                                       OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_INT);
  obs_property_list_add_int(audio_mode, "Capture audio only", 0);
  return props;
}

// The controls of the device the camera shows: a test camera's own, or
// those Video4Linux lists for the device it opened.
void CameraInstanceProperties(obs_properties_t *props, obs_properties_t *child_props, obs_source_t *child,
                              obs_data_t *settings) {
  obs_data_t *defaults = obs_data_create();
  const char *device = obs_data_get_string(settings, "video_device_id");
  obs_properties_t *controls = nullptr;
  if (IsTestCamera(device)) {
    controls = TestCameraControls(device, defaults);
  } else if (child) {
    obs_data_t *child_settings = obs_source_get_settings(child);
    controls = CopyV4l2Controls(child_props, child_settings, defaults);
    obs_data_release(child_settings);
  }
  AddDeviceControls(props, controls, defaults);
  obs_data_release(defaults);
}

void CaptureCursorDefaults(obs_data_t *settings) {
  obs_data_set_default_bool(settings, "capture_cursor", true);
}

void WindowDefaults(obs_data_t *settings) {
  obs_data_set_default_bool(settings, "cursor", true);
}

std::atomic<bool> g_camera_frames_hidden{false};

const WrapSpec kMonitorCapture{"monitor_capture", "Display Capture", "xshm_input", false,
                               TranslateMonitorCapture, CaptureCursorDefaults, MonitorProperties};
const WrapSpec kWindowCapture{"window_capture", "Window Capture", kWindowPixmapCaptureId, false,
                              TranslateWindowCapture, WindowDefaults, WindowProperties};
const WrapSpec kGameCapture{"game_capture", "Game Capture", kWindowPixmapCaptureId, false,
                            TranslateGameCapture, CaptureCursorDefaults, GameProperties};
// The engine's names of the portal's kinds of cast, as its log lines give them.
constexpr char kScreenCastKind[] = "Desktop capture";
constexpr char kWindowCastKind[] = "Window capture";

WrapSpec WithPortalCast(WrapSpec spec, const char *kind) {
  spec.portal_cast_kind = kind;
  return spec;
}

const WrapSpec kPortalMonitorCapture =
    WithPortalCast({"monitor_capture", "Display Capture", kPortalScreenCastId, false, TranslatePortalCapture,
                    CaptureCursorDefaults, PortalMonitorProperties},
                   kScreenCastKind);
const WrapSpec kPortalWindowCapture =
    WithPortalCast({"window_capture", "Window Capture", kPortalWindowCastId, false, TranslatePortalCapture,
                    WindowDefaults, PortalWindowCaptureProperties},
                   kWindowCastKind);
const WrapSpec kPortalGameCapture =
    WithPortalCast({"game_capture", "Game Capture", kPortalWindowCastId, false, TranslatePortalCapture,
                    CaptureCursorDefaults, PortalGameProperties},
                   kWindowCastKind);
const WrapSpec kVideoCaptureDevice{"dshow_input",
                                   "Video Capture Device",
                                   "v4l2_input",
                                   false,
                                   TranslateVideoCaptureDevice,
                                   nullptr,
                                   CameraProperties,
                                   &g_camera_frames_hidden,
                                   nullptr,
                                   TestCameraPicture,
                                   CameraInstanceProperties,
                                   ApplyV4l2Controls};

}  // namespace

void RegisterCaptureSources() {
  const bool portal = InWaylandSession();
  RegisterWrappedSource(portal ? &kPortalMonitorCapture : &kMonitorCapture);
  RegisterWrappedSource(portal ? &kPortalWindowCapture : &kWindowCapture);
  RegisterWrappedSource(portal ? &kPortalGameCapture : &kGameCapture);
  RegisterWrappedSource(&kVideoCaptureDevice);
}

}  // namespace orvelle_sources

// Hides (non-zero) or shows every camera's picture; the engine layer finds
// this export by name.
extern "C" __attribute__((visibility("default"))) void SetObsCameraFrameHideStatus(int32_t hidden) {
  orvelle_sources::g_camera_frames_hidden = hidden != 0;
}
