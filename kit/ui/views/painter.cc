/*
 * Draws decorations of any size: gradients, nine-part images and focus rectangles. The concrete
 * classes sit in an unnamed namespace, so other code gets them only from the static factories and
 * uses them as Painter pointers. Paint draws from the origin over the size it is given, and
 * PaintPainterAt moves that origin for callers that need another place.
 */
#include "ui/views/painter.h"

#include "ui/gfx/canvas.h"
#include "ui/gfx/skia/SkShader.h"

namespace views {
namespace {

class GradientPainter : public Painter {
 public:
  GradientPainter(bool horizontal, SkColor c1, SkColor c2)
      : horizontal_(horizontal), colors_{c1, c2} {}

  gfx::Size GetMinimumSize() const override { return gfx::Size(); }

  // The end point lies on one axis, so the colour changes along that axis only. A horizontal
  // painter given 200 by 50 runs from (0, 0) to (200, 0).
  void Paint(gfx::Canvas* canvas, const gfx::Size& size) override {
    SkPoint points[2] = {{0, 0}, {horizontal_ ? SkIntToScalar(size.width()) : 0,
                                  horizontal_ ? 0 : SkIntToScalar(size.height())}};
    SkPaint paint;
    SkShader* shader =
        SkGradientShader::CreateLinear(points, colors_, nullptr, 2, SkShader::kClamp_TileMode);
    paint.setShader(shader);
    // setShader takes a reference of its own, so the one from CreateLinear is dropped here;
    // otherwise each paint would leak a shader.
    shader->unref();
    canvas->DrawRect(gfx::Rect(size), paint);
  }

 private:
  bool horizontal_;
  SkColor colors_[2];
};

class ImagePainter : public Painter {
 public:
  ImagePainter(const gfx::ImageSkia& image, const gfx::Insets& insets)
      : image_(image), insets_(insets) {}

  gfx::Size GetMinimumSize() const override {
    return gfx::Size(insets_.width(), insets_.height());
  }

  void Paint(gfx::Canvas* canvas, const gfx::Size& size) override {
    if (image_.isNull())
      return;
    const int iw = image_.width(), ih = image_.height();
    const int l = insets_.left(), t = insets_.top(), r = insets_.right(), b = insets_.bottom();
    // Source and destination columns and rows of the nine parts.
    const int sx[] = {0, l, iw - r}, sw[] = {l, iw - l - r, r};
    const int sy[] = {0, t, ih - b}, sh[] = {t, ih - t - b, b};
    // With a 30 wide image, side insets of 10 and a target 100 wide, the source columns are 10, 10
    // and 10 wide and the target columns 10, 80 and 10.
    const int dx[] = {0, l, size.width() - r}, dw[] = {l, size.width() - l - r, r};
    const int dy[] = {0, t, size.height() - b}, dh[] = {t, size.height() - t - b, b};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col)
        canvas->DrawImageInt(image_, sx[col], sy[row], sw[col], sh[row], dx[col], dy[row],
                             dw[col], dh[row], true);
  }

 private:
  gfx::ImageSkia image_;
  gfx::Insets insets_;
};

class SolidFocusPainter : public Painter {
 public:
  SolidFocusPainter(SkColor color, const gfx::Insets& insets)
      : color_(color), insets_(insets) {}

  gfx::Size GetMinimumSize() const override { return gfx::Size(); }

  void Paint(gfx::Canvas* canvas, const gfx::Size& size) override {
    gfx::Rect rect(size);
    rect.Inset(insets_);
    canvas->DrawSolidFocusRect(rect, color_);
  }

 private:
  SkColor color_;
  gfx::Insets insets_;
};

}  // namespace

void Painter::PaintPainterAt(gfx::Canvas* canvas, Painter* painter, const gfx::Rect& rect) {
  // Save and Restore keep the shift from reaching later drawing.
  canvas->Save();
  canvas->Translate(rect.OffsetFromOrigin());
  painter->Paint(canvas, rect.size());
  canvas->Restore();
}

// Like the other factories, returns a new object that the caller has to delete or hand to an
// owner.
Painter* Painter::CreateHorizontalGradient(SkColor c1, SkColor c2) {
  return new GradientPainter(true, c1, c2);
}

Painter* Painter::CreateVerticalGradient(SkColor c1, SkColor c2) {
  return new GradientPainter(false, c1, c2);
}

Painter* Painter::CreateImagePainter(const gfx::ImageSkia& image, const gfx::Insets& insets) {
  return new ImagePainter(image, insets);
}

Painter* Painter::CreateSolidFocusPainter(SkColor color, const gfx::Insets& insets) {
  return new SolidFocusPainter(color, insets);
}

}  // namespace views
