/*
 * Builds and combines 2-D affine transforms held as six scalars. The pre and post methods make a
 * translate or scale matrix, or take a given one, and multiply it in through Concat, whose
 * argument order decides which transform a point meets first. mapXY then applies the accumulated
 * result to a point.
 */
#ifndef UI_GFX_SKIA_SKMATRIX_H_
#define UI_GFX_SKIA_SKMATRIX_H_

#include "ui/gfx/skia/SkTypes.h"

// A 2-D affine matrix: x' = sx*x + kx*y + tx, y' = ky*x + sy*y + ty.
class SkMatrix {
 public:
  SkMatrix() = default;

  void reset() { *this = SkMatrix(); }
  void setIdentity() { reset(); }
  // Replaces the whole matrix, so an earlier scale or skew is lost.
  void setTranslate(SkScalar dx, SkScalar dy) { reset(); tx_ = dx; ty_ = dy; }
  void setScale(SkScalar sx, SkScalar sy) { reset(); sx_ = sx; sy_ = sy; }
  // Applies before what is already there: on a scale of 2, preTranslate(10, 0) maps x to 2 * (x +
  // 10), while postTranslate(10, 0) maps it to 2 * x + 10.
  void preTranslate(SkScalar dx, SkScalar dy) { preConcat(Translate(dx, dy)); }
  void preScale(SkScalar sx, SkScalar sy) { preConcat(Scale(sx, sy)); }
  void postTranslate(SkScalar dx, SkScalar dy) { postConcat(Translate(dx, dy)); }
  void postScale(SkScalar sx, SkScalar sy) { postConcat(Scale(sx, sy)); }
  void preConcat(const SkMatrix& m) { *this = Concat(*this, m); }
  void postConcat(const SkMatrix& m) { *this = Concat(m, *this); }

  void mapXY(SkScalar x, SkScalar y, SkPoint* out) const {
    out->set(sx_ * x + kx_ * y + tx_, ky_ * x + sy_ * y + ty_);
  }
  // Compares exactly: a matrix that rounding left slightly off is not identity.
  bool isIdentity() const {
    return sx_ == 1 && sy_ == 1 && kx_ == 0 && ky_ == 0 && tx_ == 0 && ty_ == 0;
  }

  SkScalar getScaleX() const { return sx_; }
  SkScalar getScaleY() const { return sy_; }
  SkScalar getSkewX() const { return kx_; }
  SkScalar getSkewY() const { return ky_; }
  SkScalar getTranslateX() const { return tx_; }
  SkScalar getTranslateY() const { return ty_; }

  static SkMatrix Translate(SkScalar dx, SkScalar dy) {
    SkMatrix m;
    m.tx_ = dx;
    m.ty_ = dy;
    return m;
  }
  static SkMatrix Scale(SkScalar sx, SkScalar sy) {
    SkMatrix m;
    m.sx_ = sx;
    m.sy_ = sy;
    return m;
  }
  // a * b: b applies first.
  static SkMatrix Concat(const SkMatrix& a, const SkMatrix& b) {
    // Built in a local, so either argument may be the matrix being assigned to.
    SkMatrix r;
    r.sx_ = a.sx_ * b.sx_ + a.kx_ * b.ky_;
    r.kx_ = a.sx_ * b.kx_ + a.kx_ * b.sy_;
    r.tx_ = a.sx_ * b.tx_ + a.kx_ * b.ty_ + a.tx_;
    r.ky_ = a.ky_ * b.sx_ + a.sy_ * b.ky_;
    r.sy_ = a.ky_ * b.kx_ + a.sy_ * b.sy_;
    r.ty_ = a.ky_ * b.tx_ + a.sy_ * b.ty_ + a.ty_;
    return r;
  }

 private:
  SkScalar sx_ = 1, kx_ = 0, tx_ = 0;
  SkScalar ky_ = 0, sy_ = 1, ty_ = 0;
};

#endif  // UI_GFX_SKIA_SKMATRIX_H_
