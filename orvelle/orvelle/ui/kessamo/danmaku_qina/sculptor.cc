/*
 * Draws shapes, text and bitmaps through a cairo context. A Sculptor either makes its own target
 * and context or borrows a context, and then leaves frame handling and cleanup to the lender.
 * Shapes build a path that StrokeOrFill uses up with the given Paint or, by default, the
 * Sculptor's own. A Paint bakes its opacity into its cairo patterns, so a change of colour or
 * opacity makes new ones. FlingCurve stands apart and turns a remaining distance into the next
 * animation step.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/sculptor.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "base/logging.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/text_layout.h"

// Alpha is the top byte: 0x80FF0000 gives r 1, g 0, b 0 and a 128 / 255, about 0.5.
ColorF ColorFromArgb(uint32_t argb) {
  return ColorF{((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                ((argb >> 24) & 0xFF) / 255.0f};
}

// The colour channels run from 0 to 255, but `a` is already a fraction from 0 to 1.
ColorF ColorFromRgb(int r, int g, int b, float a) {
  return ColorF{r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// Without a target RebuildSolid makes no pattern, and SetColor then has no effect.
Paint::Paint(bool has_target) : has_target_(has_target) {
  RebuildSolid();
}

Paint::~Paint() {
  if (solid_)
    cairo_pattern_destroy(solid_);
  if (gradient_)
    cairo_pattern_destroy(gradient_);
}

// The Paint keeps ownership, and SetColor or SetOpacity may destroy the returned pattern, so fetch
// it again for each drawing call. Falls back to the solid pattern when no gradient exists.
cairo_pattern_t* Paint::Get() {
  if (use_gradient_ && gradient_)
    return gradient_;
  return solid_;
}

bool Paint::GetSolidColor(ColorF* color) const {
  if (!solid_)
    return false;
  *color = color_;
  // Alpha 0.5 at opacity 0.5 is reported as 0.25; the stored colour keeps its 0.5.
  color->a *= opacity_;
  return true;
}

void Paint::SetColor(const ColorF& color) {
  if (!solid_)
    return;
  color_ = color;
  RebuildSolid();
}

void Paint::SetOpacity(float opacity) {
  opacity_ = std::clamp(opacity, 0.0f, 1.0f);
  if (solid_)
    RebuildSolid();
  if (gradient_)
    RebuildGradient();
}

void Paint::SetLinearGradient(const std::vector<GradientStop>& stops, PointF start, PointF end) {
  // Dropped before the checks, so an empty list of stops clears the gradient.
  if (gradient_)
    cairo_pattern_destroy(std::exchange(gradient_, nullptr));
  if (!has_target_ || stops.empty())
    return;
  // Kept because SetOpacity builds the gradient again from them.
  stops_ = stops;
  start_ = start;
  end_ = end;
  RebuildGradient();
}

void Paint::RebuildSolid() {
  if (!has_target_)
    return;
  if (solid_)
    cairo_pattern_destroy(solid_);
  solid_ = cairo_pattern_create_rgba(color_.r, color_.g, color_.b, color_.a * opacity_);
}

void Paint::RebuildGradient() {
  if (gradient_)
    cairo_pattern_destroy(gradient_);
  gradient_ = cairo_pattern_create_linear(start_.x, start_.y, end_.x, end_.y);
  cairo_pattern_set_extend(gradient_, CAIRO_EXTEND_PAD);
  for (const GradientStop& stop : stops_) {
    cairo_pattern_add_color_stop_rgba(gradient_, stop.position, stop.color.r, stop.color.g, stop.color.b,
                                      stop.color.a * opacity_);
  }
  if (cairo_pattern_status(gradient_) != CAIRO_STATUS_SUCCESS) {
    DCHECK(false) << "SUCCEEDED(hr)";
    cairo_pattern_destroy(std::exchange(gradient_, nullptr));
  }
}

Sculptor::Sculptor(int width, int height, bool use_desktop_dpi, bool hardware) : hardware_(hardware) {
  D2DManager* manager = D2DManager::GetInstance();
  target_ = hardware ? manager->CreateSurfaceTarget(width, height) : manager->CreateImageTarget(width, height);
  // Leaves without a context or paint; IsInvalid then returns true.
  if (!target_)
    return;
  cr_ = cairo_create(target_.get());
  // A new target starts transparent (a pixmap's contents are undefined).
  cairo_save(cr_);
  // CLEAR must not outlast this paint, or later drawing would erase instead of adding; the restore
  // puts the old operator back.
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr_);
  cairo_restore(cr_);
  // At 144 DPI the scale is 1.5, so callers draw in DIP while the target's width and height stay
  // as passed.
  if (use_desktop_dpi)
    cairo_scale(cr_, manager->GetDpiX() / 96.0, manager->GetDpiY() / 96.0);
  paint_ = new Paint(true);
}

// Accepts null, which IsInvalid reports. The context isn't destroyed here and must outlive this
// object.
Sculptor::Sculptor(cairo_t* borrowed) : borrowed_(true), cr_(borrowed) {
  paint_ = new Paint(cr_ != nullptr);
}

Sculptor::~Sculptor() {
  if (!borrowed_ && cr_)
    cairo_destroy(cr_);
}

bool Sculptor::IsInvalid() const {
  return borrowed_ ? cr_ == nullptr : (!target_ || !cr_);
}

void Sculptor::BeginDraw() {
  if (borrowed_ || !cr_)
    return;
  drawing_ = true;
}

bool Sculptor::EndDraw() {
  if (borrowed_)
    return true;
  if (!cr_)
    return false;
  drawing_ = false;
  end_draw_result_ = D2DManager::GetInstance()->TakeEndDrawResult();
  // A cairo context keeps its error once it has one, so a single check covers the drawing calls
  // before it. A device result other than kOk takes precedence.
  if (end_draw_result_ == DeviceResult::kOk && cairo_status(cr_) != CAIRO_STATUS_SUCCESS)
    end_draw_result_ = DeviceResult::kFailed;
  // Completes pending drawing before the surface is used elsewhere.
  cairo_surface_flush(target_.get());
  switch (end_draw_result_) {
    case DeviceResult::kOk:
      return true;
    // These two return false without the assert that the remaining results run into.
    case DeviceResult::kRecreateTarget:
    case DeviceResult::kWrongResourceDomain:
      return false;
    default:
      DCHECK(false);
      return false;
  }
}

SurfaceRef Sculptor::GetBitmap() {
  if (borrowed_ || !cr_)
    return SurfaceRef();
  return target_;
}

scoped_refptr<Paint> Sculptor::MakePaint(const ColorF& color) {
  scoped_refptr<Paint> made = new Paint(cr_ != nullptr);
  made->SetColor(color);
  return made;
}

void Sculptor::StrokeOrFill(Paint* p) {
  DCHECK(p != nullptr) << "p != nullptr";
  cairo_pattern_t* brush = p ? p->Get() : nullptr;
  if (!cr_ || !brush) {
    cairo_new_path(cr_);
    return;
  }
  // The source and line width stay set on the context afterwards, even on a borrowed one. Stroke
  // and fill both clear the path, so the next shape starts empty.
  cairo_set_source(cr_, brush);
  if (p->style() == Paint::kStroke) {
    cairo_set_line_width(cr_, p->stroke_width());
    cairo_stroke(cr_);
  } else if (p->style() == Paint::kFill) {
    cairo_fill(cr_);
  } else {
    DCHECK(false);
    cairo_new_path(cr_);
  }
}

void Sculptor::DrawPath(const std::vector<PointF>& points, Paint* p) {
  if (!cr_ || points.empty())
    return;
  cairo_new_path(cr_);
  cairo_move_to(cr_, points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i)
    cairo_line_to(cr_, points[i].x, points[i].y);
  // Joins the last point to the first, so a stroked path is always a closed outline.
  cairo_close_path(cr_);
  StrokeOrFill(p ? p : paint_.get());
}

void Sculptor::DrawRoundRect(const RectF& rect, float radius, Paint* p) {
  DrawRoundRectCorners(rect, radius, radius, radius, radius, p);
}

// A radius of 0 gives a square corner, as the line then runs right to it. Neighbouring radii must
// fit their shared side. For a rect from (0, 0) to (100, 20) with top_right 2, the top line ends
// at (98, 0) and the arc around (98, 2) leads to (100, 2).
void Sculptor::DrawRoundRectCorners(const RectF& rect, float top_left, float top_right, float bottom_right,
                                    float bottom_left, Paint* p) {
  if (!cr_)
    return;
  // Clockwise from the left edge below the top-left corner.
  const double l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  cairo_new_path(cr_);
  cairo_move_to(cr_, l, t + top_left);
  if (top_left > 0)
    cairo_arc(cr_, l + top_left, t + top_left, top_left, M_PI, 1.5 * M_PI);
  cairo_line_to(cr_, r - top_right, t);
  if (top_right > 0)
    cairo_arc(cr_, r - top_right, t + top_right, top_right, 1.5 * M_PI, 2 * M_PI);
  cairo_line_to(cr_, r, b - bottom_right);
  if (bottom_right > 0)
    cairo_arc(cr_, r - bottom_right, b - bottom_right, bottom_right, 0, 0.5 * M_PI);
  cairo_line_to(cr_, l + bottom_left, b);
  if (bottom_left > 0)
    cairo_arc(cr_, l + bottom_left, b - bottom_left, bottom_left, 0.5 * M_PI, M_PI);
  cairo_close_path(cr_);
  StrokeOrFill(p ? p : paint_.get());
}

void Sculptor::DrawTextLayout(TextLayout& layout, float x, float y, Paint* p) {
  Paint* use = p ? p : paint_.get();
  DCHECK(layout.Get() != nullptr && use != nullptr) << "layout.Get() != nullptr && p != nullptr";
  cairo_pattern_t* brush = use ? use->Get() : nullptr;
  if (!cr_ || !layout.Get() || !brush)
    return;
  // Unlike the shapes, text puts the previous source back when done.
  cairo_save(cr_);
  cairo_set_source(cr_, brush);
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, layout.Get());
  cairo_restore(cr_);
}

void Sculptor::DrawBitmap(const SurfaceRef& bitmap, float x, float y, float opacity) {
  DCHECK(bitmap) << "bitmap != nullptr";
  if (!bitmap)
    return;
  // One unit per bitmap pixel, so a DPI scale on the context enlarges the image too.
  DrawBitmap(bitmap, x, y, static_cast<float>(bitmap.width()), static_cast<float>(bitmap.height()), opacity);
}

void Sculptor::DrawBitmap(const SurfaceRef& bitmap, float x, float y, float width, float height, float opacity) {
  DCHECK(bitmap && width > 0 && height > 0) << "bitmap != nullptr && width > 0 && height > 0";
  if (!cr_ || !bitmap || width <= 0 || height <= 0 || bitmap.width() <= 0 || bitmap.height() <= 0)
    return;
  cairo_save(cr_);
  cairo_translate(cr_, x, y);
  // Makes one bitmap pixel one unit of the new space: a 50-pixel width drawn 100 wide scales by 2.
  // The rectangle and clip below can therefore use the bitmap's own size.
  cairo_scale(cr_, width / bitmap.width(), height / bitmap.height());
  cairo_set_source_surface(cr_, bitmap.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
  cairo_rectangle(cr_, 0, 0, bitmap.width(), bitmap.height());
  cairo_clip(cr_);
  cairo_paint_with_alpha(cr_, opacity);
  cairo_restore(cr_);
}

FlingCurve::FlingCurve() {
  // d is about 2.358, which makes exponent_ about 0.576. Being below 1, it lets speed grow more
  // slowly than distance.
  const float d = std::log(0.78f) / std::log(0.9f);
  exponent_ = (d - 1.0f) / d;
}

FlingCurve::~FlingCurve() = default;

// Takes the speed belonging to the distance left and moves at it for one interval, so steps shrink
// towards the end. The sign follows `remaining`, and the step isn't capped to it here.
int FlingCurve::Step(int interval_ms, int remaining, float scale) const {
  if (remaining == 0)
    return 0;
  // A scale below 1 counts as 1.
  const float k = kPhysicalCoefficient * kFriction * std::max(scale, 1.0f);
  const float distance = static_cast<float>(std::abs(remaining));
  const float velocity = std::pow(distance / k, exponent_) * (k / kInflexion);
  // Speed is per second, hence the 1000: 510 over 16 ms is 8.16, rounded up to 9. Rounding down
  // could give 0 near the end and stall the movement.
  const int step = static_cast<int>(std::ceil(velocity * static_cast<float>(interval_ms) / 1000.0f));
  return remaining < 0 ? -step : step;
}
