/*
 * Turns channel peaks in dB into a fixed set of meter levels, and those into the filled share of
 * the meter.
 */
#include "orvelle/orvelle/kessamo/volume/audio_level_meter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSilenceDb = -60.f;

}  // namespace

MeterLevels SilentMeterLevels() {
  MeterLevels levels;
  levels.fill(kSilenceDb);
  return levels;
}

MeterLevels MeterLevelsFromPeaks(const std::vector<float>& peaks) {
  MeterLevels levels = SilentMeterLevels();
  std::copy_n(peaks.begin(), std::min(peaks.size(), kMeterChannelCount), levels.begin());
  return levels;
}

// A loudest level of -15 dB gives (-15 + 60) / 60 = 0.75. Starting at silence makes 0 the lowest
// result, also when no level is a number.
float MeterFraction(const MeterLevels& levels) {
  float loudest = kSilenceDb;
  for (float level : levels) {
    if (!std::isnan(level))
      loudest = std::max(loudest, level);
  }
  return (loudest - kSilenceDb) / -kSilenceDb;
}
