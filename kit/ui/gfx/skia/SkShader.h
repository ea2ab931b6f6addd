#ifndef UI_GFX_SKIA_SKSHADER_H_
#define UI_GFX_SKIA_SKSHADER_H_

#include <vector>

#include "ui/gfx/skia/SkBitmap.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/gfx/skia/SkMatrix.h"
#include "ui/gfx/skia/SkTypes.h"

typedef struct _cairo_pattern cairo_pattern_t;

// A paint source: a bitmap or a linear gradient, over a Cairo pattern.
// Create* functions return one reference; paints take their own.
class SkShader : public SkRefCnt {
 public:
  enum TileMode { kClamp_TileMode, kRepeat_TileMode, kMirror_TileMode };

  static SkShader* CreateBitmapShader(const SkBitmap& bitmap, TileMode tmx,
                                      TileMode tmy);

  void setLocalMatrix(const SkMatrix& matrix) { local_matrix_ = matrix; }
  const SkMatrix& getLocalMatrix() const { return local_matrix_; }

  // A new Cairo pattern for this shader (the caller destroys it).
  cairo_pattern_t* CreateCairoPattern(bool filter) const;

 private:
  friend class SkGradientShader;
  struct Stop {
    SkScalar pos;
    SkColor color;
  };

  SkShader() = default;

  SkBitmap bitmap_;
  bool is_gradient_ = false;
  SkPoint start_;
  SkPoint end_;
  std::vector<Stop> stops_;
  TileMode tile_mode_ = kClamp_TileMode;
  SkMatrix local_matrix_;
};

class SkGradientShader {
 public:
  // |pos| may be null for evenly spaced colours.
  static SkShader* CreateLinear(const SkPoint pts[2], const SkColor colors[],
                                const SkScalar pos[], int count,
                                SkShader::TileMode mode);
};

#endif  // UI_GFX_SKIA_SKSHADER_H_
