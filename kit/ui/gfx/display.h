#ifndef UI_GFX_DISPLAY_H_
#define UI_GFX_DISPLAY_H_

#include <cstdint>

#include "ui/gfx/rect.h"

namespace gfx {

// One monitor: its bounds and work area in screen coordinates, and the
// scale factor of the user interface.
class Display {
 public:
  Display() = default;
  Display(int64_t id, const Rect& bounds) : id_(id), bounds_(bounds), work_area_(bounds) {}

  static constexpr int64_t kInvalidDisplayID = -1;

  // The process-wide UI scale: Xft.dpi / 96, read once. A forced value
  // (tests, or ORVELLE_FORCE_DEVICE_SCALE_FACTOR) wins.
  static float GetDeviceScaleFactor();
  static void SetForcedDeviceScaleFactorForTesting(float scale);

  int64_t id() const { return id_; }
  bool is_valid() const { return id_ != kInvalidDisplayID; }
  const Rect& bounds() const { return bounds_; }
  const Rect& work_area() const { return work_area_; }
  Size size() const { return bounds_.size(); }
  float device_scale_factor() const { return device_scale_factor_; }

  void set_bounds(const Rect& bounds) { bounds_ = bounds; }
  void set_work_area(const Rect& work_area) { work_area_ = work_area; }
  void set_device_scale_factor(float scale) { device_scale_factor_ = scale; }

 private:
  int64_t id_ = kInvalidDisplayID;
  Rect bounds_;
  Rect work_area_;
  float device_scale_factor_ = 1.0f;
};

}  // namespace gfx

#endif  // UI_GFX_DISPLAY_H_
