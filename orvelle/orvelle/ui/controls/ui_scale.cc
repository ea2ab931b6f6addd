#include <cmath>

#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "ui/gfx/display.h"

namespace {

// The factor of the scale rule, 0 where lengths stay as designed.
float LengthFactor(float display_scale) {
  if (display_scale > 1.0f && display_scale <= 1.25f)
    return 1.25f;
  if (display_scale > 1.25f && display_scale <= 1.5f)
    return 1.5f;
  return 0.0f;
}

}  // namespace

int ScaleLengthForDisplayScale(int length, float display_scale) {
  float factor = LengthFactor(display_scale);
  if (factor == 0.0f)
    return length;
  float product = static_cast<float>(length) * factor;
  return static_cast<int>(std::lround(product));
}

int FontSizeDeltaForDisplayScale(float display_scale) {
  float factor = LengthFactor(display_scale);
  return factor == 1.25f ? 3 : factor == 1.5f ? 6 : 0;
}

int GetLengthByDPIScale(int length) {
  // Read once: a later change of the screen's DPI changes no size of the
  // running program.
  static const float display_scale = gfx::Display::GetDeviceScaleFactor();
  return ScaleLengthForDisplayScale(length, display_scale);
}

gfx::Size GetSizeByDPIScale(const gfx::Size& size) {
  return gfx::Size(std::max(0, GetLengthByDPIScale(size.width())),
                   std::max(0, GetLengthByDPIScale(size.height())));
}
