/*
 * Checks the text renderer through its public calls, by reading drawn pixels, Pango layout
 * properties and the counters kept for testing. All tests share the one process-wide renderer, so
 * its caches and its count of created layouts carry over from test to test. Counts of new layouts
 * are therefore compared with a value taken at the start of the test. The on/off switch is
 * process-wide too, and the fixture turns it on around each test.
 */
#include "ui/gfx/canvas_d2d.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include "ui/gfx/font.h"
#include "ui/gfx/font_list.h"
#include "ui/gfx/image/image_skia_rep.h"
#include "ui/gfx/rect.h"

namespace gfx {
namespace {

class CanvasD2DTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDWriteEnabled(true); }
  void TearDown() override { SetDWriteEnabled(true); }

  CanvasD2D* renderer() { return CanvasD2D::GetInstance(); }

  // Draws |text| black on white and answers the first and last rows with ink.
  std::pair<int, int> InkRows(const std::u16string& text, const Rect& bounds, int flags) {
    // The canvas reaches just to the far edges of the bounds, and at scale 1 a bitmap row equals
    // one DIP row.
    Canvas canvas(Size(bounds.right(), bounds.bottom()), 1.0f, true);
    canvas.FillRect(Rect(0, 0, bounds.right(), bounds.bottom()), SK_ColorWHITE);
    EXPECT_TRUE(renderer()->DrawString(&canvas, text, FontList(font_), SK_ColorBLACK, bounds, 0,
                                       flags, ShadowValues()));
    SkBitmap bitmap = canvas.ExtractImageRep().sk_bitmap();
    // Both stay -1 when nothing was drawn, which callers must rule out before comparing rows.
    int first = -1, last = -1;
    for (int y = 0; y < bitmap.height(); ++y) {
      for (int x = 0; x < bitmap.width(); ++x) {
        // Black on white gives greys at glyph edges; only pixels darker than the middle count as
        // ink. One such pixel settles the row.
        if (SkColorGetR(bitmap.getColor(x, y)) < 128) {
          if (first < 0)
            first = y;
          last = y;
          break;
        }
      }
    }
    return {first, last};
  }

  Font font_{"Noto Sans CJK SC", 14};
};

TEST_F(CanvasD2DTest, IsReadyAndDrawsOnlyWhenSwitchedOn) {
  ASSERT_TRUE(renderer()->ready());
  Canvas canvas(Size(100, 30), 1.0f, false);
  // The text has 11 characters, one too many for the cache, so any layout made for it would raise
  // this count. An unchanged count at the end shows that the switch stops the work before a layout
  // is built.
  size_t created = renderer()->layouts_created_for_testing();
  SetDWriteEnabled(false);
  EXPECT_FALSE(renderer()->DrawString(&canvas, u"关闭窗口 switch", FontList(font_), SK_ColorBLACK,
                                      Rect(0, 0, 100, 30), 0, 0, ShadowValues()));
  int width = 0, height = 0;
  EXPECT_FALSE(renderer()->SizeString(u"关闭窗口 switch", FontList(font_), &width, &height, 0, 0));
  // The canvas still measures on its own.
  EXPECT_GT(Canvas::GetStringWidth(u"关闭窗口 switch", FontList(font_)), 0);
  EXPECT_EQ(created, renderer()->layouts_created_for_testing());
}

TEST_F(CanvasD2DTest, ShortTextsReuseTheirLayout) {
  Canvas canvas(Size(200, 30), 1.0f, false);
  auto draw = [&](const std::u16string& text) {
    renderer()->DrawString(&canvas, text, FontList(font_), SK_ColorBLACK, Rect(0, 0, 200, 30), 0,
                           0, ShadowValues());
  };
  size_t created = renderer()->layouts_created_for_testing();
  // Seven characters, so the layout is cached. The first draw has to miss for the count to rise by
  // one, so no other test should use this text.
  draw(u"观众 1024");
  draw(u"观众 1024");
  EXPECT_EQ(created + 1, renderer()->layouts_created_for_testing());
  draw(u"十二个字的一段直播间标题");  // 12 characters
  draw(u"十二个字的一段直播间标题");
  // One layout for the short text plus two for the long one, which is laid out anew on each draw.
  EXPECT_EQ(created + 3, renderer()->layouts_created_for_testing());
}

TEST_F(CanvasD2DTest, CachesKeepTheirCapacity) {
  // Digit and letter together make 130 different short texts, from "n0a" to "n9m"; 57 gives "n7f".
  // The font names repeat after 25. Both numbers exceed the capacities of 100 and 20, so each
  // cache must evict.
  for (int i = 0; i < 130; ++i) {
    PangoLayout* layout =
        renderer()->CreateTextLayout(u"n" + std::u16string(1, u'0' + i % 10) +
                                         std::u16string(1, u'a' + i / 10),
                                     100, 20, Font("Sans " + std::to_string(i % 25), 12), 0, false);
    // Gives back only the caller's reference; a cached layout lives on until it is evicted.
    g_object_unref(layout);
  }
  EXPECT_EQ(CanvasD2D::kTextLayoutCacheSize, renderer()->cached_layouts_for_testing());
  EXPECT_EQ(CanvasD2D::kFontFamilyCacheSize, renderer()->cached_families_for_testing());
}

TEST_F(CanvasD2DTest, AStyleAppliesOnlyAlone) {
  // The order matters because all cases share one cached layout: italic after bold would show a
  // leftover weight, and bold with italic after underline would show a leftover underline.
  const struct {
    int style;
    PangoWeight weight;
    PangoStyle slant;
    bool underline;
  } kCases[] = {
      {Font::NORMAL, PANGO_WEIGHT_NORMAL, PANGO_STYLE_NORMAL, false},
      {Font::BOLD, PANGO_WEIGHT_BOLD, PANGO_STYLE_NORMAL, false},
      {Font::ITALIC, PANGO_WEIGHT_NORMAL, PANGO_STYLE_ITALIC, false},
      {Font::UNDERLINE, PANGO_WEIGHT_NORMAL, PANGO_STYLE_NORMAL, true},
      {Font::BOLD | Font::ITALIC, PANGO_WEIGHT_NORMAL, PANGO_STYLE_NORMAL, false},
      {Font::BOLD | Font::UNDERLINE, PANGO_WEIGHT_NORMAL, PANGO_STYLE_NORMAL, false},
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.style);
    // The same short text each time: the cached layout forgets its last style.
    PangoLayout* layout = renderer()->CreateTextLayout(u"样式", 100, 20,
                                                       font_.DeriveFont(0, test_case.style), 0,
                                                       false);
    // Owned by the layout, so it is not freed here and must be read before the layout is released.
    const PangoFontDescription* description = pango_layout_get_font_description(layout);
    EXPECT_EQ(test_case.weight, pango_font_description_get_weight(description));
    EXPECT_EQ(test_case.slant, pango_font_description_get_style(description));
    // Deriving with a size change of 0 keeps 14 px, and Pango reports it in its own units.
    EXPECT_EQ(14 * PANGO_SCALE, pango_font_description_get_size(description));
    // The iterator starts on the first range of the text. The underline covers the whole text, so
    // looking there is enough.
    PangoAttrIterator* it = pango_attr_list_get_iterator(pango_layout_get_attributes(layout));
    EXPECT_EQ(test_case.underline, pango_attr_iterator_get(it, PANGO_ATTR_UNDERLINE) != nullptr);
    pango_attr_iterator_destroy(it);
    g_object_unref(layout);
  }
}

TEST_F(CanvasD2DTest, OneLineIsCentredAndMoreLinesStartAtTheTop) {
  std::pair<int, int> single = InkRows(u"居中", Rect(0, 0, 120, 60), 0);
  // Without ink the row would be -1, and the later check for a small first row would pass by
  // mistake.
  ASSERT_GE(single.first, 0);
  // Compares the blank rows above and below: ink in rows 23 to 36 of 60 leaves 23 on either side.
  // The tolerance is there because the line box is centred, not the ink inside it.
  EXPECT_NEAR(single.first, 60 - 1 - single.second, 4);
  std::pair<int, int> multi = InkRows(u"顶部", Rect(0, 0, 120, 60), Canvas::MULTI_LINE);
  ASSERT_GE(multi.first, 0);
  // A line box 20 high would start at row 20 if it were centred, so a first row below 8 shows top
  // placement.
  EXPECT_LT(multi.first, 8);
}

TEST_F(CanvasD2DTest, OnlyMultiLineTextIsTrimmed) {
  const std::u16string kLong = u"这是一段很长很长的弹幕内容，一行放不下，两行也放不下，还有更多";
  // Trimming needs MULTI_LINE together with neither NO_ELLIPSIS nor no_trimming. Each of the last
  // three cases breaks one of these conditions.
  const struct {
    int flags;
    bool no_trimming;
    bool ellipsized;
  } kCases[] = {
      {Canvas::MULTI_LINE, false, true},
      {Canvas::MULTI_LINE | Canvas::NO_ELLIPSIS, false, false},
      {Canvas::MULTI_LINE, true, false},
      {0, false, false},
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.flags);
    PangoLayout* layout = renderer()->CreateTextLayout(kLong, 80, 40, font_, test_case.flags,
                                                       test_case.no_trimming);
    EXPECT_EQ(test_case.ellipsized, pango_layout_is_ellipsized(layout) != FALSE);
    g_object_unref(layout);
  }
}

TEST_F(CanvasD2DTest, MeasuresWholePixelsAndWrapsAtTheWidth) {
  int width = 0, height = 0;
  ASSERT_TRUE(renderer()->SizeString(u"测量 text", FontList(font_), &width, &height, 0, 0));
  EXPECT_GT(width, 20);
  EXPECT_GE(height, 14);
  int one_line_height = height;
  // Passed in as the wrapping limit, then replaced by the measured width.
  width = 60;
  height = 0;
  ASSERT_TRUE(renderer()->SizeString(u"很长的一段需要换行的文字内容", FontList(font_), &width,
                                     &height, 0, Canvas::MULTI_LINE));
  EXPECT_LE(width, 60);
  // The 14 characters at 14 px fit four to a line of 60, which makes about four lines. Asking for
  // more than roughly two leaves room for font differences.
  EXPECT_GT(height, 2 * one_line_height - 2);
}

}  // namespace
}  // namespace gfx
