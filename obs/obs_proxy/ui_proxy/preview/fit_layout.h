// Pure geometry of the preview: where the canvas sits inside its host, and
// where items go when the output size changes.
#ifndef OBS_OBS_PROXY_UI_PROXY_PREVIEW_FIT_LAYOUT_H_
#define OBS_OBS_PROXY_UI_PROXY_PREVIEW_FIT_LAYOUT_H_

#include <cstdint>

namespace obs_proxy_ui {

struct FitLayout {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  // Host pixels per canvas unit.
  float scale = 0.f;
};

// The largest canvas of the base aspect that fits the host, centred. A
// degenerate base or host gives an empty layout (nothing is drawn).
FitLayout ComputeFitLayout(uint32_t base_cx, uint32_t base_cy, int host_cx, int host_cy);

struct OutputSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// An item whose position lies outside the new output (a negative coordinate
// counts as outside) is moved proportionally; true when it was moved.
bool RescalePositionToOutput(const OutputSize &previous, const OutputSize &now, float *x, float *y);

}  // namespace obs_proxy_ui

#endif  // OBS_OBS_PROXY_UI_PROXY_PREVIEW_FIT_LAYOUT_H_
