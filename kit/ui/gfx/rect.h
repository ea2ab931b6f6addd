#ifndef UI_GFX_RECT_H_
#define UI_GFX_RECT_H_

#include <ostream>
#include <string>

#include "ui/gfx/insets.h"
#include "ui/gfx/point.h"
#include "ui/gfx/size.h"
#include "ui/gfx/vector2d.h"

namespace gfx {

// An integer rectangle: origin plus a non-negative size. A rectangle is empty
// when its width or its height is 0; an empty rectangle contains no point and
// intersects nothing.
class Rect {
 public:
  constexpr Rect() = default;
  constexpr Rect(int width, int height) : size_(width, height) {}
  constexpr Rect(int x, int y, int width, int height)
      : origin_(x, y), size_(width, height) {}
  explicit constexpr Rect(const Size& size) : size_(size) {}
  constexpr Rect(const Point& origin, const Size& size)
      : origin_(origin), size_(size) {}

  // Geometry ---------------------------------------------------------------
  int x() const { return origin_.x(); }
  int y() const { return origin_.y(); }
  int width() const { return size_.width(); }
  int height() const { return size_.height(); }
  int right() const { return x() + width(); }
  int bottom() const { return y() + height(); }
  void set_x(int x) { origin_.set_x(x); }
  void set_y(int y) { origin_.set_y(y); }
  void set_width(int width) { size_.set_width(width); }
  void set_height(int height) { size_.set_height(height); }

  const Point& origin() const { return origin_; }
  const Size& size() const { return size_; }
  void set_origin(const Point& origin) { origin_ = origin; }
  void set_size(const Size& size) { size_ = size; }

  Point top_right() const { return Point(right(), y()); }
  Point bottom_left() const { return Point(x(), bottom()); }
  Point bottom_right() const { return Point(right(), bottom()); }
  Vector2d OffsetFromOrigin() const { return origin_.OffsetFromOrigin(); }

  void SetRect(int x, int y, int width, int height) {
    origin_.SetPoint(x, y);
    size_.SetSize(width, height);
  }

  // Shrinks the rectangle by the given distances on each side; negative
  // distances grow it.
  void Inset(int horizontal, int vertical) {
    Inset(horizontal, vertical, horizontal, vertical);
  }
  void Inset(const Insets& insets) {
    Inset(insets.left(), insets.top(), insets.right(), insets.bottom());
  }
  void Inset(int left, int top, int right, int bottom);

  void Offset(int dx, int dy) { origin_.Offset(dx, dy); }
  void Offset(const Vector2d& v) { Offset(v.x(), v.y()); }
  Rect& operator+=(const Vector2d& v) { Offset(v); return *this; }
  Rect& operator-=(const Vector2d& v) { Offset(-v.x(), -v.y()); return *this; }

  Insets InsetsFrom(const Rect& inner) const {
    return Insets(inner.y() - y(), inner.x() - x(), bottom() - inner.bottom(),
                  right() - inner.right());
  }

  // Set operations ----------------------------------------------------------
  bool IsEmpty() const { return size_.IsEmpty(); }
  bool Contains(int point_x, int point_y) const;
  bool Contains(const Point& p) const { return Contains(p.x(), p.y()); }
  bool Contains(const Rect& rect) const;
  bool Intersects(const Rect& rect) const;
  // Becomes the intersection; an empty result is reset to 0,0 0x0.
  void Intersect(const Rect& rect);
  // Becomes the smallest rectangle holding both; empty rectangles are ignored.
  void Union(const Rect& rect);
  // Becomes this minus |rect| when the difference is a rectangle.
  void Subtract(const Rect& rect);
  // Moves and shrinks this rectangle so that it fits inside |rect|.
  void AdjustToFit(const Rect& rect);
  // Keeps the centre, shrinking to at most |size|.
  void ClampToCenteredSize(const Size& size);
  bool SharesEdgeWith(const Rect& rect) const;

  Point CenterPoint() const {
    return Point(x() + width() / 2, y() + height() / 2);
  }
  int ManhattanDistanceToPoint(const Point& point) const;

  std::string ToString() const {
    return origin_.ToString() + " " + size_.ToString();
  }

  friend bool operator==(const Rect&, const Rect&) = default;

 private:
  Point origin_;
  Size size_;
};

inline Rect operator+(Rect r, const Vector2d& v) { r += v; return r; }
inline Rect operator-(Rect r, const Vector2d& v) { r -= v; return r; }

Rect IntersectRects(const Rect& a, const Rect& b);
Rect UnionRects(const Rect& a, const Rect& b);
Rect SubtractRects(const Rect& a, const Rect& b);
// The smallest rectangle that holds |r| scaled by |scale|.
Rect ScaleToEnclosingRect(const Rect& r, float scale);

// Lets test failures print values readably.
inline void PrintTo(const Rect& v, std::ostream* os) { *os << v.ToString(); }

}  // namespace gfx

#endif  // UI_GFX_RECT_H_
