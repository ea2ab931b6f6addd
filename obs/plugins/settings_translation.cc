/*
 * Copies values key by key from one obs_data object into another, so that settings stored under
 * one source's names can drive a different source. TranslateVideoCaptureDevice is the one
 * translation that also parses: it turns a "WxH" text into a single packed integer. No function
 * keeps state, and keys a function does not name stay untouched in the target.
 */
#include "obs/plugins/settings_translation.h"

#include <charconv>
#include <string>

namespace orvelle_sources {
namespace {

// Reads a slice without needing a terminating null. Overflow comes back as an error, and the end
// check rejects text that is only partly a number, such as "12a0".
std::optional<int> ParsePositive(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0)
    return std::nullopt;
  return value;
}

void TranslateWindowPicture(obs_data_t *from, obs_data_t *to, const char *cursor_key) {
  obs_data_set_string(to, "window", obs_data_get_string(from, "window"));
  obs_data_set_bool(to, "show_cursor", obs_data_get_bool(from, cursor_key));
}

}  // namespace

std::optional<Resolution> ParseResolution(std::string_view text) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos)
    return std::nullopt;
  auto width = ParsePositive(text.substr(0, x));
  auto height = ParsePositive(text.substr(x + 1));
  // Each side has to fit the 16 bits PackV4l2Resolution gives it, so 65535 passes and 70000 does
  // not.
  if (!width || !height || *width > 0xffff || *height > 0xffff)
    return std::nullopt;
  return Resolution{*width, *height};
}

int64_t PackV4l2Resolution(const Resolution &resolution) {
  // Widened before the shift because a width from 32768 up would overflow a 32-bit int. 1280x720
  // gives 1280 * 65536 + 720 = 83886800.
  return (static_cast<int64_t>(resolution.width) << 16) | (resolution.height & 0xffff);
}

void TranslateMonitorCapture(obs_data_t *from, obs_data_t *to) {
  obs_data_set_int(to, "screen", obs_data_get_int(from, "monitor"));
  obs_data_set_bool(to, "show_cursor", obs_data_get_bool(from, "capture_cursor"));
}

void TranslateWindowCapture(obs_data_t *from, obs_data_t *to) {
  TranslateWindowPicture(from, to, "cursor");
}

void TranslateGameCapture(obs_data_t *from, obs_data_t *to) {
  TranslateWindowPicture(from, to, "capture_cursor");
}

// The window capture keeps its cursor under "cursor", the others under
// "capture_cursor"; a source has only one of them.
void TranslatePortalCapture(obs_data_t *from, obs_data_t *to) {
  obs_data_set_bool(to, "ShowCursor", obs_data_get_bool(from, "capture_cursor") || obs_data_get_bool(from, "cursor"));
}

void TranslateVideoCaptureDevice(obs_data_t *from, obs_data_t *to) {
  obs_data_set_string(to, "device_id", obs_data_get_string(from, "video_device_id"));
  // Unless res_type is 1 and the text parses, "resolution" is not written at all, which differs
  // from writing 0.
  if (obs_data_get_int(from, "res_type") != 1)
    return;
  if (auto resolution = ParseResolution(obs_data_get_string(from, "resolution")))
    obs_data_set_int(to, "resolution", PackV4l2Resolution(*resolution));
}

void TranslateAudioCapture(obs_data_t *from, obs_data_t *to) {
  const char *device = obs_data_get_string(from, "device_id");
  // libobs returns an empty string for a missing key, so testing the first character covers both a
  // missing and an empty device.
  obs_data_set_string(to, "device_id", *device ? device : "default");
}

}  // namespace orvelle_sources
