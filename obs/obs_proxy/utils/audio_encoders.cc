/*
 * Maps each AAC bitrate, in kbps, to the id of an encoder that offers it, and answers bitrate
 * requests from that map. FillBitrateTable decides the order in which encoders are visited, and
 * CollectEncoderBitrates overwrites entries already there, so visiting order is what settles ties.
 * The lookups all go through GetBitrateTable, whose static is filled once and kept even if it came
 * out empty.
 */
#include "obs/obs_proxy/utils/audio_encoders.h"

#include <obs.h>

#include <cstring>

#include "base/logging.h"
#include "obs/obs_proxy/app/obs_access_stub.h"
#include "obs/obs_proxy/public/proxy/engine_preferences.h"
#include "obs/obs_proxy/utils/video_setup.h"

namespace obs_proxy {
namespace {

constexpr char kAACCodec[] = "AAC";
constexpr int kFallbackBitrate = 192;
constexpr int kBitrateCeiling = 10000;

bool IsAAC(const char *id) {
  const char *codec = obs_get_encoder_codec(id);
  return codec && std::strcmp(codec, kAACCodec) == 0;
}

// Ids that the enumeration in FillBitrateTable passes over: the ignored ones, and the listed ones,
// which get their own turn so that their priority doesn't depend on registration order.
bool Listed(const char *id) {
  for (const char *listed : kAACEncoderIds)
    if (std::strcmp(listed, id) == 0)
      return true;
  for (const char *ignored : kIgnoredAudioEncoderIds)
    if (std::strcmp(ignored, id) == 0)
      return true;
  return false;
}

std::map<int, std::string> FillBitrateTable() {
  std::map<int, std::string> table;
  CollectEncoderBitrates(kAACEncoderIds[0], table);
  const char *id = nullptr;
  for (size_t i = 0; obs_enum_encoder_types(i, &id); ++i)
    if (!Listed(id) && IsAAC(id))
      CollectEncoderBitrates(id, table);
  // Starts at 1, because collecting the fallback again would let it take back bitrates the others
  // have won. An id that isn't registered has no codec, so IsAAC drops it.
  for (size_t i = 1; i < std::size(kAACEncoderIds); ++i)
    if (IsAAC(kAACEncoderIds[i]))
      CollectEncoderBitrates(kAACEncoderIds[i], table);
  DCHECK(!table.empty()) << "Could not enumerate any AAC encoder bitrate";
  return table;
}

}  // namespace

const char *const kAACEncoderIds[4] = {"ffmpeg_aac", "mf_aac", "libfdk_aac", "CoreAudio_AAC"};
const char *const kIgnoredAudioEncoderIds[1] = {"colive_aenc"};

void CollectEncoderBitrates(const char *encoder_id, std::map<int, std::string> &table) {
  obs_properties_t *props = obs_get_encoder_properties(encoder_id);
  if (!props) {
    LOG(WARNING) << "Failed to obtain properties for encoder " << encoder_id;
    return;
  }
  // An encoder may narrow its bitrate range by sample rate. Running the property's modified
  // callback with the configured rate gives it that chance, so this must come before the bitrate
  // is read.
  if (obs_property_t *samplerate = obs_properties_get(props, "samplerate")) {
    obs_data_t *defaults = obs_encoder_defaults(encoder_id);
    if (!defaults) {
      LOG(WARNING) << "Failed to obtain defaults data for encoder " << encoder_id;
    } else {
      obs_data_set_int(defaults, "samplerate", GetEnginePreferences()->GetInteger("core.audio.sample_rate"));
      obs_property_modified(samplerate, defaults);
      obs_data_release(defaults);
    }
  }
  obs_property_t *bitrate = obs_properties_get(props, "bitrate");
  const bool is_int = bitrate && obs_property_get_type(bitrate) == OBS_PROPERTY_INT;
  DCHECK(is_int) << encoder_id << " has no integer bitrate";
  if (is_int) {
    // A step of 0 would loop forever, so it becomes 1. With minimum 64, maximum 320 and step 32,
    // the keys are 64, 96 and so on to 320.
    const int step = obs_property_int_step(bitrate) > 0 ? obs_property_int_step(bitrate) : 1;
    for (int value = obs_property_int_min(bitrate); value <= obs_property_int_max(bitrate); value += step)
      table[value] = encoder_id;
  }
  obs_properties_destroy(props);
}

const std::map<int, std::string> &GetBitrateTable() {
  static const std::map<int, std::string> table = FillBitrateTable();
  return table;
}

// Rounds up where it can: with 64, 128 and 192 in the table, a request for 100 gives 128, and one
// for 500 gives 192.
int ClosestAACBitrate(int requested_kbps) {
  const auto &table = GetBitrateTable();
  if (table.empty())
    return kFallbackBitrate;
  for (const auto &[kbps, id] : table) {
    if (kbps >= kBitrateCeiling)
      break;
    if (kbps >= requested_kbps)
      return kbps;
  }
  // No entry under the ceiling reaches the request, so take the largest one below it.
  auto below = table.lower_bound(requested_kbps);
  if (below == table.begin())
    return kFallbackBitrate;
  return std::prev(below)->first;
}

std::string AACEncoderIdForBitrate(int kbps) {
  const auto &table = GetBitrateTable();
  auto it = table.find(kbps);
  return it == table.end() ? std::string() : it->second;
}

int StreamingAudioBitrate() {
  return ClosestAACBitrate(AudioBitrateFromPreferences(*GetEnginePreferences()));
}

}  // namespace obs_proxy
