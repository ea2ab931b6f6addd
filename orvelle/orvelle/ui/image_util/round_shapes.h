// Capsules and rounded rectangles drawn so that 1x corners stay crisp.
// Drawing happens on the canvas' thread.
#pragma once

#include "ui/gfx/skia/SkPaint.h"
#include "ui/gfx/skia/SkPath.h"

namespace gfx {
class Canvas;
}

namespace orvelle {

// A capsule (stadium) in the rectangle: with |horizontal| its ends are
// half-circles of half the height, else of half the width. |out_path|,
// when given, receives the path drawn.
void FillCapsule(gfx::Canvas* canvas, int x, int y, int width, int height,
                 const SkPaint& paint, bool horizontal, SkPath* out_path = nullptr);

// The outline of a rounded rectangle. At 1x with whole-pixel corners it is
// set pixel by pixel from the circle edge tables; otherwise it is an
// anti-aliased path inset by half the stroke width.
void StrokeRoundRect(gfx::Canvas* canvas, int x, int y, int width, int height,
                     int radius, const SkPaint& paint);

// The rectangle moved in by one device pixel on every side, drawn as a
// rounded rectangle of |radius| - 1 with |paint| (fill or stroke).
void DrawRoundRectBorder(gfx::Canvas* canvas, int x, int y, int width, int height,
                         int radius, const SkPaint& paint);

}  // namespace orvelle
