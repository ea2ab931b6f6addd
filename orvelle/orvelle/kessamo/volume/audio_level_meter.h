// How full a level meter is for a set of channel peaks.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

// The meters show up to eight channels.
constexpr size_t kMeterChannelCount = 8;
using MeterLevels = std::array<float, kMeterChannelCount>;

// All channels at silence (-60 dB).
MeterLevels SilentMeterLevels();
// The first eight of |peaks| (dB), the missing ones silent.
MeterLevels MeterLevelsFromPeaks(const std::vector<float>& peaks);
// The share of the meter filled by the loudest level: 0 at -60 dB and
// below, 1 at 0 dB; levels that are no number are skipped.
float MeterFraction(const MeterLevels& levels);
