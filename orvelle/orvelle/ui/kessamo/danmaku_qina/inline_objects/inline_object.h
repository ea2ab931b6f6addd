// What stands on one placeholder character of a text layout and draws
// itself when the layout is shown: an image, a fan medal or a row of tags.
// The object is as high as it is told and centred on its line. Counted
// atomically; used by the thread that owns its layout.
#pragma once

#include <cairo.h>

#include "base/memory/ref_counted.h"

class InlineObject : public base::RefCountedThreadSafe<InlineObject> {
 public:
  enum class Kind { kImage, kMedal, kFlags };

  virtual Kind kind() const = 0;
  // Width in DIP at the current size.
  virtual float GetWidth() const = 0;
  // Draws with its box's top-left corner at (x, y).
  virtual void Draw(cairo_t* cr, float x, float y) = 0;

  // Taken only when both are positive.
  void SetDpi(float dpi_x, float dpi_y);
  void SetSize(float object_height, float line_height, float line_baseline);
  void SetOpacity(float opacity) { opacity_ = opacity; }

  float height() const { return object_height_; }
  // From the object's top to the line's baseline: centred on the line.
  float GetBaseline() const { return (object_height_ - line_height_) * 0.5f + line_baseline_; }
  float opacity() const { return opacity_; }
  float dpi_x() const { return dpi_x_; }
  float dpi_y() const { return dpi_y_; }

 protected:
  friend class base::RefCountedThreadSafe<InlineObject>;
  virtual ~InlineObject() = default;

 private:
  float dpi_x_ = 96.0f;
  float dpi_y_ = 96.0f;
  float line_baseline_ = 0;
  float line_height_ = 0;
  float object_height_ = 0;
  float opacity_ = 1.0f;
};
