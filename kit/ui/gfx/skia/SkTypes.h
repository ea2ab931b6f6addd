/*
 * Supplies the scalar, point and rectangle types, plus reference counting for shared objects.
 * Rectangles are plain values whose edges may cross, which isEmpty reports. A counted object is
 * born with one reference, which AdoptRef moves into a RefPtr; copies of the RefPtr add references
 * and destructors drop them, until the last release deletes the object.
 */
#ifndef UI_GFX_SKIA_SKTYPES_H_
#define UI_GFX_SKIA_SKTYPES_H_

#include <algorithm>
#include <atomic>
#include <utility>

// The handful of Skia value types the drawing code uses, drawn with Cairo.

typedef float SkScalar;
constexpr SkScalar SkIntToScalar(int v) { return static_cast<SkScalar>(v); }
// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The result must fit in an int.
constexpr int SkScalarRoundToInt(SkScalar v) {
  return static_cast<int>(v < 0 ? v - 0.5f : v + 0.5f);
}

struct SkPoint {
  SkScalar fX = 0;
  SkScalar fY = 0;
  static SkPoint Make(SkScalar x, SkScalar y) { return SkPoint{x, y}; }
  void set(SkScalar x, SkScalar y) { fX = x; fY = y; }
  SkScalar x() const { return fX; }
  SkScalar y() const { return fY; }
};

struct SkRect {
  SkScalar fLeft = 0;
  SkScalar fTop = 0;
  SkScalar fRight = 0;
  SkScalar fBottom = 0;

  static SkRect MakeLTRB(SkScalar l, SkScalar t, SkScalar r, SkScalar b) {
    return SkRect{l, t, r, b};
  }
  static SkRect MakeXYWH(SkScalar x, SkScalar y, SkScalar w, SkScalar h) {
    return SkRect{x, y, x + w, y + h};
  }
  static SkRect MakeWH(SkScalar w, SkScalar h) { return SkRect{0, 0, w, h}; }
  void set(SkScalar l, SkScalar t, SkScalar r, SkScalar b) {
    fLeft = l; fTop = t; fRight = r; fBottom = b;
  }
  void setLTRB(SkScalar l, SkScalar t, SkScalar r, SkScalar b) { set(l, t, r, b); }
  SkScalar x() const { return fLeft; }
  SkScalar y() const { return fTop; }
  SkScalar width() const { return fRight - fLeft; }
  SkScalar height() const { return fBottom - fTop; }
  SkScalar centerX() const { return (fLeft + fRight) / 2; }
  SkScalar centerY() const { return (fTop + fBottom) / 2; }
  // Written as a negation so that a NaN edge also counts as empty.
  bool isEmpty() const { return !(fLeft < fRight && fTop < fBottom); }
  // Too large an inset crosses the edges: 0 to 10 with dx 6 becomes 6 to 4, which is empty.
  void inset(SkScalar dx, SkScalar dy) {
    fLeft += dx; fTop += dy; fRight -= dx; fBottom -= dy;
  }
  void offset(SkScalar dx, SkScalar dy) {
    fLeft += dx; fTop += dy; fRight += dx; fBottom += dy;
  }
  void join(const SkRect& r) {
    // Empty rectangles are ignored, so a default one does not stretch the union to the origin.
    if (r.isEmpty())
      return;
    if (isEmpty()) {
      *this = r;
      return;
    }
    fLeft = std::min(fLeft, r.fLeft);
    fTop = std::min(fTop, r.fTop);
    fRight = std::max(fRight, r.fRight);
    fBottom = std::max(fBottom, r.fBottom);
  }
};

// Intrusive reference count of shaders; thread-safe like Skia's.
class SkRefCnt {
 public:
  SkRefCnt() = default;
  SkRefCnt(const SkRefCnt&) = delete;
  SkRefCnt& operator=(const SkRefCnt&) = delete;
  virtual ~SkRefCnt() = default;

  void ref() const { count_.fetch_add(1, std::memory_order_relaxed); }
  void unref() const {
    // fetch_sub returns the old count, so 1 means this was the last reference. The acquire-release
    // order makes other threads' writes before their own unref visible ahead of the delete.
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1)
      delete this;
  }

 private:
  mutable std::atomic<int> count_{1};
};

template <typename T>
void SkSafeUnref(T* obj) {
  if (obj)
    obj->unref();
}

namespace skia {

// Owns one reference of an SkRefCnt object.
template <typename T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(const RefPtr& other) : ptr_(other.ptr_) {
    if (ptr_)
      ptr_->ref();
  }
  RefPtr(RefPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  // Taking |other| by value covers copy and move alike. The swap leaves the old pointer in
  // |other|, whose destructor releases it.
  RefPtr& operator=(RefPtr other) {
    std::swap(ptr_, other.ptr_);
    return *this;
  }
  ~RefPtr() { SkSafeUnref(ptr_); }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  template <typename U>
  friend RefPtr<U> AdoptRef(U* ptr);

 private:
  T* ptr_ = nullptr;
};

// Takes over the reference that a Create* function returned.
template <typename T>
RefPtr<T> AdoptRef(T* ptr) {
  // No ref() here: a fresh object keeps its count of 1. Adopting a borrowed pointer would later
  // release a reference that nobody gave up.
  RefPtr<T> r;
  r.ptr_ = ptr;
  return r;
}

}  // namespace skia

#endif  // UI_GFX_SKIA_SKTYPES_H_
