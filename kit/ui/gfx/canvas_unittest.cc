/*
 * Checks Canvas by drawing into small bitmaps and reading the pixels back. The shape and image
 * tests use known colours and coordinates, with a tolerance of one where alpha is blended. The
 * text tests draw black glyphs on a white canvas made by the fixture and judge them by the extent
 * of their dark pixels, because exact glyph shapes depend on the font. The remaining tests cover
 * string measuring, the hook that lets an outside renderer take over text, and ElideText. That
 * hook is set through a static method, so a test that installs one has to remove it again.
 */
#include "ui/gfx/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/gfx/font_list.h"
#include "ui/gfx/text_elider.h"

namespace gfx {
namespace {

// The tolerances below, such as one character filling about 14 columns at size 14, rely on a font
// with full-width Chinese glyphs.
const char kCjkFamily[] = "Noto Sans CJK SC";

// Coordinates are physical pixels, not logical units, so a 10x10 canvas at scale 2 is addressed
// from 0 to 19.
SkColor PixelAt(const Canvas& canvas, int x, int y) {
  return canvas.ExtractImageRep().sk_bitmap().getColor(x, y);
}

// Alpha is the top byte of the stored 32-bit word. Taking the rep rather than the canvas lets a
// test extract it once and probe many pixels.
unsigned AlphaAt(const ImageSkiaRep& rep, int x, int y) {
  return *rep.sk_bitmap().getAddr32(x, y) >> 24;
}

// The bounding box of pixels darker than |threshold| on a white canvas.
Rect InkBounds(const Canvas& canvas, unsigned threshold = 128) {
  ImageSkiaRep rep = canvas.ExtractImageRep();
  const SkBitmap& b = rep.sk_bitmap();
  // The box starts inside out, so the first dark pixel sets all four edges. If right is still -1
  // at the end, no ink was found and the result is an empty Rect.
  int left = b.width(), top = b.height(), right = -1, bottom = -1;
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      SkColor c = b.getColor(x, y);
      // Red alone is enough for black on white. The alpha test keeps fully transparent pixels,
      // whose red reads as 0, from counting as ink.
      if (SkColorGetA(c) > 0 && SkColorGetR(c) < threshold) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  // The tracked edges are inclusive, hence the + 1: ink in columns 3 to 5 gives x 3, width 3 and
  // an exclusive right() of 6.
  return right < 0 ? Rect() : Rect(left, top, right - left + 1, bottom - top + 1);
}

// The ink rows within columns [x0, x1).
int InkHeightInColumns(const Canvas& canvas, int x0, int x1) {
  ImageSkiaRep rep = canvas.ExtractImageRep();
  const SkBitmap& b = rep.sk_bitmap();
  int top = b.height(), bottom = -1;
  // The column range is clamped to the bitmap, so a caller may pass ink.right() - 8 even when that
  // is negative.
  for (int y = 0; y < b.height(); ++y)
    for (int x = std::max(0, x0); x < std::min(b.width(), x1); ++x)
      if (SkColorGetR(b.getColor(x, y)) < 128) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // Measures from the first inked row to the last, counting blank rows between them; columns
  // without ink give 0.
  return bottom < 0 ? 0 : bottom - top + 1;
}

TEST(CanvasTest, FillAndFrameRectangles) {
  Canvas canvas(Size(20, 20), 1.0f, false);
  // Covers pixels 2 to 11 on both axes, so (11, 11) is the last red pixel and column 12 is already
  // outside.
  canvas.FillRect(Rect(2, 2, 10, 10), SK_ColorRED);
  // The frame is drawn inside the rect and is one pixel thick: (19, 19) is blue while (1, 1) stays
  // clear.
  canvas.DrawRect(Rect(0, 0, 20, 20), SK_ColorBLUE);
  EXPECT_EQ(SK_ColorRED, PixelAt(canvas, 2, 2));
  EXPECT_EQ(SK_ColorRED, PixelAt(canvas, 11, 11));
  EXPECT_EQ(SK_ColorTRANSPARENT, PixelAt(canvas, 12, 5));
  EXPECT_EQ(SK_ColorBLUE, PixelAt(canvas, 0, 0));
  EXPECT_EQ(SK_ColorBLUE, PixelAt(canvas, 19, 19));
  EXPECT_EQ(SK_ColorTRANSPARENT, PixelAt(canvas, 1, 1));
}

TEST(CanvasTest, ImageScaleMultipliesPixels) {
  Canvas canvas(Size(10, 10), 2.0f, false);
  EXPECT_EQ(Size(20, 20), canvas.pixel_size());
  // Five logical units become ten pixels at scale 2, so (9, 9) is the last green pixel and (10,
  // 10) the first clear one.
  canvas.FillRect(Rect(0, 0, 5, 5), SK_ColorGREEN);
  EXPECT_EQ(SK_ColorGREEN, PixelAt(canvas, 9, 9));
  EXPECT_EQ(SK_ColorTRANSPARENT, PixelAt(canvas, 10, 10));
}

TEST(CanvasTest, RoundRectCornersAreTransparent) {
  Canvas canvas(Size(40, 40), 1.0f, false);
  SkPaint paint;
  paint.setColor(SK_ColorWHITE);
  paint.setAntiAlias(true);
  canvas.DrawRoundRect(Rect(0, 0, 40, 40), 10, paint);
  ImageSkiaRep rep = canvas.ExtractImageRep();
  // The corner circle is centred on (10, 10) with radius 10. The middle of pixel (0, 0) is about
  // 13.4 away from it, so the pixel gets no coverage, while row 20 meets the straight part of the
  // left edge and is opaque.
  EXPECT_EQ(0u, AlphaAt(rep, 0, 0));
  EXPECT_EQ(0u, AlphaAt(rep, 39, 39));
  EXPECT_EQ(255u, AlphaAt(rep, 20, 20));
  EXPECT_EQ(255u, AlphaAt(rep, 0, 20));
  // The arc's edge is antialiased: some pixel near it is partly covered.
  bool partial = false;
  // In row 2 the arc crosses at about x = 3.4, so the scan over the first ten columns has to meet
  // a partly covered pixel.
  for (int i = 0; i < 10; ++i)
    partial |= AlphaAt(rep, i, 2) > 0 && AlphaAt(rep, i, 2) < 255;
  EXPECT_TRUE(partial);
}

TEST(CanvasTest, LayersClipsAndRestore) {
  Canvas canvas(Size(20, 20), 1.0f, false);
  // The fill goes to a separate layer at full opacity and is blended at 128/255 only by Restore,
  // so the pixel must be read after it.
  canvas.SaveLayerAlpha(128);
  canvas.FillRect(Rect(0, 0, 10, 20), SK_ColorWHITE);
  canvas.Restore();
  EXPECT_NEAR(128, static_cast<int>(SkColorGetA(PixelAt(canvas, 5, 5))), 1);

  canvas.Save();
  // The clip leaves pixels 15 to 19 on both axes, so of the taller red fill only that corner may
  // appear. (12, 5) lies inside the fill but outside the clip.
  EXPECT_TRUE(canvas.ClipRect(Rect(15, 15, 5, 5)));
  EXPECT_FALSE(canvas.IntersectsClipRect(Rect(0, 0, 10, 10)));
  canvas.FillRect(Rect(10, 0, 10, 20), SK_ColorRED);
  canvas.Restore();
  EXPECT_EQ(SK_ColorTRANSPARENT, PixelAt(canvas, 12, 5));
  EXPECT_EQ(SK_ColorRED, PixelAt(canvas, 16, 16));
  // The rect that missed the clip above intersects again, which shows that Restore brought back
  // the full clip.
  EXPECT_TRUE(canvas.IntersectsClipRect(Rect(0, 0, 10, 10)));

  canvas.Save();
  // Moves the logical origin, so the one-unit fill at (0, 0) lands on pixel (5, 5).
  canvas.Translate(Vector2d(5, 5));
  canvas.FillRect(Rect(0, 0, 1, 1), SK_ColorBLUE);
  canvas.Restore();
  EXPECT_EQ(SK_ColorBLUE, PixelAt(canvas, 5, 5));
}

// The size is logical and the bitmap holds size times scale pixels: 4x4 at scale 2 allocates 8x8.
ImageSkia SolidImage(const Size& size, float scale, SkColor color) {
  SkBitmap bitmap;
  bitmap.allocN32Pixels(static_cast<int>(size.width() * scale),
                        static_cast<int>(size.height() * scale));
  bitmap.eraseColor(color);
  return ImageSkia(ImageSkiaRep(bitmap, scale));
}

TEST(CanvasTest, DrawImageAtPointWithAlphaAndScaled) {
  Canvas canvas(Size(20, 20), 1.0f, false);
  canvas.DrawImageInt(SolidImage(Size(4, 4), 1, SK_ColorRED), 3, 3);
  EXPECT_EQ(SK_ColorRED, PixelAt(canvas, 3, 3));
  EXPECT_EQ(SK_ColorRED, PixelAt(canvas, 6, 6));
  EXPECT_EQ(SK_ColorTRANSPARENT, PixelAt(canvas, 7, 7));

  // Stretches the whole 2x2 source over an 8x8 target, pixels 10 to 17. With a single colour, the
  // result does not depend on how samples are interpolated.
  canvas.DrawImageInt(SolidImage(Size(2, 2), 1, SK_ColorBLUE), 0, 0, 2, 2, 10, 10, 8, 8,
                      true);
  EXPECT_EQ(SK_ColorBLUE, PixelAt(canvas, 10, 10));
  EXPECT_EQ(SK_ColorBLUE, PixelAt(canvas, 17, 17));
  EXPECT_EQ(SK_ColorTRANSPARENT, PixelAt(canvas, 18, 18));

  // An opaque white image drawn at alpha 51 onto clear pixels leaves just that alpha behind.
  canvas.DrawImageInt(SolidImage(Size(2, 2), 1, SK_ColorWHITE), 0, 15, 51);
  EXPECT_NEAR(51, static_cast<int>(SkColorGetA(PixelAt(canvas, 0, 15))), 1);
}

TEST(CanvasTest, PicksTheRepresentationOfItsScale) {
  // Each scale gets its own colour, so the colour read back tells which representation was drawn.
  ImageSkia image = SolidImage(Size(4, 4), 1, SK_ColorRED);
  image.AddRepresentation(SolidImage(Size(4, 4), 2, SK_ColorGREEN).GetRepresentation(2));
  Canvas canvas(Size(8, 8), 2.0f, false);
  canvas.DrawImageInt(image, 0, 0);
  EXPECT_EQ(SK_ColorGREEN, PixelAt(canvas, 7, 7));
  EXPECT_EQ(SK_ColorTRANSPARENT, PixelAt(canvas, 8, 8));
}

// Holds the font and the one live canvas. Each NewWhiteCanvas call destroys the previous canvas,
// so tests reassign their local pointer and take measurements they still need before calling it
// again.
class TextCanvasTest : public ::testing::Test {
 protected:
  Canvas* NewWhiteCanvas(const Size& size) {
    canvas_ = std::make_unique<Canvas>(size, 1.0f, true);
    // The ink helpers look for dark pixels, so the background must be light before any text is
    // drawn.
    canvas_->DrawColor(SK_ColorWHITE);
    return canvas_.get();
  }

  FontList font_{Font(kCjkFamily, 14)};
  std::unique_ptr<Canvas> canvas_;
};

TEST_F(TextCanvasTest, SingleLineIsCentredAndAligned) {
  // The box starts at x = 10, so an alignment that ignored the box's origin would miss its centre,
  // x = 110, by 10 pixels.
  const Rect box(10, 0, 200, 60);
  Canvas* canvas = NewWhiteCanvas(Size(220, 60));
  canvas->DrawStringRectWithFlags(u"直播间", font_, SK_ColorBLACK, box,
                                  Canvas::TEXT_ALIGN_CENTER);
  Rect ink = InkBounds(*canvas);
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_TRUE(box.Contains(ink));
  // Ink rarely sits exactly in the middle of its line box or advance width, hence the slack of 3
  // pixels.
  EXPECT_NEAR(box.CenterPoint().y(), ink.CenterPoint().y(), 3);
  EXPECT_NEAR(box.CenterPoint().x(), ink.CenterPoint().x(), 3);

  canvas = NewWhiteCanvas(Size(220, 60));
  canvas->DrawStringRectWithFlags(u"直播间", font_, SK_ColorBLACK, box,
                                  Canvas::TEXT_ALIGN_RIGHT);
  EXPECT_NEAR(box.right(), InkBounds(*canvas).right(), 3);
}

TEST_F(TextCanvasTest, LongSingleLineEndsInEllipsisInsideItsBox) {
  const std::u16string text = u"欢迎来到直播间，今天我们一起看看新的游戏";
  const Rect box(0, 0, 100, 30);
  // The canvas is twice as wide as the box, so text spilling past the box would show up as ink.
  Canvas* canvas = NewWhiteCanvas(Size(200, 30));
  canvas->DrawStringRectWithFlags(text, font_, SK_ColorBLACK, box, Canvas::TEXT_ALIGN_LEFT);
  Rect ink = InkBounds(*canvas);
  EXPECT_LE(ink.right(), box.right());
  // The last ink is a row of dots: far flatter than a Chinese character.
  int tail = InkHeightInColumns(*canvas, ink.right() - 8, ink.right());
  int head = InkHeightInColumns(*canvas, ink.x(), ink.x() + 14);
  EXPECT_LT(tail, head / 2);

  // Without the ellipsis the text runs to the clip.
  canvas = NewWhiteCanvas(Size(200, 30));
  // The text is now cut by the clip, so the last 8 columns should hold parts of a character, which
  // is taller than the dots measured in tail.
  canvas->DrawStringRectWithFlags(text, font_, SK_ColorBLACK, box, Canvas::NO_ELLIPSIS);
  EXPECT_GT(InkHeightInColumns(*canvas, box.right() - 8, box.right()), tail);
  EXPECT_LE(InkBounds(*canvas).right(), box.right());
}

TEST_F(TextCanvasTest, MultiLineStartsAtTopAndWraps) {
  const std::u16string text = u"第一行的文字比较长需要换行显示出来";
  const Rect box(0, 0, 80, 200);
  Canvas* canvas = NewWhiteCanvas(box.size());
  canvas->DrawStringRectWithFlags(text, font_, SK_ColorBLACK, box, Canvas::MULTI_LINE);
  Rect ink = InkBounds(*canvas);
  EXPECT_LT(ink.y(), 8);
  // About five characters of size 14 fit in 80 pixels, so the 17 characters need around four
  // lines, well over two line heights.
  EXPECT_GT(ink.height(), 2 * font_.GetHeight());
  EXPECT_LE(ink.right(), box.right());

  // When the height holds one line only, the text stops after it.
  canvas = NewWhiteCanvas(box.size());
  canvas->DrawStringRectWithFlags(text, font_, SK_ColorBLACK,
                                  Rect(0, 0, 80, font_.GetHeight() + 4), Canvas::MULTI_LINE);
  EXPECT_LT(InkBounds(*canvas).bottom(), font_.GetHeight() + 4);
}

TEST_F(TextCanvasTest, BlurredShadowReachesPastTheText) {
  const Rect box(0, 0, 120, 40);
  Canvas* canvas = NewWhiteCanvas(box.size());
  canvas->DrawStringRectWithFlags(u"阴影", font_, SK_ColorBLACK, box, 0);
  // The high threshold also counts the faint edge of a blurred shadow, which the default of 128
  // would miss. Both drawings use it so that their boxes are comparable.
  Rect plain = InkBounds(*canvas, 250);
  canvas = NewWhiteCanvas(box.size());
  canvas->DrawStringRectWithShadows(u"阴影", font_, SK_ColorBLACK, box, 0, 0,
                                    {ShadowValue(Point(4, 4), 2, SK_ColorBLACK)});
  Rect shadowed = InkBounds(*canvas, 250);
  EXPECT_GT(shadowed.right(), plain.right() + 2);
  EXPECT_GT(shadowed.bottom(), plain.bottom() + 2);
}

TEST_F(TextCanvasTest, MeasuringMatchesWrapping) {
  int w1 = Canvas::GetStringWidth(u"直播", font_);
  int w2 = Canvas::GetStringWidth(u"直播直播", font_);
  EXPECT_GT(w1, 0);
  // Widths are whole numbers, so doubling one may differ from the measured pair by rounding.
  EXPECT_NEAR(2 * w1, w2, 2);

  int width = 0, height = 0;
  Canvas::SizeStringInt(u"直播", font_, &width, &height, 0, 0);
  EXPECT_EQ(w1, width);
  EXPECT_GE(height, font_.GetHeight());

  // The width is a limit on input and the measured width on output. Two characters fit in w1 + 2
  // but three do not, so six characters take three lines.
  int wrap_width = w1 + 2, wrapped_height = 0;
  Canvas::SizeStringInt(u"直播直播直播", font_, &wrap_width, &wrapped_height, 0,
                        Canvas::MULTI_LINE);
  EXPECT_LE(wrap_width, w1 + 2);
  EXPECT_GT(wrapped_height, 2 * font_.GetHeight());
}

// Counts the calls it receives and answers each with handles_: true claims the work, false leaves
// it to Canvas. When claiming, it reports a size of 7 by 9, which a test can tell apart from a
// real measurement.
class RecordingRenderer : public CanvasTextRenderer {
 public:
  explicit RecordingRenderer(bool handles) : handles_(handles) {}
  bool DrawString(Canvas*, const std::u16string&, const FontList&, SkColor,
                  const Rect&, int, int, const ShadowValues&) override {
    ++draws;
    return handles_;
  }
  bool SizeString(const std::u16string&, const FontList&, int* width, int* height, int,
                  int) override {
    ++sizes;
    if (handles_) {
      *width = 7;
      *height = 9;
    }
    return handles_;
  }
  int draws = 0;
  int sizes = 0;

 private:
  bool handles_;
};

TEST_F(TextCanvasTest, TextRendererIsOfferedTheWorkFirst) {
  const Rect box(0, 0, 100, 30);
  RecordingRenderer handling(true);
  // Canvas keeps using this stack object until another renderer is set, so it has to outlive the
  // calls below.
  Canvas::SetTextRenderer(&handling);
  Canvas* canvas = NewWhiteCanvas(box.size());
  canvas->DrawStringRect(u"文字", font_, SK_ColorBLACK, box);
  EXPECT_EQ(1, handling.draws);
  // The renderer claimed the string without drawing, so a blank canvas shows that Canvas did not
  // draw it as well.
  EXPECT_TRUE(InkBounds(*canvas).IsEmpty());
  int w = 0, h = 0;
  Canvas::SizeStringInt(u"文字", font_, &w, &h, 0, 0);
  EXPECT_EQ(7, w);
  EXPECT_EQ(9, h);
  // Text outside the clip never reaches the renderer.
  canvas->DrawStringRect(u"文字", font_, SK_ColorBLACK, Rect(200, 0, 50, 30));
  EXPECT_EQ(1, handling.draws);

  RecordingRenderer declining(false);
  Canvas::SetTextRenderer(&declining);
  canvas->DrawStringRect(u"文字", font_, SK_ColorBLACK, box);
  EXPECT_EQ(1, declining.draws);
  // After a refusal Canvas draws the text itself, so the call is counted and ink appears too.
  EXPECT_FALSE(InkBounds(*canvas).IsEmpty());
  // Removes the hook before the local renderers are destroyed; later text calls would otherwise
  // reach a dead object. The checks above are EXPECTs, so this runs even when one of them fails.
  Canvas::SetTextRenderer(nullptr);
}

TEST_F(TextCanvasTest, ElideTextFitsAndKeepsSurrogates) {
  const std::u16string text = u"欢迎来到直播间欢迎来到直播间";
  int full = Canvas::GetStringWidth(text, font_);
  // A width that fits exactly must return the text unchanged, without an ellipsis.
  EXPECT_EQ(text, ElideText(text, font_, full, ELIDE_AT_END));
  std::u16string elided = ElideText(text, font_, full / 2, ELIDE_AT_END);
  EXPECT_LE(Canvas::GetStringWidth(elided, font_), full / 2);
  EXPECT_EQ(kEllipsisUTF16[0], elided.back());
  std::u16string middle = ElideText(text, font_, full / 2, ELIDE_IN_MIDDLE);
  EXPECT_EQ(text.front(), middle.front());
  EXPECT_EQ(text.back(), middle.back());

  // Each emoji takes two UTF-16 units, a surrogate pair.
  const std::u16string emoji = u"\U0001F600\U0001F600\U0001F600\U0001F600";
  for (int width = 1; width < Canvas::GetStringWidth(emoji, font_); width += 3) {
    // Truncation adds no ellipsis, so an odd length can only mean that a pair was split. An empty
    // result for a very small width also passes.
    std::u16string cut = ElideText(emoji, font_, width, TRUNCATE_AT_END);
    EXPECT_EQ(0u, cut.size() % 2) << width;
  }
}

}  // namespace
}  // namespace gfx
