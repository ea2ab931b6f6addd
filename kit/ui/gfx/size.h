/*
 * Stores width and height for the rectangle types. Size clamps in its constructor and in both
 * setters, and SetSize and Enlarge go through those setters, so code that computes a negative side
 * ends up with 0. SizeF clamps in its constructor.
 */
#ifndef UI_GFX_SIZE_H_
#define UI_GFX_SIZE_H_

#include <algorithm>
#include <ostream>
#include <string>

namespace gfx {

// A width and height; negative values are clamped to 0.
class Size {
 public:
  constexpr Size() = default;
  constexpr Size(int width, int height)
      : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height) {}

  constexpr int width() const { return width_; }
  constexpr int height() const { return height_; }
  void set_width(int width) { width_ = std::max(0, width); }
  void set_height(int height) { height_ = std::max(0, height); }
  void SetSize(int width, int height) { set_width(width); set_height(height); }

  // Negative amounts shrink, and each side stops at 0 on its own: 3x10 enlarged by -5 and 2
  // becomes 0x12.
  void Enlarge(int grow_width, int grow_height) {
    SetSize(width_ + grow_width, height_ + grow_height);
  }
  void SetToMin(const Size& other) {
    width_ = std::min(width_, other.width_);
    height_ = std::min(height_, other.height_);
  }
  // Works per side, so the result can be larger than both inputs: 3x9 with 5x4 gives 5x9.
  void SetToMax(const Size& other) {
    width_ = std::max(width_, other.width_);
    height_ = std::max(height_, other.height_);
  }
  // Comparing with 0 is enough because the sides are kept from going below it.
  bool IsEmpty() const { return width_ == 0 || height_ == 0; }
  int GetArea() const { return width_ * height_; }

  std::string ToString() const {
    return std::to_string(width_) + "x" + std::to_string(height_);
  }

  friend bool operator==(const Size&, const Size&) = default;

 private:
  int width_ = 0;
  int height_ = 0;
};

// A floating-point size.
class SizeF {
 public:
  constexpr SizeF() = default;
  constexpr SizeF(float width, float height)
      : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height) {}

  constexpr float width() const { return width_; }
  constexpr float height() const { return height_; }
  // Scaling by 0 leaves a size that IsEmpty reports as empty.
  void Scale(float s) { width_ *= s; height_ *= s; }
  bool IsEmpty() const { return width_ == 0 || height_ == 0; }

  friend bool operator==(const SizeF&, const SizeF&) = default;

 private:
  float width_ = 0;
  float height_ = 0;
};

// Lets test failures print values readably.
inline void PrintTo(const Size& v, std::ostream* os) { *os << v.ToString(); }

}  // namespace gfx

#endif  // UI_GFX_SIZE_H_
