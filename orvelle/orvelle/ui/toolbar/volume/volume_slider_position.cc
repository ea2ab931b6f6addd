/*
 * Converts between slider position, fader and gain, and value text. Setting and text both go
 * through the same whole ticks, so the label agrees with the value applied.
 */
#include "orvelle/orvelle/ui/toolbar/volume/volume_slider_position.h"

#include <cmath>

#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"

namespace {

constexpr int kFaderTicks = 100;
constexpr float kMaxGainDb = 10.f;

}  // namespace

int VolumeSliderTicks(float position) {
  // Rounds to the nearest tick: 0.5024 gives 100.48, so 100, still plain full fader.
  return static_cast<int>(std::lround(position * 2 * kFaderTicks));
}

VolumeSetting VolumeSettingFromPosition(float position) {
  const int ticks = VolumeSliderTicks(position);
  VolumeSetting setting;
  if (ticks <= kFaderTicks) {
    setting.deflection = static_cast<float>(ticks) / kFaderTicks;
    return setting;
  }
  setting.deflection = 1.f;
  // Tick 150 gives 50 / 100 * 10 = 5 dB.
  setting.gain_db = static_cast<float>(ticks - kFaderTicks) / kFaderTicks * kMaxGainDb;
  return setting;
}

float VolumeSliderPosition(float gain_db, float deflection) {
  // Not rounded to ticks: 3 dB on a full fader gives 0.15 + 0.5 = 0.65.
  return gain_db / kMaxGainDb * 0.5f + deflection * 0.5f;
}

base::string16 VolumeSliderText(float position) {
  const int ticks = VolumeSliderTicks(position);
  const VolumeSetting setting = VolumeSettingFromPosition(position);
  if (ticks > kFaderTicks && setting.gain_db != 0.f)
    return base::UTF8ToUTF16(base::StringPrintf("%s%.1f%s", "+", setting.gain_db, "dB"));
  return base::UTF8ToUTF16(base::StringPrintf("%d%%", ticks));
}
