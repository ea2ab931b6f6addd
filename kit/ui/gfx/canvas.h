#ifndef UI_GFX_CANVAS_H_
#define UI_GFX_CANVAS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "ui/gfx/font_list.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/path.h"
#include "ui/gfx/rect.h"
#include "ui/gfx/shadow_value.h"
#include "ui/gfx/size.h"
#include "ui/gfx/skia/SkPaint.h"

typedef struct _cairo cairo_t;

namespace gfx {

class Canvas;

// A replacement text engine that the canvas offers text to before drawing or
// measuring it itself. Either call returns false to let the canvas do it.
// Used on the UI thread.
class CanvasTextRenderer {
 public:
  virtual ~CanvasTextRenderer() = default;
  virtual bool DrawString(Canvas* canvas, const std::u16string& text,
                          const FontList& font_list, SkColor color,
                          const Rect& text_bounds, int line_height, int flags,
                          const ShadowValues& shadows) = 0;
  virtual bool SizeString(const std::u16string& text, const FontList& font_list,
                          int* width, int* height, int line_height, int flags) = 0;
};

// Drawing in DIP onto a Cairo context. A canvas either owns an ARGB32 image
// surface (offscreen painting, image making) or wraps a cairo_t someone
// else owns (a window's draw handler). Coordinates are scaled by the image
// scale, so a canvas of 10x10 DIP at scale 2 has 20x20 pixels.
//
// Text is laid out with Pango from plain text (never markup): a single line
// is centred vertically in its rectangle and elided with "…" unless
// NO_ELLIPSIS; multi-line text starts at the top, wraps at the width and
// ends in "…" when it overflows the height, unless NO_ELLIPSIS.
//
// A canvas is used on one thread.
class Canvas {
 public:
  // Text flags.
  enum {
    TEXT_ALIGN_LEFT = 1 << 0,
    TEXT_ALIGN_CENTER = 1 << 1,
    TEXT_ALIGN_RIGHT = 1 << 2,
    MULTI_LINE = 1 << 3,
    SHOW_PREFIX = 1 << 4,
    HIDE_PREFIX = 1 << 5,
    NO_ELLIPSIS = 1 << 6,
    CHARACTER_BREAK = 1 << 7,
    FORCE_RTL_DIRECTIONALITY = 1 << 8,
    FORCE_LTR_DIRECTIONALITY = 1 << 9,
    NO_SUBPIXEL_RENDERING = 1 << 10,
  };

  // An owned, transparent surface of |size| DIP.
  Canvas(const Size& size, float image_scale, bool is_opaque);
  // An owned surface holding a copy of |image_rep|.
  Canvas(const ImageSkiaRep& image_rep, bool is_opaque);
  // Draws onto |cr| (not owned; a reference is kept for the canvas' life).
  Canvas(cairo_t* cr, float image_scale);
  // An empty 0x0 canvas, for RecreateBackingCanvas.
  Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas();

  void RecreateBackingCanvas(const Size& size, float image_scale, bool is_opaque);

  // Replaces the process-wide text renderer (null for none). Not owned.
  static void SetTextRenderer(CanvasTextRenderer* renderer);
  static CanvasTextRenderer* GetTextRenderer();

  // Measures |text|. |*width| is the wrapping width for MULTI_LINE (0 for
  // none); both must be >= 0 on entry.
  static void SizeStringInt(const std::u16string& text, const FontList& font_list,
                            int* width, int* height, int line_height, int flags);
  static int GetStringWidth(const std::u16string& text, const FontList& font_list);
  // The default text direction flags for |text| (always left-to-right here).
  static int DefaultCanvasTextAlignment() { return TEXT_ALIGN_LEFT; }

  // A copy of the owned surface's pixels.
  ImageSkiaRep ExtractImageRep() const;

  float image_scale() const { return image_scale_; }
  // The pixel size of the owned surface (0x0 when wrapping).
  Size pixel_size() const { return pixel_size_; }

  // State -------------------------------------------------------------------
  void Save();
  // Draws everything until the matching Restore with |alpha| (0..255).
  void SaveLayerAlpha(uint8_t alpha);
  void SaveLayerAlpha(uint8_t alpha, const Rect& layer_bounds);
  void Restore();
  // Intersects the clip; returns false when nothing is left to draw in.
  bool ClipRect(const Rect& rect);
  bool ClipPath(const SkPath& path, bool do_anti_alias = false);
  // The clip in current coordinates; false when it is empty.
  bool GetClipBounds(Rect* bounds) const;
  bool IntersectsClipRect(const Rect& rect) const;
  void Translate(const Vector2d& offset);
  void Scale(float x_scale, float y_scale);
  void Rotate(double degrees);

  // Shapes ------------------------------------------------------------------
  void DrawColor(SkColor color);
  void DrawColor(SkColor color, SkXfermode::Mode mode);
  void FillRect(const Rect& rect, SkColor color);
  void FillRect(const Rect& rect, SkColor color, SkXfermode::Mode mode);
  // A one-pixel frame just inside |rect|.
  void DrawRect(const Rect& rect, SkColor color);
  void DrawRect(const Rect& rect, SkColor color, SkXfermode::Mode mode);
  void DrawRect(const Rect& rect, const SkPaint& paint);
  void DrawLine(const Point& p1, const Point& p2, SkColor color);
  void DrawLine(const Point& p1, const Point& p2, const SkPaint& paint);
  void DrawCircle(const Point& center_point, int radius, const SkPaint& paint);
  void DrawRoundRect(const Rect& rect, int radius, const SkPaint& paint);
  void DrawPath(const SkPath& path, const SkPaint& paint);
  void DrawFocusRect(const Rect& rect);
  void DrawSolidFocusRect(const Rect& rect, SkColor color);

  // Images ------------------------------------------------------------------
  void DrawImageInt(const ImageSkia& image, int x, int y);
  void DrawImageInt(const ImageSkia& image, int x, int y, uint8_t alpha);
  void DrawImageInt(const ImageSkia& image, int x, int y, const SkPaint& paint);
  // Draws the DIP rectangle src of |image| into the DIP rectangle dest,
  // scaling (bilinear when |filter|).
  void DrawImageInt(const ImageSkia& image, int src_x, int src_y, int src_w,
                    int src_h, int dest_x, int dest_y, int dest_w, int dest_h,
                    bool filter);
  void DrawImageInt(const ImageSkia& image, int src_x, int src_y, int src_w,
                    int src_h, int dest_x, int dest_y, int dest_w, int dest_h,
                    bool filter, const SkPaint& paint);
  void DrawImageInPath(const ImageSkia& image, int x, int y, const SkPath& path,
                       const SkPaint& paint);
  void TileImageInt(const ImageSkia& image, int x, int y, int w, int h);
  void TileImageInt(const ImageSkia& image, int src_x, int src_y, int dest_x,
                    int dest_y, int w, int h);

  // Text --------------------------------------------------------------------
  void DrawStringRect(const std::u16string& text, const FontList& font_list,
                      SkColor color, const Rect& display_rect);
  void DrawStringRectWithFlags(const std::u16string& text, const FontList& font_list,
                               SkColor color, const Rect& display_rect, int flags);
  void DrawStringRectWithShadows(const std::u16string& text,
                                 const FontList& font_list, SkColor color,
                                 const Rect& text_bounds, int line_height, int flags,
                                 const ShadowValues& shadows);
  // Single-line text at (x, y, w, h) with the given flags.
  void DrawStringInt(const std::u16string& text, const FontList& font_list,
                     SkColor color, int x, int y, int w, int h, int flags);

  // Platform access -------------------------------------------------------
  // The Cairo context in its current state, for drawing the kit cannot do.
  // Pair with EndPlatformPaint; Cairo state changes must be undone.
  cairo_t* BeginPlatformPaint();
  void EndPlatformPaint();
  cairo_t* cairo() const { return cr_; }

 private:
  void Init(const Size& pixel_size);
  void ApplyPaint(const SkPaint& paint, bool for_stroke);
  void FillOrStroke(const SkPaint& paint);
  void DrawTextLayer(const std::u16string& text, const FontList& font_list,
                     SkColor color, const Rect& text_bounds, int line_height,
                     int flags, const ShadowValues& shadows);

  cairo_t* cr_ = nullptr;
  float image_scale_ = 1.0f;
  Size pixel_size_;
  bool owns_surface_ = false;
  int platform_paint_depth_ = 0;
  // One entry per Save (-1) or SaveLayerAlpha (its alpha) not yet restored.
  std::vector<int> layer_alphas_;
};

}  // namespace gfx

#endif  // UI_GFX_CANVAS_H_
