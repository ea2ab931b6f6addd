/*
 * Shapes linear time into eased progress and interpolates numbers and rectangles by a given
 * progress.
 */
#include "ui/gfx/animation/tween.h"

#include <algorithm>
#include <cmath>

namespace gfx {

double Tween::CalculateValue(Type type, double state) {
  state = std::clamp(state, 0.0, 1.0);
  switch (type) {
    case EASE_IN:
      return state * state;
    case EASE_IN_OUT:
      // Both halves give 0.5 at the midpoint, so the curve has no jump there.
      if (state < 0.5)
        return 2 * state * state;
      return 1 - 2 * (1 - state) * (1 - state);
    case FAST_IN_OUT:
      // The cubic is shifted and scaled to run from 0 to 1; its slope is 3 at both ends and 0 at
      // the midpoint.
      return (std::pow(state - 0.5, 3) + 0.125) / 0.25;
    case LINEAR:
      return state;
    case EASE_OUT_SNAP:
      state = 0.95 * (1.0 - std::pow(1.0 - state, 2.0));
      return state;
    case EASE_OUT:
      return 1.0 - (1.0 - state) * (1.0 - state);
    case SMOOTH_IN_OUT:
      return std::sin(state * 3.14159265358979323846 / 2);
    case ZERO:
      return 0;
  }
  return state;
}

double Tween::ValueBetween(double value, double start, double target) {
  return start + (target - start) * value;
}

int Tween::ValueBetween(double value, int start, int target) {
  if (start == target)
    return start;
  double delta = static_cast<double>(target - start);
  if (delta < 0)
    delta--;
  else
    delta++;
  // Widening the span by one gives each integer an equal share: 0 to 10 uses just under 11, so 0.5
  // gives 5 and 1 gives 10, not 11.
  return start + static_cast<int>(value * std::nextafter(delta, 0));
}

Rect Tween::ValueBetween(double value, const Rect& start, const Rect& target) {
  return Rect(ValueBetween(value, start.x(), target.x()),
              ValueBetween(value, start.y(), target.y()),
              ValueBetween(value, start.width(), target.width()),
              ValueBetween(value, start.height(), target.height()));
}

}  // namespace gfx
