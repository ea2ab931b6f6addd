/*
 * Takes the furthest reach of the shadows on each side, at least 0, and returns it negated.
 */
#include "ui/gfx/shadow_value.h"

#include <algorithm>
#include <cmath>

namespace gfx {

Insets ShadowValue::GetMargin(const std::vector<ShadowValue>& shadows) {
  int left = 0, top = 0, right = 0, bottom = 0;
  for (const ShadowValue& s : shadows) {
    // Blur 10 with y 3 reaches 5 - 3 = 2 above and 5 + 3 = 8 below.
    int blur = static_cast<int>(std::ceil(s.blur() / 2));
    left = std::max(left, blur - s.x());
    right = std::max(right, blur + s.x());
    top = std::max(top, blur - s.y());
    bottom = std::max(bottom, blur + s.y());
  }
  return Insets(-top, -left, -bottom, -right);
}

}  // namespace gfx
