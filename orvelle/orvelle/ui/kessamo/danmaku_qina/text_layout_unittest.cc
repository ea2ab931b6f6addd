/*
 * These tests pin how a text layout measures and places things, using real Pango metrics, so
 * expected widths come from other layouts and not from font constants. Each test sets a text, puts
 * objects or ranges on UTF-16 positions of it, and reads back sizes, the Pango text or its
 * attributes. Font size matters to the order of calls: objects placed before a size change are
 * sized again before they are compared with the line. Comparisons that depend on rounding allow
 * one DIP.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/text_layout.h"

#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/kessamo/danmaku_qina/d2d_manager.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/inline_objects/flags_inline_object.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/inline_objects/image_inline_object.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/inline_objects/medal_inline_object.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/fake_image_fetcher.h"

namespace {

// A ruler for the tests: with wrapping off, GetWidth is the natural width of the whole text at
// this size.
std::unique_ptr<TextLayout> OneLine(const base::string16& text, float size) {
  auto layout = std::make_unique<TextLayout>();
  layout->SetText(text, 0);
  layout->SetWordWrap(false);
  layout->SetFontSize(size);
  return layout;
}

TEST(TextLayoutTest, ElideTextToTheWidthOfNCharacters) {
  const base::string16 long_name = u"一二三四五六七八九十壹贰";  // 12 CJK characters
  const float size = 14;
  // The room is that of ten "空" at the same size, so twelve full-width characters cannot fit and
  // both calls below have to cut.
  const int available = OneLine(base::string16(10, u'空'), size)->GetWidth();
  const base::string16 elided = ElideText(long_name, 10, size, true);
  // More than three units means that part of the name survives before the dots; it also keeps the
  // unsigned size() - 3 below from wrapping round.
  ASSERT_GT(elided.size(), 3u);
  EXPECT_EQ(u"...", elided.substr(elided.size() - 3));
  EXPECT_EQ(long_name.substr(0, elided.size() - 3), elided.substr(0, elided.size() - 3));
  // GetWidth rounds up to whole DIP, hence the one DIP of slack.
  EXPECT_LE(OneLine(elided, size)->GetWidth(), available + 1);
  const base::string16 cut = ElideText(long_name, 10, size, false);
  EXPECT_LT(cut.size(), long_name.size());
  // Without dots their room goes to the name, so this cut keeps more of its characters than the
  // elided text does.
  EXPECT_GT(cut.size(), elided.size() - 3);
  EXPECT_EQ(long_name.substr(0, cut.size()), cut);
  EXPECT_LE(OneLine(cut, size)->GetWidth(), available + 1);
  // Narrow enough: unchanged. Degenerate arguments.
  EXPECT_EQ(u"小明", ElideText(u"小明", 10, size, true));
  EXPECT_EQ(u"", ElideText(u"", 10, size, true));
  // No characters of room, or a zero font size, gives an empty text and not lone dots, even though
  // dots are asked for.
  EXPECT_EQ(u"", ElideText(long_name, 0, size, true));
  EXPECT_EQ(u"", ElideText(long_name, 10, 0, true));
}

TEST(TextLayoutTest, ImageObjectsKeepTheAspectRatioAndSitOnTheLine) {
  D2DManager* manager = D2DManager::GetInstance();
  SurfaceRef wide = manager->LoadImageFromMemory(MakePngBytes(40, 20, 0xFFFF0000));  // 2:1
  struct Case {
    float ratio;
  } cases[] = {{1.0f}, {0.57f}};
  for (const Case& c : cases) {
    TextLayout layout;
    // The "*" is UTF-16 unit 3, after two characters and a space; the image takes that one unit.
    layout.SetText(u"送出 * 小花花", 300);
    layout.SetFontSize(20);
    float line_height = 0, baseline = 0;
    // Read before the image is placed, so the expected sizes come from the text's own line and not
    // from one the image might have changed.
    layout.GetFirstLineMetrics(&line_height, &baseline);
    ASSERT_GT(line_height, 0);
    layout.SetImageInlineObject(wide, 3, 1, 96, 96, c.ratio);
    ASSERT_EQ(1u, layout.inline_objects().size());
    InlineObject* object = layout.inline_objects()[0].get();
    EXPECT_FLOAT_EQ(c.ratio * line_height, object->height());
    EXPECT_FLOAT_EQ(2 * c.ratio * line_height, object->GetWidth());
    // Centred: as far above the line's middle as below it.
    EXPECT_FLOAT_EQ((object->height() - line_height) / 2 + baseline, object->GetBaseline());
  }
  // A 20 DIP line: 40 x 20 at ratio 1, 22.8 x 11.4 at 0.57.
  scoped_refptr<ImageInlineObject> object = new ImageInlineObject(wide);
  // The arguments are the object's height, the line's height and the line's baseline. With 11.4,
  // 20 and 16 the object's baseline is (11.4 - 20) / 2 + 16 = 11.7: its middle, 5.7 below its top,
  // lies 6 above the text baseline, just as the line's middle does.
  object->SetSize(20, 20, 16);
  EXPECT_FLOAT_EQ(40, object->GetWidth());
  object->SetSize(0.57f * 20, 20, 16);
  EXPECT_FLOAT_EQ(22.8f, object->GetWidth());
  EXPECT_FLOAT_EQ(11.4f, object->height());
  EXPECT_FLOAT_EQ((11.4f - 20) / 2 + 16, object->GetBaseline());
}

TEST(TextLayoutTest, FlagsAndMedalFollowTheFontSize) {
  TextLayout layout;
  layout.SetText(u"MF小明: 你好", 300);
  // The medal stands on "M" and the flags on "F". Both are placed at the default font size, so
  // after SetFontSize they must be measured again before they can match the new line height.
  layout.SetMedalInlineObject(u"粉丝", u"12", 0xFF61C05A, 0, 1);
  layout.SetFlagsInlineObject({{1, u"总督"}, {5, u"老爷爷"}}, 1, 1);
  layout.SetFontSize(20);
  layout.RemeasureInlineObjects();
  float line_height = 0, baseline = 0;
  layout.GetFirstLineMetrics(&line_height, &baseline);
  ASSERT_EQ(2u, layout.inline_objects().size());
  for (const auto& object : layout.inline_objects())
    EXPECT_FLOAT_EQ(line_height, object->height());

  // The order of inline_objects() is not assumed: with two objects, if the first is not the flags,
  // the second is.
  auto* flags = static_cast<FlagsInlineObject*>(layout.inline_objects()[0]->kind() == InlineObject::Kind::kFlags
                                                    ? layout.inline_objects()[0].get()
                                                    : layout.inline_objects()[1].get());
  // Tag texts at size - 2; the width is the sum of (text width + 18).
  const int w1 = OneLine(u"总督", 18)->GetWidth(), w2 = OneLine(u"老爷爷", 18)->GetWidth();
  EXPECT_EQ(w1, flags->layout_at(0).GetWidth());
  EXPECT_FLOAT_EQ((w1 + 18) + (w2 + 18), flags->GetWidth());
  EXPECT_EQ(OneLine(u"总督", 18)->GetHeight(), flags->layout_at(0).GetHeight());

  scoped_refptr<MedalInlineObject> medal = new MedalInlineObject(u"粉丝", u"12", ColorF{});
  // 18 is the line's 20 less 2, the size that medal texts take; the width is both texts plus a
  // fixed 22.
  medal->SetFontSize(18);
  EXPECT_FLOAT_EQ(OneLine(u"粉丝", 18)->GetWidth() + OneLine(u"12", 18)->GetWidth() + 22, medal->GetWidth());
}

TEST(TextLayoutTest, RoomTextIsPlainTextAndWraps) {
  TextLayout layout;
  layout.SetText(u"<b>bold</b> &amp; <span>", 1000);
  // Pango must hold the characters as typed: were the text parsed as markup, the tags would vanish
  // and "&amp;" would shrink to "&".
  EXPECT_EQ(std::string("<b>bold</b> &amp; <span>"), pango_layout_get_text(layout.Get()));
  const int one_line = layout.GetHeight();
  layout.SetText(base::string16(40, u'字'), 100);
  EXPECT_GT(layout.GetHeight(), 3 * one_line);
  EXPECT_LE(layout.GetWidth(), 100);
  // Both settings are needed to get back to one line within 100 DIP: wrapping off joins the lines,
  // and the ellipsis keeps the joined line from running past the width.
  layout.SetWordWrap(false);
  layout.SetEllipsisTrimming(true);
  EXPECT_EQ(one_line, layout.GetHeight());
  EXPECT_LE(layout.GetWidth(), 100);
  // An empty text still makes a layout.
  layout.SetText(u"", 100);
  EXPECT_NE(nullptr, layout.Get());
  EXPECT_EQ(0, layout.GetWidth());
}

TEST(TextLayoutTest, DroppedImagesLeaveThePlaceholder) {
  D2DManager* manager = D2DManager::GetInstance();
  TextLayout layout;
  layout.SetText(u"a * b", 300);
  layout.SetImageInlineObject(manager->LoadImageFromMemory(MakePngBytes(8, 8, 0xFF00FF00)), 2, 1, 96, 96, 1);
  // A hardware target without a device cannot take the image.
  if (!manager->HasDevice()) {
    // Any cairo target will do here, since the hardware flag is what asks for a device bitmap.
    // Where a device exists this part is skipped.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(surface);
    EXPECT_TRUE(layout.PrepareInlineObjects(cr, true));
    EXPECT_EQ(0u, layout.image_count());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // Paints without a brush colour nothing.
  scoped_refptr<Paint> none = new Paint(false);
  layout.SetDrawingEffect(none.get(), 0, 1);
  // The iterator starts on the range at byte 0, the character the paint was applied to, so a null
  // foreground there shows that no colour was set.
  PangoAttrList* attrs = pango_layout_get_attributes(layout.Get());
  PangoAttrIterator* it = pango_attr_list_get_iterator(attrs);
  EXPECT_EQ(nullptr, pango_attr_iterator_get(it, PANGO_ATTR_FOREGROUND));
  pango_attr_iterator_destroy(it);
}

}  // namespace
