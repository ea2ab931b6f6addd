// The AAC audio encoders libobs offers and the bitrates each supports, from
// which the output services pick their audio encoder. The table is filled
// once per process, on first use (after the modules are loaded). UI thread.
#ifndef OBS_OBS_PROXY_UTILS_AUDIO_ENCODERS_H_
#define OBS_OBS_PROXY_UTILS_AUDIO_ENCODERS_H_

#include <map>
#include <string>

namespace obs_proxy {

class EnginePreferences;

// In order; the first is the fallback encoder.
extern const char *const kAACEncoderIds[4];
// Encoders that never enter the table (the co-streaming engine's own).
extern const char *const kIgnoredAudioEncoderIds[1];

// The bitrate each AAC encoder offers, at the configured sample rate. Later
// encoders win a shared bitrate: the listed ones over other AAC encoders,
// both over the fallback.
const std::map<int, std::string> &GetBitrateTable();

int ClosestAACBitrate(int requested_kbps);
// Empty when no encoder offers exactly |kbps|.
std::string AACEncoderIdForBitrate(int kbps);
// ClosestAACBitrate of "core.audio.bit_rate".
int StreamingAudioBitrate();

// Fills the table from one encoder id (exposed for tests of the rule).
void CollectEncoderBitrates(const char *encoder_id, std::map<int, std::string> &table);

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_UTILS_AUDIO_ENCODERS_H_
