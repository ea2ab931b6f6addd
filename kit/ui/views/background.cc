/*
 * Implements the stock backgrounds behind the factory functions: one fills a view with a flat
 * colour, the other hands the view's bounds to a painter. The factories return a new object that
 * the caller must delete or pass to an owner.
 */
#include "ui/views/background.h"

#include "ui/gfx/canvas.h"
#include "ui/gfx/color_utils.h"
#include "ui/views/painter.h"
#include "ui/views/view.h"

namespace views {
namespace {

class SolidBackground : public Background {
 public:
  explicit SolidBackground(SkColor color) { SetNativeControlColor(color); }

  void Paint(gfx::Canvas* canvas, View* view) const override {
    // Fill the clip: the view may paint only part of itself.
    canvas->FillRect(view->GetLocalBounds(), get_color());
  }
};

class PainterBackground : public Background {
 public:
  // The raw pointer is used for painting in both cases, and the owning one is set only to delete
  // the painter later. A painter that is not owned must outlive this background.
  PainterBackground(bool owns_painter, Painter* painter)
      : owned_(owns_painter ? painter : nullptr), painter_(painter) {}

  void Paint(gfx::Canvas* canvas, View* view) const override {
    Painter::PaintPainterAt(canvas, painter_, view->GetLocalBounds());
  }

 private:
  std::unique_ptr<Painter> owned_;
  Painter* painter_;
};

}  // namespace

Background* Background::CreateSolidBackground(SkColor color) {
  return new SolidBackground(color);
}

Background* Background::CreateStandardPanelBackground() {
  return CreateVerticalGradientBackground(SkColorSetRGB(246, 250, 255),
                                          SkColorSetRGB(219, 235, 255));
}

Background* Background::CreateVerticalGradientBackground(SkColor color1, SkColor color2) {
  Background* background =
      CreateBackgroundPainter(true, Painter::CreateVerticalGradient(color1, color2));
  // A painter has no single colour, so record a roughly even mix of the two (128 of 255) for
  // callers of get_color().
  background->SetNativeControlColor(color_utils::AlphaBlend(color1, color2, 128));
  return background;
}

Background* Background::CreateBackgroundPainter(bool owns_painter, Painter* painter) {
  return new PainterBackground(owns_painter, painter);
}

}  // namespace views
