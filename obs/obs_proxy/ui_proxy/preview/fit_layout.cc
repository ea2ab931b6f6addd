/*
 * Fits a canvas into a host and moves stray items by plain arithmetic, with no state kept between
 * calls.
 */
#include "obs/obs_proxy/ui_proxy/preview/fit_layout.h"

namespace obs_proxy_ui {

FitLayout ComputeFitLayout(uint32_t base_cx, uint32_t base_cy, int host_cx, int host_cy) {
  if (base_cx == 0 || base_cy == 0 || host_cx <= 0 || host_cy <= 0)
    return {};
  const double base_aspect = static_cast<double>(base_cx) / base_cy;
  const double host_aspect = static_cast<double>(host_cx) / host_cy;
  FitLayout layout;
  // A relatively wider host is limited by its height: 1280x720 in 1000x400 scales by 400/720 and
  // is 711 wide, the fraction dropped.
  if (host_aspect > base_aspect) {
    layout.scale = static_cast<float>(host_cy) / base_cy;
    layout.cx = static_cast<int>(host_cy * base_aspect);
    layout.cy = host_cy;
  } else {
    layout.scale = static_cast<float>(host_cx) / base_cx;
    layout.cx = host_cx;
    layout.cy = static_cast<int>(host_cx / base_aspect);
  }
  layout.x = host_cx / 2 - layout.cx / 2;
  layout.y = host_cy / 2 - layout.cy / 2;
  return layout;
}

bool RescalePositionToOutput(const OutputSize &previous, const OutputSize &now, float *x, float *y) {
  if (previous.width == 0 || previous.height == 0)
    return false;
  // Going through int64_t makes a negative value wrap: -30 becomes 4294967266, which exceeds a
  // width such as 1280, so one comparison covers both ends.
  const bool outside = static_cast<uint32_t>(static_cast<int64_t>(*x)) > now.width ||
                       static_cast<uint32_t>(static_cast<int64_t>(*y)) > now.height;
  if (!outside)
    return false;
  *x = *x / static_cast<float>(previous.width) * static_cast<float>(now.width);
  *y = *y / static_cast<float>(previous.height) * static_cast<float>(now.height);
  return true;
}

}  // namespace obs_proxy_ui
