/*
 * Gives rectangles float coordinates and two ways back to integers. RectF leaves storage to PointF
 * and SizeF and works out its right and bottom edges on each call. ToEnclosingRect and
 * ToEnclosedRect round those edges in opposite directions, outward and inward.
 */
#ifndef UI_GFX_RECT_F_H_
#define UI_GFX_RECT_F_H_

#include <algorithm>
#include <cmath>

#include "ui/gfx/point.h"
#include "ui/gfx/rect.h"
#include "ui/gfx/size.h"

namespace gfx {

// A floating-point rectangle.
class RectF {
 public:
  constexpr RectF() = default;
  constexpr RectF(float x, float y, float width, float height)
      : origin_(x, y), size_(width, height) {}
  explicit RectF(const Rect& r)
      : RectF(r.x(), r.y(), r.width(), r.height()) {}

  float x() const { return origin_.x(); }
  float y() const { return origin_.y(); }
  float width() const { return size_.width(); }
  float height() const { return size_.height(); }
  float right() const { return x() + width(); }
  float bottom() const { return y() + height(); }
  const PointF& origin() const { return origin_; }
  const SizeF& size() const { return size_; }

  bool IsEmpty() const { return size_.IsEmpty(); }
  bool Contains(float px, float py) const {
    return px >= x() && px < right() && py >= y() && py < bottom();
  }
  // Scales the position too, so the rectangle moves relative to the coordinate origin: 2,2 4x4
  // scaled by 2 is 4,4 8x8.
  void Scale(float s) {
    origin_.Scale(s);
    size_.Scale(s);
  }
  void Offset(float dx, float dy) {
    origin_ = PointF(origin_.x() + dx, origin_.y() + dy);
  }
  PointF CenterPoint() const {
    return PointF(x() + width() / 2, y() + height() / 2);
  }

  friend bool operator==(const RectF&, const RectF&) = default;

 private:
  PointF origin_;
  SizeF size_;
};

// The smallest integer rectangle holding |r|.
inline Rect ToEnclosingRect(const RectF& r) {
  // Rounding the size alone could lose cover: x 1.5 with width 2 spans 1.5 to 3.5, which needs 1
  // to 4, a width of 3.
  int x = static_cast<int>(std::floor(r.x()));
  int y = static_cast<int>(std::floor(r.y()));
  int right = static_cast<int>(std::ceil(r.right()));
  int bottom = static_cast<int>(std::ceil(r.bottom()));
  return Rect(x, y, right - x, bottom - y);
}

// The largest integer rectangle inside |r|.
inline Rect ToEnclosedRect(const RectF& r) {
  int x = static_cast<int>(std::ceil(r.x()));
  int y = static_cast<int>(std::ceil(r.y()));
  int right = static_cast<int>(std::floor(r.right()));
  int bottom = static_cast<int>(std::floor(r.bottom()));
  // A span with no whole unit inside comes out negative: 1.2 to 1.8 gives 1 - 2 = -1, which max
  // turns into 0.
  return Rect(x, y, std::max(0, right - x), std::max(0, bottom - y));
}

}  // namespace gfx

#endif  // UI_GFX_RECT_F_H_
