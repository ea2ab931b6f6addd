/*
 * Translates engine preferences into the video and audio settings libobs starts with, and into
 * bitrates in kbps. Names that match nothing select a default without a log line, while sizes,
 * sample rate and bitrates pass through IntegerInRangeOr, which logs and substitutes. Frame rates
 * follow their own path, where the type preference decides which other keys are read.
 * GetCanvasSize goes the other way and asks the running engine instead of the preferences.
 */
#include "obs/obs_proxy/utils/video_setup.h"

#include <strings.h>

#include <string>

#include "base/logging.h"
#include "obs/obs_proxy/public/proxy/engine_preferences.h"
#include "obs/obs_proxy/public/proxy/frame_rates.h"

namespace obs_proxy {
namespace {

// Linux has one renderer; "direct3d 11" settings from Windows profiles
// therefore select OpenGL too.
constexpr char kGraphicsModule[] = "libobs-opengl";

bool EqualsIgnoringAsciiCase(const std::string &a, const char *b) {
  return strcasecmp(a.c_str(), b) == 0;
}

// Any other name gives RGBA, so a misspelt format changes the output format instead of failing.
video_format FormatFromName(const std::string &name) {
  if (EqualsIgnoringAsciiCase(name, "i420"))
    return VIDEO_FORMAT_I420;
  if (EqualsIgnoringAsciiCase(name, "i444"))
    return VIDEO_FORMAT_I444;
  if (EqualsIgnoringAsciiCase(name, "nv12"))
    return VIDEO_FORMAT_NV12;
  return VIDEO_FORMAT_RGBA;
}

obs_scale_type ScaleTypeFromName(const std::string &name) {
  if (EqualsIgnoringAsciiCase(name, "bicubic"))
    return OBS_SCALE_BICUBIC;
  if (EqualsIgnoringAsciiCase(name, "lanczos"))
    return OBS_SCALE_LANCZOS;
  return OBS_SCALE_BICUBIC;
}

// Compares text, not numbers: "30.0" never equals a whole rate's "30" and ends at the fallback.
// The two fractional rates are returned as exact ratios, since 30000/1001 is only approximately
// 29.97.
FrameRate CommonFrameRate(const std::string &text) {
  for (int fps : kWholeCommonFrameRates) {
    if (text == std::to_string(fps))
      return {static_cast<uint32_t>(fps), 1};
  }
  if (text == "29.97")
    return {30000, 1001};
  if (text == "59.94")
    return {60000, 1001};
  return {static_cast<uint32_t>(kFallbackFrameRate), 1};
}

// The registered defaults, which an out-of-range value falls back to: a
// hand-edited or damaged profile must not make every start fail, nor hand
// an encoder a bitrate it cannot make a stream of.
constexpr int kDefaultOutputWidth = 1280;
constexpr int kDefaultOutputHeight = 720;
constexpr int kDefaultSampleRate = 44100;
constexpr int kDefaultVideoBitrateKbps = 1500;
constexpr int kDefaultAudioBitrateKbps = 128;
// What the engine can make a canvas of.
constexpr int kMinOutputSize = 32;
constexpr int kMaxOutputSize = 16384;
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 192000;
// Far beyond what any ingest takes, yet what an encoder still runs with.
constexpr int kMinVideoBitrateKbps = 100;
constexpr int kMaxVideoBitrateKbps = 100000;
// In range, the AAC bitrate table picks the nearest one it offers.
constexpr int kMinAudioBitrateKbps = 16;
constexpr int kMaxAudioBitrateKbps = 1024;

// Both limits are accepted. A bad value is replaced, not clamped: an output width of 20000 becomes
// 1280, not 16384. The fallback isn't checked itself, so keep it within min and max when changing
// either.
int IntegerInRangeOr(const EnginePreferences &prefs, const char *key, int min, int max, int fallback) {
  const int value = prefs.GetInteger(key);
  if (value >= min && value <= max)
    return value;
  LOG(WARNING) << "Preference " << key << " = " << value << " is out of range; using " << fallback;
  return fallback;
}

}  // namespace

FrameRate FrameRateFromPreferences(const EnginePreferences &prefs) {
  const int type = prefs.GetInteger("core.video.fps_type");
  switch (type) {
    case 0:
      return CommonFrameRate(prefs.GetString("core.video.fps_common"));
    case 1: {
      const int fps = prefs.GetInteger("core.video.fps_int");
      // The sign is tested before the cast, which would turn -1 into 4294967295. A rejected value
      // yields FrameRate's own member defaults, not kFallbackFrameRate.
      return fps > 0 ? FrameRate{static_cast<uint32_t>(fps), 1} : FrameRate{};
    }
    case 2: {
      const int num = prefs.GetInteger("core.video.fps_num");
      const int den = prefs.GetInteger("core.video.fps_den");
      // Both parts must be positive, which also keeps a zero denominator out. The ratio is passed
      // on unreduced, so 60 over 2 stays 60/2.
      return num > 0 && den > 0 ? FrameRate{static_cast<uint32_t>(num), static_cast<uint32_t>(den)} : FrameRate{};
    }
    default:
      LOG(WARNING) << "Unknown video fps type " << type;
      return {};
  }
}

obs_video_info BuildVideoInfo(const EnginePreferences &prefs) {
  // Read in a fixed order: renderer, formats, then rate and size.
  prefs.GetString("core.video.renderer");
  const video_format format = FormatFromName(prefs.GetString("core.video.color_format"));
  // Only the exact text "601" selects BT.601; everything else means BT.709.
  const video_colorspace colorspace =
      prefs.GetString("core.video.color_space") == "601" ? VIDEO_CS_601 : VIDEO_CS_709;
  const video_range_type range =
      EqualsIgnoringAsciiCase(prefs.GetString("core.video.color_range"), "full") ? VIDEO_RANGE_FULL
                                                                                  : VIDEO_RANGE_PARTIAL;
  const obs_scale_type scale = ScaleTypeFromName(prefs.GetString("core.video.scale_type"));
  const FrameRate rate = FrameRateFromPreferences(prefs);
  const int width =
      IntegerInRangeOr(prefs, "core.video.output_cx", kMinOutputSize, kMaxOutputSize, kDefaultOutputWidth);
  const int height =
      IntegerInRangeOr(prefs, "core.video.output_cy", kMinOutputSize, kMaxOutputSize, kDefaultOutputHeight);

  obs_video_info info{};
  // The struct stores just a pointer. It outlives this function because the array has static
  // storage, which a local string would not.
  info.graphics_module = kGraphicsModule;
  info.fps_num = rate.numerator;
  info.fps_den = rate.denominator;
  // Canvas and output share one size, so the composed picture isn't rescaled on its way to the
  // output. With the default preferences' fallbacks both are 1280x720.
  info.base_width = info.output_width = static_cast<uint32_t>(width);
  info.base_height = info.output_height = static_cast<uint32_t>(height);
  info.output_format = format;
  info.adapter = 0;
  // Has the GPU convert composed frames to output_format, instead of leaving that work to the CPU.
  info.gpu_conversion = true;
  info.colorspace = colorspace;
  info.range = range;
  info.scale_type = scale;
  return info;
}

obs_audio_info BuildAudioInfo(const EnginePreferences &prefs) {
  obs_audio_info info{};
  const int rate =
      IntegerInRangeOr(prefs, "core.audio.sample_rate", kMinSampleRate, kMaxSampleRate, kDefaultSampleRate);
  info.samples_per_sec = static_cast<uint32_t>(rate);
  // Mono is the only layout told apart; any other setting, surround names included, becomes
  // stereo.
  info.speakers = EqualsIgnoringAsciiCase(prefs.GetString("core.audio.channel_setup"), "mono") ? SPEAKERS_MONO
                                                                                              : SPEAKERS_STEREO;
  return info;
}

// The limits are in kbps: 0 or 200000 gives 1500, while 100 is kept.
int VideoBitrateFromPreferences(const EnginePreferences &prefs) {
  return IntegerInRangeOr(prefs, "core.video.bit_rate", kMinVideoBitrateKbps, kMaxVideoBitrateKbps,
                          kDefaultVideoBitrateKbps);
}

// This is a request, not necessarily a bitrate some encoder offers; StreamingAudioBitrate passes
// it through ClosestAACBitrate. A setting of 8 is below the minimum and becomes 128 before that
// lookup.
int AudioBitrateFromPreferences(const EnginePreferences &prefs) {
  return IntegerInRangeOr(prefs, "core.audio.bit_rate", kMinAudioBitrateKbps, kMaxAudioBitrateKbps,
                          kDefaultAudioBitrateKbps);
}

// Reports the base size, not the output size. When it returns false, neither pointer has been
// written to, so callers must check the result or set their variables beforehand.
bool GetCanvasSize(uint32_t *width, uint32_t *height) {
  obs_video_info info = {};
  // Before the engine starts (or without one) there is no canvas to ask.
  if (!obs_initialized() || !obs_get_video_info(&info))
    return false;
  *width = info.base_width;
  *height = info.base_height;
  return true;
}

}  // namespace obs_proxy
