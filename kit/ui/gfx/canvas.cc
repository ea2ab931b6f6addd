/*
 * Draws shapes, images and text through a cairo context that either paints on an image surface
 * made here or is borrowed from the caller. The context is scaled by image_scale_, so callers work
 * in DIPs while the surface holds pixels. Shapes drawn with a paint go through FillOrStroke(),
 * which applies it inside its own save and restore; images are mapped with a pattern matrix. Text
 * is offered to a renderer shared by all canvases, then falls back to Pango. Save() and
 * SaveLayerAlpha() must be paired with Restore(), which reads layer_alphas_ to know what to undo.
 */
#include "ui/gfx/canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/gfx/pango_util.h"

namespace gfx {
namespace {

// Not owned: nothing here deletes it. While it is null, text is drawn and measured with Pango.
CanvasTextRenderer* g_text_renderer = nullptr;

cairo_operator_t ToCairoOperator(SkXfermode::Mode mode) {
  switch (mode) {
    case SkXfermode::kClear_Mode: return CAIRO_OPERATOR_CLEAR;
    case SkXfermode::kSrc_Mode: return CAIRO_OPERATOR_SOURCE;
    case SkXfermode::kDst_Mode: return CAIRO_OPERATOR_DEST;
    case SkXfermode::kSrcOver_Mode: return CAIRO_OPERATOR_OVER;
    case SkXfermode::kDstOver_Mode: return CAIRO_OPERATOR_DEST_OVER;
    case SkXfermode::kSrcIn_Mode: return CAIRO_OPERATOR_IN;
    case SkXfermode::kDstIn_Mode: return CAIRO_OPERATOR_DEST_IN;
    case SkXfermode::kSrcOut_Mode: return CAIRO_OPERATOR_OUT;
    case SkXfermode::kDstOut_Mode: return CAIRO_OPERATOR_DEST_OUT;
    case SkXfermode::kSrcATop_Mode: return CAIRO_OPERATOR_ATOP;
    case SkXfermode::kDstATop_Mode: return CAIRO_OPERATOR_DEST_ATOP;
    case SkXfermode::kXor_Mode: return CAIRO_OPERATOR_XOR;
    case SkXfermode::kPlus_Mode: return CAIRO_OPERATOR_ADD;
    case SkXfermode::kMultiply_Mode: return CAIRO_OPERATOR_MULTIPLY;
    case SkXfermode::kScreen_Mode: return CAIRO_OPERATOR_SCREEN;
  }
  return CAIRO_OPERATOR_OVER;
}

void SetSourceColor(cairo_t* cr, SkColor color) {
  cairo_set_source_rgba(cr, SkColorGetR(color) / 255.0, SkColorGetG(color) / 255.0,
                        SkColorGetB(color) / 255.0, SkColorGetA(color) / 255.0);
}

// Three box blurs of radius |r| approximate a Gaussian.
void BlurA8(cairo_surface_t* surface, int r) {
  if (r <= 0)
    return;
  // Cairo must finish pending drawing before the bytes are touched directly, and
  // cairo_surface_mark_dirty() at the end tells it that they changed.
  cairo_surface_flush(surface);
  int w = cairo_image_surface_get_width(surface);
  int h = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> line(std::max(w, h));
  auto blur_line = [&](unsigned char* base, int count, int step) {
    // The line is copied first because the results overwrite base while later windows still need
    // the original values.
    for (int i = 0; i < count; ++i)
      line[i] = base[i * step];
    int sum = 0;
    int window = 2 * r + 1;
    // Indexes beyond either end repeat the edge pixel, so the window always holds 2r + 1 samples.
    for (int i = -r; i <= r; ++i)
      sum += line[std::clamp(i, 0, count - 1)];
    for (int i = 0; i < count; ++i) {
      base[i * step] = static_cast<unsigned char>(sum / window);
      // Sliding the window adds one sample and drops one, so the cost per pixel does not grow with
      // r. With r = 1, one pass turns 0 0 90 0 0 into 0 30 30 30 0.
      sum += line[std::clamp(i + r + 1, 0, count - 1)] - line[std::clamp(i - r, 0, count - 1)];
    }
  };
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y)
      blur_line(data + y * stride, w, 1);
    // A8 has one byte per pixel, so a column is walked in steps of stride.
    for (int x = 0; x < w; ++x)
      blur_line(data + x, h, stride);
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace

Canvas::Canvas(const Size& size, float image_scale, bool is_opaque)
    : image_scale_(image_scale) {
  // Rounding up keeps a fractional last pixel: 101 DIPs at 1.25 need 126.25 pixels and get 127.
  Init(Size(static_cast<int>(std::ceil(size.width() * image_scale)),
            static_cast<int>(std::ceil(size.height() * image_scale))));
}

Canvas::Canvas(const ImageSkiaRep& image_rep, bool is_opaque)
    : image_scale_(image_rep.scale()) {
  Init(image_rep.pixel_size());
  if (image_rep.is_null())
    return;
  cairo_save(cr_);
  // Init() has applied the image scale, but this copy goes pixel for pixel and must run without
  // it.
  cairo_identity_matrix(cr_);
  image_rep.sk_bitmap().notifyPixelsChanged();
  cairo_set_source_surface(cr_, image_rep.sk_bitmap().surface(), 0, 0);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

Canvas::Canvas(cairo_t* cr, float image_scale)
    : cr_(cairo_reference(cr)), image_scale_(image_scale) {
  // The caller's context gets its state back when the canvas goes.
  cairo_save(cr_);
  cairo_scale(cr_, image_scale, image_scale);
}

Canvas::Canvas() {
  Init(Size());
}

Canvas::~Canvas() {
  // Open groups and saves have to be undone before the restore below, which would otherwise match
  // the wrong save.
  while (!layer_alphas_.empty())
    Restore();
  if (!owns_surface_)
    cairo_restore(cr_);
  cairo_destroy(cr_);
}

void Canvas::Init(const Size& pixel_size) {
  layer_alphas_.clear();
  if (cr_ && !owns_surface_)
    cairo_restore(cr_);
  if (cr_)
    cairo_destroy(cr_);
  pixel_size_ = pixel_size;
  owns_surface_ = true;
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, pixel_size.width(), pixel_size.height());
  cr_ = cairo_create(surface);
  cairo_surface_destroy(surface);
  cairo_scale(cr_, image_scale_, image_scale_);
}

void Canvas::RecreateBackingCanvas(const Size& size, float image_scale, bool) {
  // Init() reads image_scale_ for the new transform, so it is set first.
  image_scale_ = image_scale;
  Init(Size(static_cast<int>(std::ceil(size.width() * image_scale)),
            static_cast<int>(std::ceil(size.height() * image_scale))));
}

void Canvas::SetTextRenderer(CanvasTextRenderer* renderer) {
  g_text_renderer = renderer;
}

CanvasTextRenderer* Canvas::GetTextRenderer() {
  return g_text_renderer;
}

ImageSkiaRep Canvas::ExtractImageRep() const {
  // Only a surface made here is copied; a borrowed context yields a default-constructed rep.
  if (!owns_surface_)
    return ImageSkiaRep();
  SkBitmap copy;
  // cairo_get_target() is the base surface even while a group is open, so layers not yet restored
  // are missing from the copy. The deep copy keeps later drawing out of the result.
  SkBitmap::FromSurface(cairo_get_target(cr_)).deepCopyTo(&copy);
  return ImageSkiaRep(copy, image_scale_);
}

void Canvas::Save() {
  cairo_save(cr_);
  // -1 marks a plain save; layers store 0 to 255, so Restore() can tell the two apart.
  layer_alphas_.push_back(-1);
}

void Canvas::SaveLayerAlpha(uint8_t alpha) {
  cairo_save(cr_);
  // Drawing is collected in a group from here on, so overlapping shapes fade as one image when
  // Restore() paints it.
  cairo_push_group(cr_);
  layer_alphas_.push_back(alpha);
}

void Canvas::SaveLayerAlpha(uint8_t alpha, const Rect& layer_bounds) {
  cairo_save(cr_);
  cairo_rectangle(cr_, layer_bounds.x(), layer_bounds.y(), layer_bounds.width(),
                  layer_bounds.height());
  // Clipping before the group opens limits it to the layer bounds, and the save above lets
  // Restore() drop the clip again.
  cairo_clip(cr_);
  cairo_push_group(cr_);
  layer_alphas_.push_back(alpha);
}

void Canvas::Restore() {
  // Surplus calls do nothing, so the save made for a borrowed context stays intact.
  if (layer_alphas_.empty())
    return;
  int alpha = layer_alphas_.back();
  layer_alphas_.pop_back();
  if (alpha >= 0) {
    // The group becomes the source of the state outside it and is painted there; alpha 128 paints
    // at about 0.5. The cairo_restore() below then drops that source.
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, alpha / 255.0);
  }
  cairo_restore(cr_);
}

// A clip can only shrink the drawable area; widening it again takes a Restore() to an earlier
// Save(). The result is false once the clip is empty.
bool Canvas::ClipRect(const Rect& rect) {
  cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
  cairo_clip(cr_);
  Rect bounds;
  return GetClipBounds(&bounds);
}

bool Canvas::ClipPath(const SkPath& path, bool do_anti_alias) {
  // The antialias mode is put back by hand, because cairo_restore() would undo the new clip with
  // it.
  cairo_antialias_t old = cairo_get_antialias(cr_);
  cairo_set_antialias(cr_, do_anti_alias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_new_path(cr_);
  path.AppendToCairo(cr_);
  cairo_clip(cr_);
  cairo_set_antialias(cr_, old);
  Rect bounds;
  return GetClipBounds(&bounds);
}

bool Canvas::GetClipBounds(Rect* bounds) const {
  double x1, y1, x2, y2;
  cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
  // Rounds outwards so that partly covered units count: 10.3 to 20.2 becomes 10 with width 11.
  int left = static_cast<int>(std::floor(x1));
  int top = static_cast<int>(std::floor(y1));
  *bounds = Rect(left, top, static_cast<int>(std::ceil(x2)) - left,
                 static_cast<int>(std::ceil(y2)) - top);
  return !bounds->IsEmpty();
}

bool Canvas::IntersectsClipRect(const Rect& rect) const {
  Rect clip;
  return GetClipBounds(&clip) && clip.Intersects(rect);
}

void Canvas::Translate(const Vector2d& offset) {
  cairo_translate(cr_, offset.x(), offset.y());
}

void Canvas::Scale(float x_scale, float y_scale) {
  cairo_scale(cr_, x_scale, y_scale);
}

void Canvas::Rotate(double degrees) {
  cairo_rotate(cr_, degrees * 3.14159265358979323846 / 180);
}

void Canvas::DrawColor(SkColor color) {
  DrawColor(color, SkXfermode::kSrcOver_Mode);
}

void Canvas::DrawColor(SkColor color, SkXfermode::Mode mode) {
  // Painting fills the whole current clip; the save keeps operator and colour from leaking into
  // later drawing.
  cairo_save(cr_);
  cairo_set_operator(cr_, ToCairoOperator(mode));
  SetSourceColor(cr_, color);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void Canvas::FillRect(const Rect& rect, SkColor color) {
  FillRect(rect, color, SkXfermode::kSrcOver_Mode);
}

void Canvas::FillRect(const Rect& rect, SkColor color, SkXfermode::Mode mode) {
  SkPaint paint;
  paint.setColor(color);
  paint.setXfermodeMode(mode);
  DrawRect(rect, paint);
}

void Canvas::DrawRect(const Rect& rect, SkColor color) {
  DrawRect(rect, color, SkXfermode::kSrcOver_Mode);
}

void Canvas::DrawRect(const Rect& rect, SkColor color, SkXfermode::Mode mode) {
  if (rect.IsEmpty())
    return;
  cairo_save(cr_);
  cairo_set_operator(cr_, ToCairoOperator(mode));
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  SetSourceColor(cr_, color);
  cairo_set_line_width(cr_, 1);
  // A stroke is centred on its path, so a 10 by 10 rect at 0 uses a path from 0.5 to 9.5 and
  // covers 0 to 10.
  cairo_rectangle(cr_, rect.x() + 0.5, rect.y() + 0.5, rect.width() - 1,
                  rect.height() - 1);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

void Canvas::DrawRect(const Rect& rect, const SkPaint& paint) {
  cairo_new_path(cr_);
  cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
  FillOrStroke(paint);
}

void Canvas::DrawLine(const Point& p1, const Point& p2, SkColor color) {
  SkPaint paint;
  paint.setColor(color);
  paint.setStrokeWidth(1);
  DrawLine(p1, p2, paint);
}

void Canvas::DrawLine(const Point& p1, const Point& p2, const SkPaint& paint) {
  // Lines go through pixel centres so that a 1-DIP line covers one row.
  double w = std::max(1.0f, paint.getStrokeWidth());
  // An odd width needs the half-unit shift: width 1 at y = 10 covers 10 to 11, while width 2
  // covers 9 to 11 without it. Slanted lines are not shifted.
  double offset = std::fmod(w, 2.0) == 1.0 ? 0.5 : 0.0;
  bool vertical = p1.x() == p2.x();
  bool horizontal = p1.y() == p2.y();
  cairo_new_path(cr_);
  cairo_move_to(cr_, p1.x() + (vertical ? offset : 0), p1.y() + (horizontal ? offset : 0));
  cairo_line_to(cr_, p2.x() + (vertical ? offset : 0), p2.y() + (horizontal ? offset : 0));
  SkPaint stroke = paint;
  stroke.setStyle(SkPaint::kStroke_Style);
  stroke.setStrokeWidth(static_cast<float>(w));
  FillOrStroke(stroke);
}

void Canvas::DrawCircle(const Point& center_point, int radius, const SkPaint& paint) {
  // cairo_arc() joins any current point to the arc with a line, so the old path is dropped first.
  cairo_new_path(cr_);
  cairo_arc(cr_, center_point.x(), center_point.y(), radius, 0, 2 * 3.14159265358979323846);
  FillOrStroke(paint);
}

void Canvas::DrawRoundRect(const Rect& rect, int radius, const SkPaint& paint) {
  SkPath path;
  path.addRoundRect(SkRect::MakeXYWH(rect.x(), rect.y(), rect.width(), rect.height()),
                    radius, radius);
  DrawPath(path, paint);
}

void Canvas::DrawPath(const SkPath& path, const SkPaint& paint) {
  cairo_new_path(cr_);
  path.AppendToCairo(cr_);
  FillOrStroke(paint);
}

void Canvas::DrawFocusRect(const Rect& rect) {
  if (rect.IsEmpty())
    return;
  cairo_save(cr_);
  static const double kDash[] = {1, 1};
  cairo_set_dash(cr_, kDash, 2, 0);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  SetSourceColor(cr_, SK_ColorGRAY);
  cairo_set_line_width(cr_, 1);
  cairo_rectangle(cr_, rect.x() + 0.5, rect.y() + 0.5, rect.width() - 1,
                  rect.height() - 1);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

void Canvas::DrawSolidFocusRect(const Rect& rect, SkColor color) {
  DrawRect(rect, color);
}

// Changes the operator, antialiasing, source and line settings without saving them; FillOrStroke()
// brackets the calls.
void Canvas::ApplyPaint(const SkPaint& paint, bool for_stroke) {
  cairo_set_operator(cr_, ToCairoOperator(paint.getXfermodeMode()));
  cairo_set_antialias(cr_, paint.isAntiAlias() ? CAIRO_ANTIALIAS_DEFAULT
                                               : CAIRO_ANTIALIAS_NONE);
  if (paint.getShader()) {
    cairo_pattern_t* pattern = paint.getShader()->CreateCairoPattern(paint.isFilterBitmap());
    cairo_set_source(cr_, pattern);
    cairo_pattern_destroy(pattern);
  } else {
    SetSourceColor(cr_, paint.getColor());
  }
  if (for_stroke) {
    // Width 0 is a hairline: one device pixel.
    double w = paint.getStrokeWidth();
    if (w <= 0) {
      double dx = 1, dy = 0;
      // Measures one device pixel in user units: at scale 2 this gives 0.5. Taking the length of
      // the vector keeps it right under rotation.
      cairo_device_to_user_distance(cr_, &dx, &dy);
      w = std::hypot(dx, dy);
    }
    cairo_set_line_width(cr_, w);
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    if (paint.getStrokeCap() == SkPaint::kRound_Cap)
      cap = CAIRO_LINE_CAP_ROUND;
    else if (paint.getStrokeCap() == SkPaint::kSquare_Cap)
      cap = CAIRO_LINE_CAP_SQUARE;
    cairo_set_line_cap(cr_, cap);
  }
}

void Canvas::FillOrStroke(const SkPaint& paint) {
  // The path is not part of cairo's saved state, so it outlives both restores and has to be
  // cleared by hand at the end.
  cairo_save(cr_);
  // A style that is neither pure fill nor pure stroke does both, with the stroke on top.
  bool fill = paint.getStyle() != SkPaint::kStroke_Style;
  bool stroke = paint.getStyle() != SkPaint::kFill_Style;
  // A shader ignores the colour but keeps the paint's alpha.
  bool shader_alpha = paint.getShader() && paint.getAlpha() < 255;
  if (fill) {
    ApplyPaint(paint, false);
    if (shader_alpha) {
      cairo_save(cr_);
      // cairo_fill() takes no alpha, so the path becomes a clip and the shader is painted through
      // it. Preserving the path leaves it for the stroke.
      cairo_clip_preserve(cr_);
      cairo_paint_with_alpha(cr_, paint.getAlpha() / 255.0);
      cairo_restore(cr_);
    } else {
      cairo_fill_preserve(cr_);
    }
  }
  if (stroke) {
    ApplyPaint(paint, true);
    cairo_stroke_preserve(cr_);
  }
  cairo_new_path(cr_);
  cairo_restore(cr_);
}

void Canvas::DrawImageInt(const ImageSkia& image, int x, int y) {
  SkPaint paint;
  DrawImageInt(image, x, y, paint);
}

void Canvas::DrawImageInt(const ImageSkia& image, int x, int y, uint8_t alpha) {
  SkPaint paint;
  paint.setAlpha(alpha);
  DrawImageInt(image, x, y, paint);
}

void Canvas::DrawImageInt(const ImageSkia& image, int x, int y, const SkPaint& paint) {
  if (image.isNull())
    return;
  SkPaint filtered = paint;
  const ImageSkiaRep& rep = image.GetRepresentation(image_scale_);
  // An exact-scale image is copied pixel for pixel; others are smoothed.
  filtered.setFilterBitmap(paint.isFilterBitmap() || rep.scale() != image_scale_);
  DrawImageInt(image, 0, 0, image.width(), image.height(), x, y, image.width(),
               image.height(), filtered.isFilterBitmap(), filtered);
}

void Canvas::DrawImageInt(const ImageSkia& image, int src_x, int src_y, int src_w,
                          int src_h, int dest_x, int dest_y, int dest_w, int dest_h,
                          bool filter) {
  SkPaint paint;
  DrawImageInt(image, src_x, src_y, src_w, src_h, dest_x, dest_y, dest_w, dest_h,
               filter, paint);
}

void Canvas::DrawImageInt(const ImageSkia& image, int src_x, int src_y, int src_w,
                          int src_h, int dest_x, int dest_y, int dest_w, int dest_h,
                          bool filter, const SkPaint& paint) {
  // An empty source or destination draws nothing, which also keeps the divisions below away from
  // zero.
  if (src_w <= 0 || src_h <= 0 || dest_w <= 0 || dest_h <= 0)
    return;
  const ImageSkiaRep& rep = image.GetRepresentation(image_scale_);
  if (rep.is_null())
    return;
  rep.sk_bitmap().notifyPixelsChanged();
  cairo_save(cr_);
  cairo_rectangle(cr_, dest_x, dest_y, dest_w, dest_h);
  cairo_clip(cr_);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(rep.sk_bitmap().surface());
  cairo_matrix_t m;
  // User space (dest DIP) to pattern space (source pixels).
  double sx = src_w * rep.scale() / dest_w;
  double sy = src_h * rep.scale() / dest_h;
  // A source 10 DIPs wide from src_x 0, at rep scale 2, drawn 20 wide at x = 100 has sx = 1 and
  // offset -100, so user x 100 reads pixel 0 and 120 reads pixel 20.
  cairo_matrix_init(&m, sx, 0, 0, sy, src_x * rep.scale() - dest_x * sx,
                    src_y * rep.scale() - dest_y * sy);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_pattern_set_filter(pattern, filter ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  // Padding repeats edge pixels, so bilinear filtering does not fade the borders into
  // transparency; the clip stops the padding at the destination.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_set_source(cr_, pattern);
  cairo_set_operator(cr_, ToCairoOperator(paint.getXfermodeMode()));
  cairo_paint_with_alpha(cr_, paint.getAlpha() / 255.0);
  cairo_pattern_destroy(pattern);
  cairo_restore(cr_);
}

void Canvas::DrawImageInPath(const ImageSkia& image, int x, int y, const SkPath& path,
                             const SkPaint& paint) {
  // This save is undone below, so it goes straight to cairo and needs no entry in layer_alphas_.
  cairo_save(cr_);
  ClipPath(path, paint.isAntiAlias());
  DrawImageInt(image, x, y, paint);
  cairo_restore(cr_);
}

void Canvas::TileImageInt(const ImageSkia& image, int x, int y, int w, int h) {
  TileImageInt(image, 0, 0, x, y, w, h);
}

void Canvas::TileImageInt(const ImageSkia& image, int src_x, int src_y, int dest_x,
                          int dest_y, int w, int h) {
  const ImageSkiaRep& rep = image.GetRepresentation(image_scale_);
  if (rep.is_null() || w <= 0 || h <= 0)
    return;
  rep.sk_bitmap().notifyPixelsChanged();
  cairo_save(cr_);
  cairo_rectangle(cr_, dest_x, dest_y, w, h);
  cairo_clip(cr_);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(rep.sk_bitmap().surface());
  cairo_matrix_t m;
  // Anchors the tiling so that dest_x shows src_x: with scale 2, src_x 3 and dest_x 10 the offset
  // is -14, and user x 10 reads pixel 6.
  cairo_matrix_init(&m, rep.scale(), 0, 0, rep.scale(),
                    (src_x - dest_x) * rep.scale(), (src_y - dest_y) * rep.scale());
  cairo_pattern_set_matrix(pattern, &m);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_set_source(cr_, pattern);
  cairo_paint(cr_);
  cairo_pattern_destroy(pattern);
  cairo_restore(cr_);
}

void Canvas::DrawStringRect(const std::u16string& text, const FontList& font_list,
                            SkColor color, const Rect& display_rect) {
  DrawStringRectWithFlags(text, font_list, color, display_rect,
                          DefaultCanvasTextAlignment());
}

void Canvas::DrawStringRectWithFlags(const std::u16string& text,
                                     const FontList& font_list, SkColor color,
                                     const Rect& display_rect, int flags) {
  DrawStringRectWithShadows(text, font_list, color, display_rect, 0, flags,
                            ShadowValues());
}

void Canvas::DrawStringInt(const std::u16string& text, const FontList& font_list,
                           SkColor color, int x, int y, int w, int h, int flags) {
  DrawStringRectWithFlags(text, font_list, color, Rect(x, y, w, h), flags);
}

void Canvas::DrawStringRectWithShadows(const std::u16string& text,
                                       const FontList& font_list, SkColor color,
                                       const Rect& text_bounds, int line_height,
                                       int flags, const ShadowValues& shadows) {
  if (!IntersectsClipRect(text_bounds))
    return;
  // The renderer can decline by returning false, and Pango then draws the text.
  if (g_text_renderer && g_text_renderer->DrawString(this, text, font_list, color,
                                                     text_bounds, line_height, flags,
                                                     shadows))
    return;
  DrawTextLayer(text, font_list, color, text_bounds, line_height, flags, shadows);
}

void Canvas::DrawTextLayer(const std::u16string& text, const FontList& font_list,
                           SkColor color, const Rect& text_bounds, int line_height,
                           int flags, const ShadowValues& shadows) {
  bool multi_line = flags & MULTI_LINE;
  cairo_save(cr_);
  cairo_rectangle(cr_, text_bounds.x(), text_bounds.y(), text_bounds.width(),
                  text_bounds.height());
  cairo_clip(cr_);
  PangoLayout* layout = pango_cairo_create_layout(cr_);
  SetUpPangoLayout(layout, text, font_list, text_bounds.width(),
                   multi_line ? text_bounds.height() : 0, flags);
  // Only extra line height is added: 20 over a font height of 15 gives 5 pixels of spacing, and
  // smaller values change nothing.
  if (multi_line && line_height > font_list.GetHeight())
    pango_layout_set_spacing(layout, (line_height - font_list.GetHeight()) * PANGO_SCALE);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);

  int x = text_bounds.x();
  int y = text_bounds.y();
  if (!multi_line) {
    // Text 16 high in a box 30 high starts 7 down. Taller text gets a negative offset and is cut
    // about equally at top and bottom.
    y += (text_bounds.height() - logical.height) / 2;
    // A negative width means that none is set on the layout, so Pango has no box to align in and
    // the offset is worked out here. Text 40 wide in 100 moves by 30 when centred, by 60 when
    // right-aligned.
    if (pango_layout_get_width(layout) < 0) {
      if (flags & TEXT_ALIGN_CENTER)
        x += (text_bounds.width() - logical.width) / 2;
      else if (flags & TEXT_ALIGN_RIGHT)
        x += text_bounds.width() - logical.width;
    }
  }

  double dx = 1, dy = 0;
  cairo_user_to_device_distance(cr_, &dx, &dy);
  // The length of a transformed unit vector gives the scale even under rotation; the lower bound
  // keeps it above zero.
  double device_scale = std::max(0.01, std::hypot(dx, dy));
  for (const ShadowValue& shadow : shadows) {
    if (shadow.blur() <= 0) {
      SetSourceColor(cr_, shadow.color());
      cairo_move_to(cr_, x + shadow.x(), y + shadow.y());
      pango_cairo_show_layout(cr_, layout);
      continue;
    }
    // Blur the text's coverage in device pixels, then paint the colour
    // through it.
    int pad = static_cast<int>(std::ceil(shadow.blur()));
    // The margin on both sides leaves room for the blur: width 40 at logical.x 0, blur 4 and scale
    // 2 give (40 + 8) * 2 = 96 pixels.
    int mask_w = static_cast<int>(std::ceil((logical.x + logical.width + 2 * pad) * device_scale));
    int mask_h = static_cast<int>(std::ceil((logical.y + logical.height + 2 * pad) * device_scale));
    if (mask_w <= 0 || mask_h <= 0)
      continue;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, mask_w, mask_h);
    cairo_t* mcr = cairo_create(mask);
    cairo_scale(mcr, device_scale, device_scale);
    cairo_move_to(mcr, pad, pad);
    // A layout is fitted to the context it is drawn on, so it is updated for the mask here and for
    // cr_ again after the shadow.
    pango_cairo_update_layout(mcr, layout);
    pango_cairo_show_layout(mcr, layout);
    cairo_destroy(mcr);
    BlurA8(mask, static_cast<int>(std::lround(shadow.blur() * device_scale / 2)));
    // Set only after drawing, since mcr applied the scale itself; from now on the mask measures in
    // user units and keeps its size under cr_.
    cairo_surface_set_device_scale(mask, device_scale, device_scale);
    SetSourceColor(cr_, shadow.color());
    // The mask's alpha decides where the shadow colour lands; subtracting pad cancels the margin
    // inside the mask.
    cairo_mask_surface(cr_, mask, x + shadow.x() - pad, y + shadow.y() - pad);
    cairo_surface_destroy(mask);
    pango_cairo_update_layout(cr_, layout);
  }

  SetSourceColor(cr_, color);
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, layout);
  g_object_unref(layout);
  cairo_restore(cr_);
}

// On entry the width is the wrapping width for multi-line text; on return both values hold the
// measured size.
void Canvas::SizeStringInt(const std::u16string& text, const FontList& font_list,
                           int* width, int* height, int line_height, int flags) {
  *width = std::max(0, *width);
  *height = std::max(0, *height);
  if (g_text_renderer &&
      g_text_renderer->SizeString(text, font_list, width, height, line_height, flags))
    return;
  bool multi_line = flags & MULTI_LINE;
  PangoLayout* layout = CreateMeasuringLayout();
  SetUpPangoLayout(layout, text, font_list, multi_line ? *width : 0, 0,
                   flags | NO_ELLIPSIS);
  if (multi_line && line_height > font_list.GetHeight())
    pango_layout_set_spacing(layout, (line_height - font_list.GetHeight()) * PANGO_SCALE);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  // The extents are already copied out, so the layout can go. A single line is reported at least
  // as high as the font, whatever its glyphs.
  g_object_unref(layout);
  *width = logical.width;
  *height = multi_line ? logical.height : std::max(logical.height, font_list.GetHeight());
}

int Canvas::GetStringWidth(const std::u16string& text, const FontList& font_list) {
  int width = 0, height = 0;
  SizeStringInt(text, font_list, &width, &height, 0, NO_ELLIPSIS);
  return width;
}

// Hands out the context without an extra reference, so callers must not destroy it, and any state
// they change stays changed for later drawing.
cairo_t* Canvas::BeginPlatformPaint() {
  ++platform_paint_depth_;
  return cr_;
}

void Canvas::EndPlatformPaint() {
  if (platform_paint_depth_ > 0)
    --platform_paint_depth_;
}

}  // namespace gfx
