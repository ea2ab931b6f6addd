/*
 * Holds the integer and float coordinate pairs that the rectangle code builds on. A Point is a
 * position and a Vector2d a displacement, so the operators give point plus vector and point minus
 * point, but no sum of two points. The compound operators go through Offset, and the free ones
 * work on a by-value copy, which leaves their operands unchanged.
 */
#ifndef UI_GFX_POINT_H_
#define UI_GFX_POINT_H_

#include <algorithm>
#include <ostream>
#include <string>

#include "ui/gfx/vector2d.h"

namespace gfx {

// An integer point, in DIP unless a caller says otherwise.
class Point {
 public:
  constexpr Point() = default;
  constexpr Point(int x, int y) : x_(x), y_(y) {}

  constexpr int x() const { return x_; }
  constexpr int y() const { return y_; }
  void set_x(int x) { x_ = x; }
  void set_y(int y) { y_ = y; }
  void SetPoint(int x, int y) { x_ = x; y_ = y; }
  void Offset(int dx, int dy) { x_ += dx; y_ += dy; }

  // Takes each axis separately, so the result may equal neither input: (1, 9) with (4, 2) gives
  // (1, 2).
  void SetToMin(const Point& other) {
    x_ = std::min(x_, other.x_);
    y_ = std::min(y_, other.y_);
  }
  void SetToMax(const Point& other) {
    x_ = std::max(x_, other.x_);
    y_ = std::max(y_, other.y_);
  }

  bool IsOrigin() const { return x_ == 0 && y_ == 0; }
  Vector2d OffsetFromOrigin() const { return Vector2d(x_, y_); }

  Point& operator+=(const Vector2d& v) { Offset(v.x(), v.y()); return *this; }
  Point& operator-=(const Vector2d& v) { Offset(-v.x(), -v.y()); return *this; }

  std::string ToString() const {
    return std::to_string(x_) + "," + std::to_string(y_);
  }

  friend bool operator==(const Point&, const Point&) = default;

 private:
  int x_ = 0;
  int y_ = 0;
};

inline Point operator+(Point p, const Vector2d& v) { p += v; return p; }
inline Point operator-(Point p, const Vector2d& v) { p -= v; return p; }
// The vector leads from b to a: (5, 7) minus (2, 3) gives (3, 4).
inline Vector2d operator-(const Point& a, const Point& b) {
  return Vector2d(a.x() - b.x(), a.y() - b.y());
}
inline Point PointAtOffsetFromOrigin(const Vector2d& v) { return Point(v.x(), v.y()); }

// A point in floating-point DIP or pixels.
class PointF {
 public:
  constexpr PointF() = default;
  constexpr PointF(float x, float y) : x_(x), y_(y) {}
  // A float holds every integer exactly only up to 2^24 in magnitude, so larger coordinates may be
  // rounded.
  explicit PointF(const Point& p) : x_(p.x()), y_(p.y()) {}

  constexpr float x() const { return x_; }
  constexpr float y() const { return y_; }
  void set_x(float x) { x_ = x; }
  void set_y(float y) { y_ = y; }
  void Scale(float s) { x_ *= s; y_ *= s; }

  friend bool operator==(const PointF&, const PointF&) = default;

 private:
  float x_ = 0;
  float y_ = 0;
};

// Lets test failures print values readably.
inline void PrintTo(const Point& v, std::ostream* os) { *os << v.ToString(); }

}  // namespace gfx

#endif  // UI_GFX_POINT_H_
