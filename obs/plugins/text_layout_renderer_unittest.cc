/*
 * Checks rendering by properties that hold for different fonts, such as relative sizes and the
 * strongest pixel, rather than by comparing whole pictures. At and Strongest read the packed
 * buffer for the colour test. The last test covers the way from JSON settings and a text file to a
 * TextStyle, without rendering.
 */
#include "obs/plugins/text_layout_renderer.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvelle_sources {
namespace {

struct Pixel {
  uint8_t b, g, r, a;
};

// Does no bounds check: x and y must lie inside the picture.
Pixel At(const RenderedText &text, int x, int y) {
  const uint8_t *p = text.bgra.data() + (static_cast<size_t>(y) * text.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// The most opaque pixel: text strokes are anti-aliased, their cores are not.
Pixel Strongest(const RenderedText &text) {
  // Starts fully transparent, so an empty picture gives four zeros.
  Pixel best{0, 0, 0, 0};
  for (int y = 0; y < text.height; ++y)
    for (int x = 0; x < text.width; ++x)
      if (At(text, x, y).a > best.a)
        best = At(text, x, y);
  return best;
}

TEST(TextLayoutRendererTest, EmptyTextDrawsNothing) {
  EXPECT_EQ(RenderText(TextStyle{}).width, 0);
}

TEST(TextLayoutRendererTest, ColourIsReadAsAbgrWithOpacity) {
  TextStyle style;
  style.text = "我今天没吃药";
  style.size_px = 40;
  style.color_abgr = 0x0000FF;  // red
  auto red = RenderText(style);
  ASSERT_GT(red.width, 40);
  ASSERT_GE(red.height, 40);
  Pixel core = Strongest(red);
  EXPECT_EQ(core.a, 255);
  EXPECT_EQ(core.r, 255);
  EXPECT_EQ(core.b, 0);

  // Half of 255 is 127.5, so alpha lands near 128. Dividing the colour by alpha again costs some
  // rounding, hence the tolerance on red.
  style.opacity = 50;
  Pixel half = Strongest(RenderText(style));
  EXPECT_NEAR(half.a, 128, 2);
  EXPECT_NEAR(half.r, 255, 3);  // straight alpha keeps the colour
}

TEST(TextLayoutRendererTest, ExtentsFixTheSizeAndVerticalStacks) {
  TextStyle style;
  style.text = "abc";
  style.extents = true;
  style.extents_cx = 300;
  style.extents_cy = 120;
  auto boxed = RenderText(style);
  EXPECT_EQ(boxed.width, 300);
  EXPECT_EQ(boxed.height, 120);

  // Without a box the picture follows the text, so three stacked lines must be over twice as high
  // as one.
  TextStyle across;
  across.text = "abc";
  TextStyle down = across;
  down.vertical = true;
  auto a = RenderText(across), d = RenderText(down);
  EXPECT_GT(d.height, a.height * 2);
  EXPECT_LT(d.width, a.width);
}

TEST(TextLayoutRendererTest, SettingsKeysAndFileText) {
  const char *path = "text_layout_renderer_unittest.txt";
  FILE *f = fopen(path, "w");
  ASSERT_TRUE(f);
  fputs("from file", f);
  fclose(f);
  // The colour 16711680 is 0xFF0000, and flags 3 is bold (1) plus italic (2).
  obs_data_t *settings = obs_data_create_from_json(
      R"({"read_from_file": true, "file": "text_layout_renderer_unittest.txt", "text": "ignored",
          "font": {"face": "Noto Sans", "size": 50, "flags": 3}, "color": 16711680, "outline": true,
          "align": "right", "valign": "bottom"})");
  // Set after the JSON is loaded, yet the loaded values win, as defaults fill gaps and replace
  // nothing.
  SetTextDefaults(settings);
  TextStyle style = TextStyleFromSettings(settings);
  obs_data_release(settings);
  // The text was copied into the style, so the file can go before the checks.
  remove(path);
  EXPECT_EQ(style.text, "from file");
  EXPECT_EQ(style.face, "Noto Sans");
  EXPECT_EQ(style.size_px, 50);
  EXPECT_EQ(style.flags, kFontBold | kFontItalic);
  EXPECT_EQ(style.color_abgr, 0xFF0000u);
  EXPECT_EQ(style.opacity, 100);  // from the defaults
  EXPECT_TRUE(style.outline);
  EXPECT_EQ(style.align, TextAlign::kRight);
  EXPECT_EQ(style.valign, TextVAlign::kBottom);
}

}  // namespace
}  // namespace orvelle_sources
