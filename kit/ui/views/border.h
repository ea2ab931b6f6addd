#ifndef UI_VIEWS_BORDER_H_
#define UI_VIEWS_BORDER_H_

#include "ui/gfx/insets.h"
#include "ui/gfx/size.h"
#include "ui/gfx/skia/SkColor.h"

namespace gfx {
class Canvas;
}

namespace views {

class Painter;
class View;

// The frame a view paints inside its edges; its insets keep the contents
// (and layouts) off it.
class Border {
 public:
  Border() = default;
  virtual ~Border() = default;

  static Border* CreateSolidBorder(int thickness, SkColor color);
  static Border* CreateEmptyBorder(int top, int left, int bottom, int right);
  static Border* CreateSolidSidedBorder(int top, int left, int bottom, int right,
                                        SkColor color);
  // Paints |painter| over the whole view; takes ownership when |owns_painter|.
  static Border* CreateBorderPainter(Painter* painter, const gfx::Insets& insets);

  virtual void Paint(const View& view, gfx::Canvas* canvas) = 0;
  virtual gfx::Insets GetInsets() const = 0;
  virtual gfx::Size GetMinimumSize() const = 0;
};

}  // namespace views

#endif  // UI_VIEWS_BORDER_H_
