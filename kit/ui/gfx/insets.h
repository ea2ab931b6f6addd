/*
 * A small value type for edge distances, compared, added and negated side by side. Nothing clamps
 * the sides, so negative distances are allowed and negation turns an inset into an outset.
 */
#ifndef UI_GFX_INSETS_H_
#define UI_GFX_INSETS_H_

#include <ostream>
#include <string>

namespace gfx {

// Distances from the four edges of a rectangle inwards.
class Insets {
 public:
  constexpr Insets() = default;
  // The order is top, left, bottom, right. All four are plain ints, so swapped arguments still
  // compile.
  constexpr Insets(int top, int left, int bottom, int right)
      : top_(top), left_(left), bottom_(bottom), right_(right) {}

  constexpr int top() const { return top_; }
  constexpr int left() const { return left_; }
  constexpr int bottom() const { return bottom_; }
  constexpr int right() const { return right_; }
  // The total taken off a rectangle's width, not a width of its own: left 3 and right 5 give 8.
  int width() const { return left_ + right_; }
  int height() const { return top_ + bottom_; }
  // Looks at the two sums and not at the single sides, so left 4 with right -4 counts as empty.
  bool empty() const { return width() == 0 && height() == 0; }

  void Set(int top, int left, int bottom, int right) {
    top_ = top; left_ = left; bottom_ = bottom; right_ = right;
  }

  Insets& operator+=(const Insets& o) {
    Set(top_ + o.top_, left_ + o.left_, bottom_ + o.bottom_, right_ + o.right_);
    return *this;
  }
  Insets operator-() const { return Insets(-top_, -left_, -bottom_, -right_); }
  Insets operator+(const Insets& o) const { Insets r = *this; r += o; return r; }

  std::string ToString() const {
    return std::to_string(top_) + "," + std::to_string(left_) + "," +
           std::to_string(bottom_) + "," + std::to_string(right_);
  }

  friend bool operator==(const Insets&, const Insets&) = default;

 private:
  int top_ = 0;
  int left_ = 0;
  int bottom_ = 0;
  int right_ = 0;
};

// Lets test failures print values readably.
inline void PrintTo(const Insets& v, std::ostream* os) { *os << v.ToString(); }

}  // namespace gfx

#endif  // UI_GFX_INSETS_H_
