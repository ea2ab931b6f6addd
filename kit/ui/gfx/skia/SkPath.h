#ifndef UI_GFX_SKIA_SKPATH_H_
#define UI_GFX_SKIA_SKPATH_H_

#include <vector>

#include "ui/gfx/skia/SkTypes.h"

typedef struct _cairo cairo_t;

// A path of lines and cubic curves. Arcs, circles, ovals and rounded
// rectangles are stored as cubics, so a path replays onto Cairo unchanged.
class SkPath {
 public:
  enum FillType { kWinding_FillType, kEvenOdd_FillType };
  enum Direction { kCW_Direction, kCCW_Direction };

  SkPath() = default;

  void reset() { verbs_.clear(); points_.clear(); }
  bool isEmpty() const { return verbs_.empty(); }
  FillType getFillType() const { return fill_type_; }
  void setFillType(FillType type) { fill_type_ = type; }
  int countPoints() const { return static_cast<int>(points_.size()); }

  void moveTo(SkScalar x, SkScalar y);
  void lineTo(SkScalar x, SkScalar y);
  void quadTo(SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2);
  void cubicTo(SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2,
               SkScalar x3, SkScalar y3);
  // An arc of the ellipse inscribed in |oval|, angles in degrees clockwise
  // from the positive x axis. Starts a new contour when |force_move_to| or
  // when the path is empty; otherwise a line joins the arc.
  void arcTo(const SkRect& oval, SkScalar start_angle, SkScalar sweep_angle,
             bool force_move_to);
  void close();

  void addRect(const SkRect& rect, Direction dir = kCW_Direction);
  void addOval(const SkRect& oval, Direction dir = kCW_Direction);
  void addCircle(SkScalar x, SkScalar y, SkScalar radius,
                 Direction dir = kCW_Direction);
  void addRoundRect(const SkRect& rect, SkScalar rx, SkScalar ry,
                    Direction dir = kCW_Direction);
  // |radii| holds x/y radius pairs for the top-left, top-right, bottom-right
  // and bottom-left corners.
  void addRoundRect(const SkRect& rect, const SkScalar radii[8],
                    Direction dir = kCW_Direction);
  void addPath(const SkPath& other);

  // The bounds of every point, control points included.
  SkRect getBounds() const;

  // Replays the path as Cairo's current path (after cairo_new_path) and sets
  // the fill rule.
  void AppendToCairo(cairo_t* cr) const;

 private:
  enum class Verb { kMove, kLine, kCubic, kClose };

  void EnsureMove();
  void ArcSegments(const SkRect& oval, SkScalar start, SkScalar sweep,
                   bool move_first);

  std::vector<Verb> verbs_;
  std::vector<SkPoint> points_;
  FillType fill_type_ = kWinding_FillType;
  SkPoint last_move_;
  bool contour_open_ = false;
};

#endif  // UI_GFX_SKIA_SKPATH_H_
