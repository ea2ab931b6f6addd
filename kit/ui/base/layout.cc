/*
 * Maps resource scale factors to multipliers and back; exactly 1.5 goes to 100P.
 */
#include "ui/base/layout.h"

namespace ui {

float GetImageScale(ScaleFactor scale_factor) {
  return scale_factor == SCALE_FACTOR_200P ? 2.0f : 1.0f;
}

ScaleFactor GetSupportedScaleFactor(float scale) {
  return scale > 1.5f ? SCALE_FACTOR_200P : SCALE_FACTOR_100P;
}

}  // namespace ui
