/*
 * Implements the stock borders: solid strips along the edges, empty space, and a painter drawn
 * over the whole view. Each keeps its insets from construction and reports them unchanged, so what
 * it paints and the room it reserves are set separately for the painter border but agree for the
 * solid one. The factories return a new object that the caller must delete or pass to an owner.
 */
#include "ui/views/border.h"

#include <memory>

#include "ui/gfx/canvas.h"
#include "ui/views/painter.h"
#include "ui/views/view.h"

namespace views {
namespace {

class SidedSolidBorder : public Border {
 public:
  SidedSolidBorder(int top, int left, int bottom, int right, SkColor color)
      : color_(color), insets_(top, left, bottom, right) {}

  void Paint(const View& view, gfx::Canvas* canvas) override {
    const gfx::Rect b = view.GetLocalBounds();
    // Each strip is as thick as its inset, so a side given as 0 has an empty rectangle. The far
    // strips are placed back from the bottom and right edges.
    canvas->FillRect(gfx::Rect(0, 0, b.width(), insets_.top()), color_);
    canvas->FillRect(gfx::Rect(0, 0, insets_.left(), b.height()), color_);
    canvas->FillRect(gfx::Rect(0, b.height() - insets_.bottom(), b.width(), insets_.bottom()),
                     color_);
    canvas->FillRect(gfx::Rect(b.width() - insets_.right(), 0, insets_.right(), b.height()),
                     color_);
  }
  gfx::Insets GetInsets() const override { return insets_; }
  // Just room for the strips: sides of top 1, left 2, bottom 3 and right 4 give 6 by 4.
  gfx::Size GetMinimumSize() const override {
    return gfx::Size(insets_.width(), insets_.height());
  }

 private:
  SkColor color_;
  gfx::Insets insets_;
};

class EmptyBorder : public Border {
 public:
  EmptyBorder(int top, int left, int bottom, int right) : insets_(top, left, bottom, right) {}
  void Paint(const View&, gfx::Canvas*) override {}
  gfx::Insets GetInsets() const override { return insets_; }
  // Empty whatever the insets are, so code that needs the reserved space must ask GetInsets().
  gfx::Size GetMinimumSize() const override { return gfx::Size(); }

 private:
  gfx::Insets insets_;
};

class BorderPainter : public Border {
 public:
  // Takes ownership of the painter, which must not be null because GetMinimumSize() dereferences
  // it.
  BorderPainter(Painter* painter, const gfx::Insets& insets)
      : painter_(painter), insets_(insets) {}
  void Paint(const View& view, gfx::Canvas* canvas) override {
    Painter::PaintPainterAt(canvas, painter_.get(), view.GetLocalBounds());
  }
  gfx::Insets GetInsets() const override { return insets_; }
  // The painter decides this; the insets are not added.
  gfx::Size GetMinimumSize() const override { return painter_->GetMinimumSize(); }

 private:
  std::unique_ptr<Painter> painter_;
  gfx::Insets insets_;
};

}  // namespace

Border* Border::CreateSolidBorder(int thickness, SkColor color) {
  return new SidedSolidBorder(thickness, thickness, thickness, thickness, color);
}

Border* Border::CreateEmptyBorder(int top, int left, int bottom, int right) {
  return new EmptyBorder(top, left, bottom, right);
}

Border* Border::CreateSolidSidedBorder(int top, int left, int bottom, int right,
                                       SkColor color) {
  return new SidedSolidBorder(top, left, bottom, right, color);
}

Border* Border::CreateBorderPainter(Painter* painter, const gfx::Insets& insets) {
  return new BorderPainter(painter, insets);
}

}  // namespace views
