#ifndef UI_VIEWS_PAINTER_H_
#define UI_VIEWS_PAINTER_H_

#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/insets.h"
#include "ui/gfx/rect.h"
#include "ui/gfx/size.h"
#include "ui/gfx/skia/SkColor.h"

namespace gfx {
class Canvas;
}

namespace views {

// Paints something over a given size: backgrounds, borders, focus rings.
class Painter {
 public:
  virtual ~Painter() = default;

  // Paints |painter| into |rect| of |canvas|.
  static void PaintPainterAt(gfx::Canvas* canvas, Painter* painter, const gfx::Rect& rect);

  static Painter* CreateHorizontalGradient(SkColor c1, SkColor c2);
  static Painter* CreateVerticalGradient(SkColor c1, SkColor c2);
  // A nine-patch: the corners of |image| stay as they are, its edges stretch
  // along, its centre stretches both ways. |insets| mark the corners.
  static Painter* CreateImagePainter(const gfx::ImageSkia& image, const gfx::Insets& insets);
  static Painter* CreateSolidFocusPainter(SkColor color, const gfx::Insets& insets);

  virtual gfx::Size GetMinimumSize() const = 0;
  virtual void Paint(gfx::Canvas* canvas, const gfx::Size& size) = 0;
};

}  // namespace views

#endif  // UI_VIEWS_PAINTER_H_
