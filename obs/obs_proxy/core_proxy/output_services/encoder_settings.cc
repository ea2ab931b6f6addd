/*
 * Translates output preferences into encoder ids, option names and values, a recording quality and
 * a file name. The functions keep no state. The id chosen by the first two is the key that
 * BalanceOptionFor looks up, and its variable-rate name is what RateControlFor falls back to.
 */
#include "obs/obs_proxy/core_proxy/output_services/encoder_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace obs_proxy {

std::string StreamingVideoEncoderId(const std::string& preference) {
  if (preference == "qsv")
    return "obs_qsv11";
  if (preference == "nvenc")
    return "ffmpeg_nvenc";
  if (preference == "amd")
    return "amd_amf_h264";
  return kX264EncoderId;
}

std::string RecordingVideoEncoderId(const std::string& preference) {
  // No branch for "amd" here: that preference records with x264, although it streams with
  // amd_amf_h264.
  if (preference == "qsv")
    return "obs_qsv11";
  if (preference == "nvenc")
    return "ffmpeg_nvenc";
  return kX264EncoderId;
}

int NormalizeQualityMode(int mode) {
  return mode >= 1 && mode <= 3 ? mode : 2;
}

std::optional<BalanceOption> BalanceOptionFor(const std::string& encoder_id, int quality_mode) {
  struct Row {
    const char* encoder_id;
    const char* key;
    const char* values[3];
    const char* variable_rate_name;
  };
  static const Row kRows[] = {
      {"obs_x264", "preset", {"ultrafast", "veryfast", "fast"}, "ABR"},
      {"ffmpeg_nvenc", "preset", {"hp", "default", "hq"}, "vbr"},
      {"obs_qsv11", "target_usage", {"speed", "balanced", "quality"}, "AVBR"},
      {"amd_amf_h264", "preset", {"speed", "balanced", "quality"}, "VBR"},
  };
  // Brought into 1 to 3 first, so that mode - 1 stays inside the three values: 0 and 7 both become
  // 2 and pick index 1.
  int mode = NormalizeQualityMode(quality_mode);
  for (const Row& row : kRows) {
    if (encoder_id == row.encoder_id)
      return BalanceOption{row.key, row.values[mode - 1], row.variable_rate_name};
  }
  return std::nullopt;
}

std::string RateControlFor(const std::string& bit_rate_control, const std::string& variable_rate_name) {
  return bit_rate_control == "CBR" ? "CBR" : variable_rate_name;
}

int RecordingCrf(int output_cx, int output_cy, bool low_cpu) {
  int crf = 16;
  if (low_cpu)
    crf -= 2;
  double diagonal = std::sqrt(static_cast<double>(output_cx) * output_cx + static_cast<double>(output_cy) * output_cy);
  // The cast drops the fraction: 1280x720 has a diagonal of about 1468.6, (1 - 0.734) * 10 is
  // 2.66, so 2 comes off and 16 becomes 14. The min keeps larger canvases from raising the value
  // above its start.
  crf -= static_cast<int>((1.0 - std::min(2000.0, diagonal) / 2000.0) * 10.0);
  return crf;
}

std::string RecordingFileName(const std::tm& local_time, int milliseconds, const std::string& extension) {
  char name[64];
  // The milliseconds are not padded: 7 ms after 07:08:09 ends the name in "0708097".
  snprintf(name, sizeof(name), "%d%02d%02d-%02d%02d%02d%d", local_time.tm_year + 1900, local_time.tm_mon + 1,
           local_time.tm_mday, local_time.tm_hour, local_time.tm_min, local_time.tm_sec, milliseconds);
  return std::string(name) + "." + extension;
}

}  // namespace obs_proxy
