/*
 * Tests fonts and font lists against real fontconfig and Pango results, so the default Chinese
 * family must be installed. Metrics are compared with each other and not with fixed numbers, since
 * they depend on the installed font files.
 */
#include "ui/gfx/font.h"

#include <gtest/gtest.h>

#include "ui/gfx/font_list.h"

namespace gfx {
namespace {

TEST(FontTest, DefaultIsTheChineseSans) {
  Font font;
  EXPECT_EQ("Noto Sans CJK SC", font.GetFontName());
  EXPECT_EQ(12, font.GetFontSize());
  EXPECT_EQ("Noto Sans CJK SC", font.GetActualFontNameForTesting());
  EXPECT_GE(font.GetHeight(), font.GetFontSize());
  EXPECT_GT(font.GetBaseline(), 0);
  EXPECT_LT(font.GetBaseline(), font.GetHeight());
  EXPECT_GT(font.GetStringWidth(u"中文"), font.GetStringWidth(u"中"));
}

TEST(FontTest, DeriveAndShare) {
  Font base("DejaVu Sans", 14);
  Font bold = base.DeriveFont(2, Font::BOLD);
  EXPECT_EQ(16, bold.GetFontSize());
  EXPECT_EQ(Font::BOLD, bold.GetStyle());
  EXPECT_EQ("DejaVu Sans", bold.GetFontName());
  EXPECT_GT(bold.GetStringWidth(u"Wide text"), base.GetStringWidth(u"Wide text"));

  Font copy = base;
  // Comparing platform font pointers shows whether a handle is shared: a copy and a derivation
  // that changes nothing keep the pointer, a real change does not.
  EXPECT_EQ(base.platform_font(), copy.platform_font());
  EXPECT_EQ(base.platform_font(), base.DeriveFont(0).platform_font());
  EXPECT_NE(base.platform_font(), bold.platform_font());
  // A size below one pixel is raised to 1.
  EXPECT_EQ(1, Font("DejaVu Sans", -3).GetFontSize());
}

TEST(FontListTest, ParsesDescriptions) {
  FontList list("Noto Sans CJK SC, DejaVu Sans, Bold 15px");
  ASSERT_EQ(2u, list.families().size());
  EXPECT_EQ("DejaVu Sans", list.families()[1]);
  EXPECT_EQ(15, list.GetFontSize());
  EXPECT_EQ(Font::BOLD, list.GetFontStyle());
  EXPECT_EQ("Noto Sans CJK SC", list.GetPrimaryFont().GetFontName());

  FontList derived = list.DeriveFontListWithSizeDeltaAndStyle(-3, Font::ITALIC);
  // 15 - 3 = 12, and ITALIC replaces the parsed BOLD while both families stay.
  EXPECT_EQ(12, derived.GetFontSize());
  EXPECT_EQ(Font::ITALIC, derived.GetFontStyle());
  EXPECT_EQ(list.families(), derived.families());
  EXPECT_EQ("Noto Sans CJK SC,DejaVu Sans, Italic 12px", derived.GetFontDescriptionString());
}

}  // namespace
}  // namespace gfx
