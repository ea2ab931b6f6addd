#ifndef UI_GFX_ANIMATION_TWEEN_H_
#define UI_GFX_ANIMATION_TWEEN_H_

#include "ui/gfx/rect.h"

namespace gfx {

// Easing curves from linear time (0..1) to progress.
class Tween {
 public:
  enum Type {
    LINEAR,
    EASE_OUT,        // 1 - (1 - t)^2
    EASE_IN,         // t^2
    EASE_IN_OUT,     // ease in over the first half, ease out over the second
    FAST_IN_OUT,     // fast at both ends
    EASE_OUT_SNAP,   // strongly eased out
    SMOOTH_IN_OUT,   // a sine-shaped curve
    ZERO,            // always 0
  };

  static double CalculateValue(Type type, double state);
  static double ValueBetween(double value, double start, double target);
  static int ValueBetween(double value, int start, int target);
  static Rect ValueBetween(double value, const Rect& start, const Rect& target);
};

}  // namespace gfx

#endif  // UI_GFX_ANIMATION_TWEEN_H_
