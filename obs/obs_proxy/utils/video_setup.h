// Translation of the "core.audio.*" and "core.video.*" preferences into the
// records libobs is reset with. Read at the moment of the call.
#ifndef OBS_OBS_PROXY_UTILS_VIDEO_SETUP_H_
#define OBS_OBS_PROXY_UTILS_VIDEO_SETUP_H_

#include <obs.h>

namespace obs_proxy {

class EnginePreferences;

struct FrameRate {
  uint32_t numerator = 30;
  uint32_t denominator = 1;
};

FrameRate FrameRateFromPreferences(const EnginePreferences &prefs);
obs_video_info BuildVideoInfo(const EnginePreferences &prefs);
obs_audio_info BuildAudioInfo(const EnginePreferences &prefs);
// "core.video.bit_rate" and "core.audio.bit_rate" in kbit/s, as the outputs
// use them: a value no encoder should be given (0, negative, absurdly
// large; a stored value of another type reads as 0) is logged and the
// default is used instead.
int VideoBitrateFromPreferences(const EnginePreferences &prefs);
int AudioBitrateFromPreferences(const EnginePreferences &prefs);
// The canvas (base video) size the engine runs now; false before its video
// is set up.
bool GetCanvasSize(uint32_t *width, uint32_t *height);

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_UTILS_VIDEO_SETUP_H_
