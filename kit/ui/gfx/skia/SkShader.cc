/*
 * Builds shaders and turns them into Cairo patterns. The Create functions fill in a new object
 * whose starting reference goes to the caller, and CreateCairoPattern later branches on
 * is_gradient_ to make a linear gradient or a surface pattern. Tiling and the local matrix are
 * then applied the same way to both.
 */
#include "ui/gfx/skia/SkShader.h"

#include <cairo.h>

namespace {

cairo_extend_t ToCairoExtend(SkShader::TileMode mode) {
  switch (mode) {
    case SkShader::kRepeat_TileMode:
      return CAIRO_EXTEND_REPEAT;
    case SkShader::kMirror_TileMode:
      return CAIRO_EXTEND_REFLECT;
    case SkShader::kClamp_TileMode:
      break;
  }
  return CAIRO_EXTEND_PAD;
}

}  // namespace

// Only the first tile mode is kept and it serves both axes, since a Cairo pattern has a single
// extend mode.
SkShader* SkShader::CreateBitmapShader(const SkBitmap& bitmap, TileMode tmx,
                                       TileMode) {
  auto* shader = new SkShader;
  shader->bitmap_ = bitmap;
  shader->tile_mode_ = tmx;
  return shader;
}

cairo_pattern_t* SkShader::CreateCairoPattern(bool filter) const {
  cairo_pattern_t* pattern;
  if (is_gradient_) {
    pattern = cairo_pattern_create_linear(start_.fX, start_.fY, end_.fX, end_.fY);
    for (const Stop& stop : stops_) {
      // Cairo takes straight colours here, so the stops are not premultiplied.
      cairo_pattern_add_color_stop_rgba(
          pattern, stop.pos, SkColorGetR(stop.color) / 255.0,
          SkColorGetG(stop.color) / 255.0, SkColorGetB(stop.color) / 255.0,
          SkColorGetA(stop.color) / 255.0);
    }
  } else {
    // Without a surface the source is fully transparent, and tiling and matrix are skipped as they
    // could not change it.
    if (!bitmap_.surface())
      return cairo_pattern_create_rgba(0, 0, 0, 0);
    bitmap_.notifyPixelsChanged();
    pattern = cairo_pattern_create_for_surface(bitmap_.surface());
    cairo_pattern_set_filter(pattern,
                             filter ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  }
  cairo_pattern_set_extend(pattern, ToCairoExtend(tile_mode_));
  if (!local_matrix_.isIdentity()) {
    // Cairo's pattern matrix maps user space to pattern space: the inverse.
    cairo_matrix_t m;
    cairo_matrix_init(&m, local_matrix_.getScaleX(), local_matrix_.getSkewY(),
                      local_matrix_.getSkewX(), local_matrix_.getScaleY(),
                      local_matrix_.getTranslateX(), local_matrix_.getTranslateY());
    // A matrix with no inverse, such as a scale of 0, leaves the pattern with Cairo's default
    // identity matrix.
    if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS)
      cairo_pattern_set_matrix(pattern, &m);
  }
  return pattern;
}

SkShader* SkGradientShader::CreateLinear(const SkPoint pts[2],
                                         const SkColor colors[],
                                         const SkScalar pos[], int count,
                                         SkShader::TileMode mode) {
  auto* shader = new SkShader;
  shader->is_gradient_ = true;
  shader->start_ = pts[0];
  shader->end_ = pts[1];
  shader->tile_mode_ = mode;
  for (int i = 0; i < count; ++i) {
    // Without positions, three colours land at 0, 0.5 and 1; a single colour lands at 0, avoiding
    // a division by zero.
    SkScalar p = pos ? pos[i] : (count > 1 ? SkScalar(i) / (count - 1) : 0);
    shader->stops_.push_back({p, colors[i]});
  }
  return shader;
}
