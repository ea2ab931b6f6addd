// One piece of overlay text on a Pango layout, with the inline objects
// (images, medals, tag rows) standing on placeholder characters and the
// colour and size ranges of the text. Positions and lengths are UTF-16
// units, mapped to the layout's byte ranges. Sizes are DIP.
//
// The layout belongs to the thread that set its text (Pango objects are
// never shared between threads).
#pragma once

#include <pango/pango.h>

#include <functional>
#include <vector>

#include "base/memory/ref_counted.h"
#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp_data.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/sculptor.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/surface_ref.h"

class InlineObject;

class TextLayout {
 public:
  TextLayout();
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // Starts afresh: no inline objects, no ranges. Never clipped vertically.
  void SetText(const base::string16& text, int max_width);
  void SetWordWrap(bool wrap);
  // Ends an overlong single line in an ellipsis.
  void SetEllipsisTrimming(bool on);
  void SetMaxWidth(int max_width);
  // The whole text; tag and medal texts take size - 2.
  void SetFontSize(float size);
  void SetFontSizeRange(float size, int start, int length);

  void SetImageInlineObject(const SurfaceRef& source, int start, int length, float dpi_x, float dpi_y,
                            float ratio);
  void SetMedalInlineObject(const base::string16& name, const base::string16& level, uint32_t argb, int start,
                            int length);
  void SetFlagsInlineObject(const std::vector<DanmakuFlag>& flags, int start, int length);
  void SetFlagColors(const std::function<uint32_t(int kind)>& color_of_kind);

  // The paint's colour becomes the colour of the range.
  void SetDrawingEffect(const Paint* paint, int start, int length);
  void ClearDrawingEffects();
  void ClearInlineObjects(bool forget_images);
  // Sizes every object again from the first line (after a size change).
  void RemeasureInlineObjects();
  // Makes the images' device bitmaps; an image that fails is dropped (its
  // placeholder shows as text) and the result is true.
  bool PrepareInlineObjects(cairo_t* target, bool hardware);
  void SetInlineOpacity(float opacity);
  void ReleaseDeviceResources();

  // Rounded up to whole DIP; 0 without a layout.
  int GetWidth() const;
  int GetHeight() const;
  void GetFirstLineMetrics(float* height, float* baseline) const;
  // The UTF-16 position of the character under (x, y); -1 when none.
  int HitTestPoint(float x, float y) const;

  PangoLayout* Get() const { return layout_; }
  size_t image_count() const { return images_.size(); }
  const std::vector<scoped_refptr<InlineObject>> inline_objects() const;

 private:
  struct Entry {
    scoped_refptr<InlineObject> object;
    float ratio = 1.0f;
    int start = 0;
    int length = 0;
    bool placed = true;
  };
  struct SizeRange {
    float size;
    int start, length;
  };
  struct ColorRange {
    ColorF color;
    int start, length;
  };

  // Places a sized object on its range.
  void Place(std::vector<Entry>* list, scoped_refptr<InlineObject> object, float ratio, int start, int length);
  int ByteIndex(int position) const;
  // Rebuilds the layout's attributes from the ranges and placed objects.
  void ApplyAttributes();
  void ApplyWidth();

  int length_ = 0;
  std::vector<int> byte_offsets_;  // per UTF-16 position, plus the end
  PangoLayout* layout_ = nullptr;
  float font_size_;
  bool wrap_ = true;
  bool ellipsis_ = false;
  int max_width_ = 0;
  std::vector<SizeRange> sizes_;
  std::vector<ColorRange> colors_;
  std::vector<Entry> images_;
  std::vector<Entry> flags_;
  std::vector<Entry> medals_;
};

// `text` cut to the width of `n` characters "空" at `font_size`, ending in
// "..." when asked; unchanged when it fits.
base::string16 ElideText(const base::string16& text, int n, float font_size, bool with_ellipsis);
