#ifndef UI_GFX_SHADOW_VALUE_H_
#define UI_GFX_SHADOW_VALUE_H_

#include <vector>

#include "ui/gfx/insets.h"
#include "ui/gfx/point.h"
#include "ui/gfx/skia/SkColor.h"

namespace gfx {

// A drop shadow: offset, blur radius in DIP, and colour.
class ShadowValue {
 public:
  ShadowValue() = default;
  ShadowValue(const Point& offset, double blur, SkColor color)
      : offset_(offset), blur_(blur), color_(color) {}

  int x() const { return offset_.x(); }
  int y() const { return offset_.y(); }
  const Point& offset() const { return offset_; }
  double blur() const { return blur_; }
  SkColor color() const { return color_; }

  // How far a set of shadows reaches beyond what casts them (negative
  // insets, as the kit gives them).
  static Insets GetMargin(const std::vector<ShadowValue>& shadows);

 private:
  Point offset_;
  double blur_ = 0;
  SkColor color_ = 0;
};

typedef std::vector<ShadowValue> ShadowValues;

}  // namespace gfx

#endif  // UI_GFX_SHADOW_VALUE_H_
