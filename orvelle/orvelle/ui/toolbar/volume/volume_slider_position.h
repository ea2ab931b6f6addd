// One scale for two ranges: the toolbar's volume slider runs from 0 to 1,
// its left half is the fader (0 % to 100 %), its right half a boost from
// 0 dB to +10 dB on a fully open fader. 200 steps in all.
#pragma once

#include "base/strings/string16.h"

struct VolumeSetting {
  float deflection = 0.f;  // fader, 0 to 1
  float gain_db = 0.f;     // boost, 0 to 10
};

// The slider position |position| in steps of 0.5 %: 0 to 200.
int VolumeSliderTicks(float position);
VolumeSetting VolumeSettingFromPosition(float position);
float VolumeSliderPosition(float gain_db, float deflection);
// "0%" to "100%", then "+0.1dB" to "+10.0dB".
base::string16 VolumeSliderText(float position);
