// The overlay's drawing canvas (Sculptor) and brushes (Paint) on Cairo,
// and the scroll speed curve (FlingCurve).
//
// A sculptor either owns an offscreen target of a pixel size, a
// server-side pixmap ("hardware") or a memory image ("software"), into
// which one item or one pane frame is drawn, or borrows a Cairo context
// that someone else is drawing with, as inline objects do while their text
// is shown. A sculptor and its paints are used on the thread that made
// them.
#pragma once

#include <cairo.h>

#include <vector>

#include "base/memory/ref_counted.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/d2d_manager.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/surface_ref.h"

class TextLayout;

struct ColorF {
  float r = 1, g = 1, b = 1, a = 1;
};
ColorF ColorFromArgb(uint32_t argb);
ColorF ColorFromRgb(int r, int g, int b, float a = 1.0f);

struct PointF {
  float x = 0, y = 0;
};

struct RectF {
  float left = 0, top = 0, right = 0, bottom = 0;
  float width() const { return right - left; }
  float height() const { return bottom - top; }
};

struct GradientStop {
  ColorF color;
  float position = 0;
};

class Paint : public base::RefCountedThreadSafe<Paint> {
 public:
  enum Style { kStroke = 0, kFill = 1 };

  // Without a target the paint has no brush and draws nothing.
  explicit Paint(bool has_target);

  // The brush to draw with: the gradient when asked for and made, else the
  // solid colour; null when there is none.
  cairo_pattern_t* Get();
  // The solid brush's colour with its opacity (for text colour ranges).
  bool GetSolidColor(ColorF* color) const;

  void SetColor(const ColorF& color);
  void SetOpacity(float opacity);
  void SetLinearGradient(const std::vector<GradientStop>& stops, PointF start, PointF end);

  int style() const { return style_; }
  void set_style(int style) { style_ = style; }
  float stroke_width() const { return stroke_width_; }
  void set_stroke_width(float width) { stroke_width_ = width; }
  bool use_gradient() const { return use_gradient_; }
  void set_use_gradient(bool use) { use_gradient_ = use; }

 private:
  friend class base::RefCountedThreadSafe<Paint>;
  ~Paint();

  void RebuildSolid();
  void RebuildGradient();

  int style_ = kFill;
  float stroke_width_ = 1.0f;
  bool use_gradient_ = false;
  bool has_target_;
  float opacity_ = 1.0f;
  ColorF color_;
  cairo_pattern_t* solid_ = nullptr;
  std::vector<GradientStop> stops_;
  PointF start_, end_;
  cairo_pattern_t* gradient_ = nullptr;
};

class Sculptor {
 public:
  Sculptor(int width, int height, bool use_desktop_dpi, bool hardware);
  explicit Sculptor(cairo_t* borrowed);
  ~Sculptor();
  Sculptor(const Sculptor&) = delete;
  Sculptor& operator=(const Sculptor&) = delete;

  bool IsInvalid() const;
  bool hardware() const { return hardware_; }
  void BeginDraw();
  // True when the drawing ended well; device loss and resources of another
  // target end it false without a report.
  bool EndDraw();
  // The result of the last EndDraw.
  DeviceResult end_draw_result() const { return end_draw_result_; }
  // The drawn target as a bitmap; null when borrowed or without a target.
  SurfaceRef GetBitmap();
  cairo_t* GetRenderTarget() const { return cr_; }

  Paint* paint() { return paint_.get(); }
  scoped_refptr<Paint> MakePaint(const ColorF& color);

  // A closed polygon through `points`.
  void DrawPath(const std::vector<PointF>& points, Paint* p = nullptr);
  void DrawRoundRect(const RectF& rect, float radius, Paint* p = nullptr);
  void DrawRoundRectCorners(const RectF& rect, float top_left, float top_right, float bottom_right,
                            float bottom_left, Paint* p = nullptr);
  void DrawTextLayout(TextLayout& layout, float x, float y, Paint* p = nullptr);
  void DrawBitmap(const SurfaceRef& bitmap, float x, float y, float opacity);
  void DrawBitmap(const SurfaceRef& bitmap, float x, float y, float width, float height, float opacity);

 private:
  // Fills or strokes the current path with `p`.
  void StrokeOrFill(Paint* p);

  bool borrowed_ = false;
  bool hardware_ = false;
  bool drawing_ = false;
  SurfaceRef target_;
  cairo_t* cr_ = nullptr;
  scoped_refptr<Paint> paint_;
  DeviceResult end_draw_result_ = DeviceResult::kOk;
};

// Eases a scroll into place: every tick moves by the speed of a fling whose
// glide would cover the remaining distance. Single precision throughout.
class FlingCurve {
 public:
  static constexpr float kInflexion = 0.35f;
  static constexpr float kFriction = 0.003f;
  static constexpr float kPhysicalCoefficient = 14825.8017578125f;

  FlingCurve();
  virtual ~FlingCurve();
  virtual int kind() const { return 2; }
  // Pixels to move in one tick of `interval_ms` with `remaining` pixels to
  // go at display `scale`; signed like `remaining`, 0 only when it is 0.
  virtual int Step(int interval_ms, int remaining, float scale) const;

 private:
  float exponent_;
};
