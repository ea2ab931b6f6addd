#ifndef UI_VIEWS_BACKGROUND_H_
#define UI_VIEWS_BACKGROUND_H_

#include <memory>

#include "ui/gfx/skia/SkColor.h"

namespace gfx {
class Canvas;
}

namespace views {

class Painter;
class View;

// What a view paints under its contents, over its whole local bounds.
class Background {
 public:
  Background() = default;
  virtual ~Background() = default;

  static Background* CreateSolidBackground(SkColor color);
  static Background* CreateSolidBackground(int r, int g, int b) {
    return CreateSolidBackground(SkColorSetRGB(r, g, b));
  }
  static Background* CreateSolidBackground(int r, int g, int b, int a) {
    return CreateSolidBackground(SkColorSetARGB(a, r, g, b));
  }
  static Background* CreateStandardPanelBackground();
  static Background* CreateVerticalGradientBackground(SkColor color1, SkColor color2);
  // Paints with |painter|, which it owns when |owns_painter|.
  static Background* CreateBackgroundPainter(bool owns_painter, Painter* painter);

  virtual void Paint(gfx::Canvas* canvas, View* view) const = 0;

  // The main colour (for text that must read on it).
  void SetNativeControlColor(SkColor color) { color_ = color; }
  SkColor get_color() const { return color_; }

 private:
  SkColor color_ = 0;
};

}  // namespace views

#endif  // UI_VIEWS_BACKGROUND_H_
