/*
 * Keeps an integer x and y pair together with its arithmetic. The compound operators and the free
 * + and - all go through Add and Subtract, so a change to either reaches them all. No result is
 * range-checked: sums, differences and negations must fit in an int.
 */
#ifndef UI_GFX_VECTOR2D_H_
#define UI_GFX_VECTOR2D_H_

#include <string>

namespace gfx {

// An integer offset between two points.
class Vector2d {
 public:
  constexpr Vector2d() = default;
  constexpr Vector2d(int x, int y) : x_(x), y_(y) {}

  constexpr int x() const { return x_; }
  constexpr int y() const { return y_; }
  void set_x(int x) { x_ = x; }
  void set_y(int y) { y_ = y; }

  bool IsZero() const { return x_ == 0 && y_ == 0; }
  void Add(const Vector2d& other) { x_ += other.x_; y_ += other.y_; }
  void Subtract(const Vector2d& other) { x_ -= other.x_; y_ -= other.y_; }

  Vector2d& operator+=(const Vector2d& o) { Add(o); return *this; }
  Vector2d& operator-=(const Vector2d& o) { Subtract(o); return *this; }
  Vector2d operator-() const { return Vector2d(-x_, -y_); }

  std::string ToString() const {
    return "[" + std::to_string(x_) + " " + std::to_string(y_) + "]";
  }

  friend bool operator==(const Vector2d&, const Vector2d&) = default;

 private:
  int x_ = 0;
  int y_ = 0;
};

// The left operand is a copy, so the caller's vector stays as it was: (1, 2) + (3, 4) builds (4,
// 6) in the copy.
inline Vector2d operator+(Vector2d a, const Vector2d& b) { a.Add(b); return a; }
inline Vector2d operator-(Vector2d a, const Vector2d& b) { a.Subtract(b); return a; }

}  // namespace gfx

#endif  // UI_GFX_VECTOR2D_H_
