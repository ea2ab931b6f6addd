#ifndef UI_BASE_LAYOUT_H_
#define UI_BASE_LAYOUT_H_

namespace ui {

// The scales resource images come in.
enum ScaleFactor {
  SCALE_FACTOR_NONE = 0,
  SCALE_FACTOR_100P = 1,
  SCALE_FACTOR_200P = 2,
  NUM_SCALE_FACTORS,
};

float GetImageScale(ScaleFactor scale_factor);
// The supported scale factor closest to |scale|.
ScaleFactor GetSupportedScaleFactor(float scale);

}  // namespace ui

#endif  // UI_BASE_LAYOUT_H_
