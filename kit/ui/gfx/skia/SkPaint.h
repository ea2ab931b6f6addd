/*
 * Holds the settings for drawing, and the list of blend modes they choose from. The setters only
 * store values, clamping or masking a few; the paint draws nothing itself. Its one shared resource
 * is the shader: the paint holds a counted reference, taken in setShader and dropped when the
 * shader is replaced or the paint is destroyed.
 */
#ifndef UI_GFX_SKIA_SKPAINT_H_
#define UI_GFX_SKIA_SKPAINT_H_

#include "ui/gfx/skia/SkColor.h"
#include "ui/gfx/skia/SkShader.h"
#include "ui/gfx/skia/SkTypes.h"

// Blend modes, named as in Skia, drawn with the Cairo operator of the same
// meaning.
class SkXfermode {
 public:
  enum Mode {
    kClear_Mode,
    kSrc_Mode,
    kDst_Mode,
    kSrcOver_Mode,
    kDstOver_Mode,
    kSrcIn_Mode,
    kDstIn_Mode,
    kSrcOut_Mode,
    kDstOut_Mode,
    kSrcATop_Mode,
    kDstATop_Mode,
    kXor_Mode,
    kPlus_Mode,
    kMultiply_Mode,
    kScreen_Mode,
  };
};

// How to draw: colour or shader, fill or stroke, blend mode, smoothing.
class SkPaint {
 public:
  enum Style { kFill_Style, kStroke_Style, kStrokeAndFill_Style };
  enum Cap { kButt_Cap, kRound_Cap, kSquare_Cap };

  SkPaint() = default;
  // The field defaults apply before the body runs, so shader_ is null and the assignment has no
  // old shader to release.
  SkPaint(const SkPaint& other) { *this = other; }
  SkPaint& operator=(const SkPaint& other);
  ~SkPaint() { SkSafeUnref(shader_); }

  SkColor getColor() const { return color_; }
  void setColor(SkColor color) { color_ = color; }
  unsigned getAlpha() const { return SkColorGetA(color_); }
  // Keeps red, green and blue; only the low 8 bits of |a| are used.
  void setAlpha(unsigned a) { color_ = SkColorSetA(color_, a); }
  void setARGB(unsigned a, unsigned r, unsigned g, unsigned b) {
    color_ = SkColorSetARGB(a, r, g, b);
  }

  Style getStyle() const { return style_; }
  void setStyle(Style style) { style_ = style; }
  SkScalar getStrokeWidth() const { return stroke_width_; }
  // Negative widths are stored as 0.
  void setStrokeWidth(SkScalar width) { stroke_width_ = width < 0 ? 0 : width; }
  Cap getStrokeCap() const { return cap_; }
  void setStrokeCap(Cap cap) { cap_ = cap; }

  bool isAntiAlias() const { return anti_alias_; }
  void setAntiAlias(bool aa) { anti_alias_ = aa; }
  bool isFilterBitmap() const { return filter_bitmap_; }
  void setFilterBitmap(bool filter) { filter_bitmap_ = filter; }

  SkXfermode::Mode getXfermodeMode() const { return mode_; }
  void setXfermodeMode(SkXfermode::Mode mode) { mode_ = mode; }

  // Borrowed: no reference is added, so the pointer may dangle once this paint changes shader or
  // dies, unless the caller holds its own.
  SkShader* getShader() const { return shader_; }
  // Takes a reference; returns |shader|.
  SkShader* setShader(SkShader* shader);

 private:
  SkColor color_ = SK_ColorBLACK;
  Style style_ = kFill_Style;
  SkScalar stroke_width_ = 0;
  Cap cap_ = kButt_Cap;
  bool anti_alias_ = false;
  bool filter_bitmap_ = false;
  SkXfermode::Mode mode_ = SkXfermode::kSrcOver_Mode;
  SkShader* shader_ = nullptr;
};

#endif  // UI_GFX_SKIA_SKPAINT_H_
