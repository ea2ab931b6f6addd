/*
 * Implements the set operations, fitting and scaling for integer rectangles. The arithmetic works
 * on edges taken from right() and bottom(), which are exclusive, and SetRect turns the result back
 * into origin and size. The free functions apply the member operations to a copy, so their
 * arguments stay unchanged.
 */
#include "ui/gfx/rect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gfx {
namespace {

// Fits the span [origin, origin + size) inside [dst_origin, dst_origin +
// dst_size), shrinking it only when it is longer.
void AdjustAlongAxis(int dst_origin, int dst_size, int* origin, int* size) {
  *size = std::min(dst_size, *size);
  // The size is already cut to dst_size, so pulling the far edge back cannot push the origin below
  // dst_origin. Origin 90 and size 20 in [0, 100) give min(100, 110) - 20 = 80.
  if (*origin < dst_origin)
    *origin = dst_origin;
  else
    *origin = std::min(dst_origin + dst_size, *origin + *size) - *size;
}

}  // namespace

// The setters stop at 0, so an inset larger than the rectangle leaves it empty, with its origin
// still moved by left and top.
void Rect::Inset(int left, int top, int right, int bottom) {
  origin_.Offset(left, top);
  set_width(width() - left - right);
  set_height(height() - top - bottom);
}

bool Rect::Contains(int point_x, int point_y) const {
  return point_x >= x() && point_x < right() && point_y >= y() &&
         point_y < bottom();
}

// Compares edges only, so an empty rectangle lying within the bounds counts as contained.
bool Rect::Contains(const Rect& rect) const {
  return rect.x() >= x() && rect.right() <= right() && rect.y() >= y() &&
         rect.bottom() <= bottom();
}

bool Rect::Intersects(const Rect& rect) const {
  return !(IsEmpty() || rect.IsEmpty() || rect.x() >= right() ||
           rect.right() <= x() || rect.y() >= bottom() || rect.bottom() <= y());
}

void Rect::Intersect(const Rect& rect) {
  if (IsEmpty() || rect.IsEmpty()) {
    SetRect(0, 0, 0, 0);
    return;
  }
  int rx = std::max(x(), rect.x());
  int ry = std::max(y(), rect.y());
  int rr = std::min(right(), rect.right());
  int rb = std::min(bottom(), rect.bottom());
  if (rx >= rr || ry >= rb) {
    SetRect(0, 0, 0, 0);
    return;
  }
  SetRect(rx, ry, rr - rx, rb - ry);
}

void Rect::Union(const Rect& rect) {
  if (IsEmpty()) {
    *this = rect;
    return;
  }
  if (rect.IsEmpty())
    return;
  int rx = std::min(x(), rect.x());
  int ry = std::min(y(), rect.y());
  int rr = std::max(right(), rect.right());
  int rb = std::max(bottom(), rect.bottom());
  SetRect(rx, ry, rr - rx, rb - ry);
}

void Rect::Subtract(const Rect& rect) {
  if (!Intersects(rect))
    return;
  if (rect.Contains(*this)) {
    SetRect(0, 0, 0, 0);
    return;
  }
  // The cut leaves a rectangle only if it spans the full height or width and also covers one of
  // the other two edges; a corner bite or a middle strip changes nothing. 0,0 10x10 minus 5,-1
  // 10x20 spans the height and covers the right edge, so rr becomes 5.
  int rx = x(), ry = y(), rr = right(), rb = bottom();
  if (rect.y() <= y() && rect.bottom() >= bottom()) {
    if (rect.x() <= x())
      rx = rect.right();
    else if (rect.right() >= right())
      rr = rect.x();
  } else if (rect.x() <= x() && rect.right() >= right()) {
    if (rect.y() <= y())
      ry = rect.bottom();
    else if (rect.bottom() >= bottom())
      rb = rect.y();
  }
  SetRect(rx, ry, rr - rx, rb - ry);
}

void Rect::AdjustToFit(const Rect& rect) {
  int nx = x(), ny = y(), nw = width(), nh = height();
  AdjustAlongAxis(rect.x(), rect.width(), &nx, &nw);
  AdjustAlongAxis(rect.y(), rect.height(), &ny, &nh);
  SetRect(nx, ny, nw, nh);
}

void Rect::ClampToCenteredSize(const Size& size) {
  // An odd difference leaves the extra unit on the right or bottom: width 10 cut to 5 moves x by 2
  // and leaves 3 after it.
  int nw = std::min(width(), size.width());
  int nh = std::min(height(), size.height());
  SetRect(x() + (width() - nw) / 2, y() + (height() - nh) / 2, nw, nh);
}

// Demands a whole common edge: the sides must touch and also match in position and length.
bool Rect::SharesEdgeWith(const Rect& rect) const {
  return (y() == rect.y() && height() == rect.height() &&
          (x() == rect.right() || right() == rect.x())) ||
         (x() == rect.x() && width() == rect.width() &&
          (y() == rect.bottom() || bottom() == rect.y()));
}

int Rect::ManhattanDistanceToPoint(const Point& point) const {
  // At most one of the two differences is positive, and between the edges max gives 0. From 0,0
  // 10x10 to (13, -2) the distance is 3 + 2 = 5.
  int dx = std::max(0, std::max(x() - point.x(), point.x() - right()));
  int dy = std::max(0, std::max(y() - point.y(), point.y() - bottom()));
  return dx + dy;
}

Rect IntersectRects(const Rect& a, const Rect& b) {
  Rect r = a;
  r.Intersect(b);
  return r;
}

Rect UnionRects(const Rect& a, const Rect& b) {
  Rect r = a;
  r.Union(b);
  return r;
}

Rect SubtractRects(const Rect& a, const Rect& b) {
  Rect r = a;
  r.Subtract(b);
  return r;
}

Rect ScaleToEnclosingRect(const Rect& r, float scale) {
  // Scales the edges, not the size: 1,1 2x2 at 1.5 has edges 1.5 and 4.5, which round out to 1 and
  // 5, so the side is 4.
  int x = static_cast<int>(std::floor(r.x() * scale));
  int y = static_cast<int>(std::floor(r.y() * scale));
  int right = static_cast<int>(std::ceil(r.right() * scale));
  int bottom = static_cast<int>(std::ceil(r.bottom() * scale));
  return Rect(x, y, right - x, bottom - y);
}

}  // namespace gfx
