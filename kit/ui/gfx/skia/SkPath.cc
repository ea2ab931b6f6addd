/*
 * Records a path as two lists, verbs and points, and replays them onto a Cairo context. A move or
 * line owns one point, a cubic three and a close none, so code that adds a verb must add exactly
 * its points or the replay goes out of step. Quadratics and arcs become cubics on the way in, and
 * the shape helpers are built from the basic calls. contour_open_ and last_move_ carry the state
 * that decides whether a move must be inserted first.
 */
#include "ui/gfx/skia/SkPath.h"

#include <cairo.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

void SkPath::moveTo(SkScalar x, SkScalar y) {
  verbs_.push_back(Verb::kMove);
  points_.push_back(SkPoint{x, y});
  last_move_ = SkPoint{x, y};
  contour_open_ = true;
}

void SkPath::EnsureMove() {
  // After a close, the next contour starts where the closed one did, as in Cairo itself: move (5,
  // 5), close, line (9, 9) records a second move to (5, 5). With no points yet it starts at the
  // origin.
  if (!contour_open_)
    moveTo(points_.empty() ? 0 : last_move_.fX, points_.empty() ? 0 : last_move_.fY);
}

void SkPath::lineTo(SkScalar x, SkScalar y) {
  EnsureMove();
  verbs_.push_back(Verb::kLine);
  points_.push_back(SkPoint{x, y});
}

void SkPath::quadTo(SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2) {
  EnsureMove();
  SkPoint p0 = points_.back();
  // An exact conversion: each cubic control point lies two thirds of the way from an end point to
  // (x1, y1). From 0 to 6 with control 3, they fall at 2 and 4.
  cubicTo(p0.fX + 2.0f / 3 * (x1 - p0.fX), p0.fY + 2.0f / 3 * (y1 - p0.fY),
          x2 + 2.0f / 3 * (x1 - x2), y2 + 2.0f / 3 * (y1 - y2), x2, y2);
}

void SkPath::cubicTo(SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2,
                     SkScalar x3, SkScalar y3) {
  EnsureMove();
  verbs_.push_back(Verb::kCubic);
  points_.push_back(SkPoint{x1, y1});
  points_.push_back(SkPoint{x2, y2});
  points_.push_back(SkPoint{x3, y3});
}

void SkPath::close() {
  if (!contour_open_)
    return;
  verbs_.push_back(Verb::kClose);
  contour_open_ = false;
}

void SkPath::ArcSegments(const SkRect& oval, SkScalar start, SkScalar sweep,
                         bool move_first) {
  double cx = oval.centerX(), cy = oval.centerY();
  double rx = oval.width() / 2, ry = oval.height() / 2;
  double a0 = start * kPi / 180;
  double total = sweep * kPi / 180;
  // One cubic covers at most a quarter turn: a sweep of 100 degrees gives ceil(1.11) = 2 segments.
  // The 1e-9 stops rounding noise from splitting an exact 90 in two, and a zero sweep still gets
  // one segment.
  int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(total) / (kPi / 2) - 1e-9)));
  double step = total / segments;
  // Control arm length as a fraction of the radius, about 0.5523 for 90 degrees. It takes the sign
  // of the sweep, so counter-clockwise arcs bend the right way.
  double k = 4.0 / 3.0 * std::tan(step / 4);
  double x0 = cx + rx * std::cos(a0), y0 = cy + ry * std::sin(a0);
  if (move_first)
    moveTo(x0, y0);
  else
    lineTo(x0, y0);
  for (int i = 0; i < segments; ++i) {
    double a = a0 + step * i, b = a + step;
    double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    cubicTo(cx + rx * (ca - k * sa), cy + ry * (sa + k * ca),
            cx + rx * (cb + k * sb), cy + ry * (sb - k * cb), cx + rx * cb,
            cy + ry * sb);
  }
}

void SkPath::arcTo(const SkRect& oval, SkScalar start_angle,
                   SkScalar sweep_angle, bool force_move_to) {
  if (oval.width() < 0 || oval.height() < 0)
    return;
  // After a close this moves to the start of the arc rather than drawing a line from the closed
  // contour's start.
  ArcSegments(oval, start_angle, sweep_angle, force_move_to || !contour_open_);
}

void SkPath::addRect(const SkRect& r, Direction dir) {
  moveTo(r.fLeft, r.fTop);
  // Direction matters under the winding rule: an inner shape wound the opposite way to its outer
  // one leaves a hole.
  if (dir == kCW_Direction) {
    lineTo(r.fRight, r.fTop);
    lineTo(r.fRight, r.fBottom);
    lineTo(r.fLeft, r.fBottom);
  } else {
    lineTo(r.fLeft, r.fBottom);
    lineTo(r.fRight, r.fBottom);
    lineTo(r.fRight, r.fTop);
  }
  close();
}

void SkPath::addOval(const SkRect& oval, Direction dir) {
  ArcSegments(oval, 0, dir == kCW_Direction ? 360 : -360, true);
  close();
}

void SkPath::addCircle(SkScalar x, SkScalar y, SkScalar radius, Direction dir) {
  if (radius <= 0)
    return;
  addOval(SkRect::MakeLTRB(x - radius, y - radius, x + radius, y + radius), dir);
}

void SkPath::addRoundRect(const SkRect& rect, SkScalar rx, SkScalar ry,
                          Direction dir) {
  const SkScalar radii[8] = {rx, ry, rx, ry, rx, ry, rx, ry};
  addRoundRect(rect, radii, dir);
}

void SkPath::addRoundRect(const SkRect& r, const SkScalar radii[8],
                          Direction dir) {
  if (r.isEmpty())
    return;
  // Radii that do not fit are scaled down together, keeping the shape.
  SkScalar scale = 1;
  // Two radii sharing an edge may not exceed its length: 80 + 80 on a width of 100 lowers scale to
  // 0.625, making each 50.
  auto fit = [&scale](SkScalar a, SkScalar b, SkScalar length) {
    if (a + b > length && a + b > 0)
      scale = std::min(scale, length / (a + b));
  };
  fit(radii[0], radii[2], r.width());
  fit(radii[6], radii[4], r.width());
  fit(radii[1], radii[7], r.height());
  fit(radii[3], radii[5], r.height());
  SkScalar rr[8];
  for (int i = 0; i < 8; ++i)
    rr[i] = std::max(0.0f, radii[i] * scale);
  auto corner = [this](SkScalar cx, SkScalar cy, SkScalar rx, SkScalar ry,
                       SkScalar start, SkScalar sweep) {
    // With both radii zero the corner is a single point, so one line replaces the arc.
    if (rx <= 0 || ry <= 0) {
      double a = (start + sweep) * kPi / 180;
      lineTo(cx + rx * std::cos(a), cy + ry * std::sin(a));
      return;
    }
    ArcSegments(SkRect::MakeLTRB(cx - rx, cy - ry, cx + rx, cy + ry), start,
                sweep, false);
  };
  moveTo(r.fLeft + rr[0], r.fTop);
  if (dir == kCW_Direction) {
    corner(r.fRight - rr[2], r.fTop + rr[3], rr[2], rr[3], 270, 90);
    corner(r.fRight - rr[4], r.fBottom - rr[5], rr[4], rr[5], 0, 90);
    corner(r.fLeft + rr[6], r.fBottom - rr[7], rr[6], rr[7], 90, 90);
    corner(r.fLeft + rr[0], r.fTop + rr[1], rr[0], rr[1], 180, 90);
  } else {
    corner(r.fLeft + rr[0], r.fTop + rr[1], rr[0], rr[1], 270, -90);
    corner(r.fLeft + rr[6], r.fBottom - rr[7], rr[6], rr[7], 180, -90);
    corner(r.fRight - rr[4], r.fBottom - rr[5], rr[4], rr[5], 90, -90);
    corner(r.fRight - rr[2], r.fTop + rr[3], rr[2], rr[3], 0, -90);
  }
  close();
}

void SkPath::addPath(const SkPath& other) {
  verbs_.insert(verbs_.end(), other.verbs_.begin(), other.verbs_.end());
  points_.insert(points_.end(), other.points_.begin(), other.points_.end());
  // Later calls carry on from the last contour of |other|, not from the one this path had before.
  contour_open_ = other.contour_open_;
  last_move_ = other.last_move_;
}

SkRect SkPath::getBounds() const {
  if (points_.empty())
    return SkRect();
  // Starts from the first point, since starting from zeros would pull in the origin.
  SkRect b{points_[0].fX, points_[0].fY, points_[0].fX, points_[0].fY};
  for (const SkPoint& p : points_) {
    b.fLeft = std::min(b.fLeft, p.fX);
    b.fTop = std::min(b.fTop, p.fY);
    b.fRight = std::max(b.fRight, p.fX);
    b.fBottom = std::max(b.fBottom, p.fY);
  }
  return b;
}

void SkPath::AppendToCairo(cairo_t* cr) const {
  cairo_set_fill_rule(cr, fill_type_ == kEvenOdd_FillType
                              ? CAIRO_FILL_RULE_EVEN_ODD
                              : CAIRO_FILL_RULE_WINDING);
  size_t p = 0;
  for (Verb verb : verbs_) {
    switch (verb) {
      case Verb::kMove:
        cairo_move_to(cr, points_[p].fX, points_[p].fY);
        ++p;
        break;
      case Verb::kLine:
        cairo_line_to(cr, points_[p].fX, points_[p].fY);
        ++p;
        break;
      case Verb::kCubic:
        cairo_curve_to(cr, points_[p].fX, points_[p].fY, points_[p + 1].fX,
                       points_[p + 1].fY, points_[p + 2].fX, points_[p + 2].fY);
        p += 3;
        break;
      case Verb::kClose:
        cairo_close_path(cr);
        break;
    }
  }
}
