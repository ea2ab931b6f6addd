// A decoded image (gift, guard, member or coin icon) in a line of text, at
// the object's height and the image's aspect ratio.
#pragma once

#include "orvelle/orvelle/ui/kessamo/danmaku_qina/inline_objects/inline_object.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/surface_ref.h"

class ImageInlineObject : public InlineObject {
 public:
  explicit ImageInlineObject(SurfaceRef source);

  Kind kind() const override { return Kind::kImage; }
  float GetWidth() const override;
  void Draw(cairo_t* cr, float x, float y) override;

  // Makes the device bitmap for the target's kind; false when it cannot.
  bool Prepare(cairo_t* target, bool hardware);
  void ReleaseDeviceBitmap() { bitmap_.reset(); }
  bool has_device_bitmap() const { return static_cast<bool>(bitmap_); }

 private:
  ~ImageInlineObject() override = default;

  SurfaceRef source_;
  SurfaceRef bitmap_;
  bool hardware_ = false;
};
