#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_ENCODER_SETTINGS_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_ENCODER_SETTINGS_H_

#include <ctime>
#include <optional>
#include <string>

// The translation rules from the output preferences to encoder ids, encoder
// settings and recording file names. Pure functions; the output service
// applies their results to libobs.
namespace obs_proxy {

inline constexpr char kX264EncoderId[] = "obs_x264";

// "core.output.stream.video_encoder" to a libobs encoder id: "qsv", "nvenc"
// and "amd" name the hardware encoders, anything else x264.
std::string StreamingVideoEncoderId(const std::string& preference);

// "core.output.record.video_encoder" to a libobs encoder id, for a recording
// with its own encoders: "x264" and "x264_lowcpu" are x264.
std::string RecordingVideoEncoderId(const std::string& preference);

// "core.output.stream.video_quality_mode" outside 1 (speed) to 3 (quality)
// counts as 2 (balanced).
int NormalizeQualityMode(int mode);

// The speed/quality option an encoder takes for a quality mode, and the name
// it gives its variable-rate control.
struct BalanceOption {
  std::string key;
  std::string value;
  std::string variable_rate_name;
};
std::optional<BalanceOption> BalanceOptionFor(const std::string& encoder_id, int quality_mode);

// "rate_control" for "core.video.bit_rate_control": "CBR" exactly keeps
// constant bitrate, anything else the encoder's variable-rate name.
std::string RateControlFor(const std::string& bit_rate_control, const std::string& variable_rate_name);

// The constant rate factor of a recording with its own encoder: 16, minus 2
// for low-CPU x264, minus up to 10 more for canvases smaller than a 2000
// pixel diagonal.
int RecordingCrf(int output_cx, int output_cy, bool low_cpu);

// "%d%02d%02d-%02d%02d%02d%d" of the local time, then "." and |extension|.
std::string RecordingFileName(const std::tm& local_time, int milliseconds, const std::string& extension);

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_ENCODER_SETTINGS_H_
