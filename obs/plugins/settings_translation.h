// Translation of the settings our scene collections store for a source kind
// into the settings of the Linux source that does the work. Functions over
// obs_data: they need no running engine.
#ifndef OBS_PLUGINS_SETTINGS_TRANSLATION_H_
#define OBS_PLUGINS_SETTINGS_TRANSLATION_H_

#include <obs-data.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvelle_sources {

struct Resolution {
  int width = 0;
  int height = 0;
};

// "1280x720" → {1280, 720}; anything else (missing part, junk, zero) → none.
std::optional<Resolution> ParseResolution(std::string_view text);

// The Video4Linux source packs a resolution as width << 16 | height.
int64_t PackV4l2Resolution(const Resolution &resolution);

// Each writes the child's settings into |to| from our settings in |from|.
// The window and game captures hand the stored window and their cursor
// choice on to the capture of that window's own picture
// (window_pixmap_capture.cc); each kind stores the choice under its own key.
void TranslateMonitorCapture(obs_data_t *from, obs_data_t *to);   // → xshm_input
void TranslateWindowCapture(obs_data_t *from, obs_data_t *to);    // → orvelle_window_pixmap
void TranslateGameCapture(obs_data_t *from, obs_data_t *to);      // → orvelle_window_pixmap
// Screen, window and game capture in a Wayland session → the portal's
// screen casts, which take the cursor choice alone.
void TranslatePortalCapture(obs_data_t *from, obs_data_t *to);
void TranslateVideoCaptureDevice(obs_data_t *from, obs_data_t *to);  // → v4l2_input
void TranslateAudioCapture(obs_data_t *from, obs_data_t *to);     // → pulse_*_capture

}  // namespace orvelle_sources

#endif  // OBS_PLUGINS_SETTINGS_TRANSLATION_H_
