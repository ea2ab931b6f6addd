/*
 * Checks fonts, colours, sizes and painted pixels of the labels without opening a window. Views
 * are painted into an offscreen bitmap, whose pixels are compared with expected colours or with
 * the source picture. The state label tests use the resources fixture because that label draws
 * pictures from the resource bundle.
 */
#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_state_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"

namespace {

// The canvas is not opaque, so pixels the view leaves alone keep alpha 0. The view needs its
// bounds set first, as they give the bitmap's size.
SkBitmap PaintOffscreen(views::View* view) {
  gfx::Canvas canvas(view->size(), 1.0f, false);
  view->Paint(&canvas);
  return canvas.ExtractImageRep().sk_bitmap();
}

// The shift leaves only the alpha byte, so a pixel of any colour counts once it is not fully
// transparent.
bool HasInk(const SkBitmap& b) {
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (*b.getAddr32(x, y) >> 24)
        return true;
  return false;
}

TEST(LabelStylesTest, EachStyleSetsItsFontAndColourPair) {
  const struct {
    void (*apply)(views::Label*);
    const gfx::Font* font;
    SkColor color;
  } styles[] = {
      {&ApplyLabelStyleNormal, &kFontPrimary, 0xFF8D9AA4},
      {&ApplyLabelStyleSmall, &kFontPx12, 0xFF8D9AA4},
      {&ApplyLabelStyleSmallDark, &kFontPx12, 0xFF536777},
      {&ApplyLabelStyleNormalDark, &kFontPx14, 0xFF536777},
  };
  for (const auto& style : styles) {
    OrvelleLabel label(u"text");
    views::Label kit_label(u"text");
    // The style functions take the base class, so each is tried on the program's label and on the
    // kit's plain one. Only the former has text_color(), which is why that check stands outside
    // the loop.
    for (views::Label* l : {static_cast<views::Label*>(&label), &kit_label}) {
      style.apply(l);
      EXPECT_EQ(style.font->GetFontSize(), l->font().GetFontSize());
      EXPECT_EQ(style.color, l->enabled_color());
      // The disabled colour is the same one at alpha 0x4C: 0xFF8D9AA4 becomes 0x4C8D9AA4.
      EXPECT_EQ(SkColorSetA(style.color, 0x4C), l->disabled_color());
    }
    EXPECT_EQ(style.color, label.text_color());
  }
  EXPECT_EQ(12, GetSmallFont().GetFontSize());
}

TEST(KessamoLabelTest, SmallGreyUnlessAColourIsGiven) {
  KessamoLabel grey(u"提示");
  EXPECT_EQ(0xFFA1B2BFu, grey.enabled_color());
  EXPECT_EQ(kFontPx12.GetFontSize(), grey.font().GetFontSize());
  KessamoLabel red(u"提示", 0xFFFF0000);
  EXPECT_EQ(0xFFFF0000u, red.enabled_color());
  EXPECT_EQ(0x4CFF0000u, red.disabled_color());
}

TEST(KessamoUpLevelLabelTest, LevelTextAndOutlineTakeTheLevelColour) {
  const struct {
    int level;
    const char16_t* text;
    SkColor color;
  } cases[] = {{12, u"UP 12", 0xFF5896DE}, {31, u"UP 31", 0xFFFF86B2}, {0, u"UP 0", 0xFF61C05A}};
  for (const auto& c : cases) {
    KessamoUpLevelLabel label;
    label.SetLevel(c.level);
    EXPECT_EQ(c.text, label.text());
    EXPECT_EQ(c.color, label.enabled_color());
    gfx::Size size = label.GetPreferredSize();
    // Sized to exactly its preferred size, so the outline runs along the bitmap's edges.
    label.SetBoundsRect(gfx::Rect(size));
    SkBitmap painted = PaintOffscreen(&label);
    // The middles of the top and left edges lie on the straight parts of the outline; the corner
    // pixel lies outside the rounding and must stay transparent.
    EXPECT_EQ(c.color, painted.getColor(size.width() / 2, 0)) << c.level;
    EXPECT_EQ(c.color, painted.getColor(0, size.height() / 2)) << c.level;
    EXPECT_EQ(0u, *painted.getAddr32(0, 0) >> 24) << c.level;
  }
  KessamoUpLevelLabel fresh;
  EXPECT_EQ(u"UP 0", fresh.text());
}

using KessamoStateLabelTest = ResourcesTest;

TEST_F(KessamoStateLabelTest, TextIsWhiteUnlessContrastIsAsked) {
  KessamoStateLabel label;
  label.SetStateText(kListPlaceholderEmpty, u"暂无数据", false);
  label.SetStateTextColor(0xFF202020, false);
  label.SetState(kListPlaceholderEmpty, false);
  // Without contrast the entry's dark colour is ignored and the default paint colour, white, is
  // used.
  EXPECT_EQ(SK_ColorWHITE, label.GetPaintTextColor());
  // On white, the dark entry colour reads better than its light twin.
  label.SetColorMode(true, SK_ColorWHITE);
  EXPECT_EQ(0xFF202020u, label.GetPaintTextColor());
  // On black, the twin wins.
  label.SetColorMode(true, SK_ColorBLACK);
  // Inverting 0x202020, a lightness of about 0.125, gives about 0.875, or roughly 0xDFDFDF, which
  // passes the 0xC0 bound.
  SkColor twin = label.GetPaintTextColor();
  EXPECT_NE(0xFF202020u, twin);
  EXPECT_GT(SkColorGetR(twin), 0xC0u);
}

TEST_F(KessamoStateLabelTest, StateThreePaintsNothingAndLoadingShowsItsPicture) {
  KessamoStateLabel label;
  label.SetStateText(kListPlaceholderLoading, u"加载中", false);
  label.SetBounds(0, 0, 300, 200);
  label.SetState(kListPlaceholderNone, false);
  // This state has no picture, and without a picture the text is not drawn either.
  EXPECT_FALSE(HasInk(PaintOffscreen(&label)));

  label.SetState(kListPlaceholderLoading, false);
  SkBitmap painted = PaintOffscreen(&label);
  const gfx::ImageSkia* picture = GetImageSkiaNamed(IDR_LIST_PLACEHOLDER_LOADING);
  ASSERT_FALSE(picture->empty());
  // Repeats the painter's arithmetic, integer division included; a different rounding would shift
  // the picture by a pixel and fail the comparison.
  int top = (200 - picture->height() - kFontPrimary.GetHeight() - 21) / 2;
  gfx::Rect picture_rect((300 - picture->width()) / 2, top, picture->width(), picture->height());
  SkBitmap expected = *picture->bitmap();
  // Each comparison adds 1 when the pixels are equal, so the sum must reach the picture's whole
  // area.
  int ink = 0;
  for (int y = 0; y < picture_rect.height(); ++y)
    for (int x = 0; x < picture_rect.width(); ++x)
      ink += *expected.getAddr32(x, y) == *painted.getAddr32(picture_rect.x() + x,
                                                            picture_rect.y() + y);
  EXPECT_EQ(picture_rect.width() * picture_rect.height(), ink);
}

TEST_F(KessamoStateLabelTest, PreferredWidthIsAtLeastTwoHundred) {
  KessamoStateLabel label;
  // State 0 is the initial state, so setting its text also updates the measured width without a
  // SetState call.
  label.SetStateText(0, u"短", false);
  EXPECT_EQ(200, label.GetPreferredSize().width());
  EXPECT_EQ(120 + kFontPrimary.GetHeight() + 21, label.GetPreferredSize().height());
  label.SetStateText(0, u"这是一段很长很长的说明文字，用来撑开占位视图的宽度，超过两百像素", false);
  EXPECT_GT(label.GetPreferredSize().width(), 200);
}

}  // namespace
