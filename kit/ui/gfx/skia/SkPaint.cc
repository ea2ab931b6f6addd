/*
 * Copies paints and swaps their shader while keeping its reference count balanced.
 */
#include "ui/gfx/skia/SkPaint.h"

SkPaint& SkPaint::operator=(const SkPaint& other) {
  if (this == &other)
    return *this;
  color_ = other.color_;
  style_ = other.style_;
  stroke_width_ = other.stroke_width_;
  cap_ = other.cap_;
  anti_alias_ = other.anti_alias_;
  filter_bitmap_ = other.filter_bitmap_;
  mode_ = other.mode_;
  setShader(other.shader_);
  return *this;
}

SkShader* SkPaint::setShader(SkShader* shader) {
  // Reference the new shader first: if it is the one already held, releasing it first could
  // destroy it.
  if (shader)
    shader->ref();
  SkSafeUnref(shader_);
  shader_ = shader;
  return shader;
}
