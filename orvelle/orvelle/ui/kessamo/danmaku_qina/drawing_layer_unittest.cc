/*
 * Checks the layer beneath the comment pane's drawing: theme colours, coin and clock texts, the
 * scroll curve, canvases, image decoding and the image and number stubs. The drawing tests share
 * one path: a software Sculptor is drawn on between BeginDraw and EndDraw, its bitmap is taken,
 * and PixelAt reads single pixels at places worked out from the geometry. The colour tests compute
 * contrast ratios from the same channel helpers. The theme name and glyph tests run on
 * ResourcesTest because they read real strings and images.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

#include "orvelle/orvelle/ui/kessamo/danmaku_qina/d2d_manager.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_format.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmakuqina_theme_common.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/sculptor.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/stubs/image_stub.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/fake_image_fetcher.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/resource/resource_bundle.h"

namespace {

// Reads one pixel as a 0xAARRGGBB word with the colours premultiplied by alpha. The flush brings
// pending drawing into memory first. The stride is in bytes, so the row is found on the byte
// pointer and x is then counted in pixels. There is no bounds check, so x and y must lie inside
// the surface.
uint32_t PixelAt(const SurfaceRef& surface, int x, int y) {
  cairo_surface_flush(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface.get()))[x];
}

uint8_t AlphaAt(const SurfaceRef& surface, int x, int y) {
  return PixelAt(surface, x, y) >> 24;
}

// WCAG relative luminance of an opaque colour.
double RelativeLuminance(double r, double g, double b) {
  // Undoes the sRGB curve, which is a straight line near black and a power above it.
  auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  // The weights add up to 1, so black gives 0 and white gives 1.
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double Channel(uint32_t argb, int shift) {
  return ((argb >> shift) & 0xFF) / 255.0;
}

// Works with the colours in either order. Equal colours give 1, and white on black gives 1.05 /
// 0.05 = 21.
double ContrastRatio(double l1, double l2) {
  return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

TEST(DanmakuQinaThemeTest, ColorsByThemeAndRole) {
  struct Case {
    int theme, role;
    uint32_t color;
  } cases[] = {
      {0, 9, 0xFFFFFFFF}, {2, 9, 0xFF4A4A4A}, {1, 0, 0xFF74D7FF}, {2, 2, 0xFFFFFFFF}, {0, 20, 0xFFD48FFF},
      {1, 16, 0xFF5BD0FF}, {2, 5, 0xFFFFE3EC},
      // Outside the table: transparent black.
      {1, 21, 0}, {3, 0, 0}, {-1, 4, 0}, {0, -1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.color, GetDanmakuQinaThemeColor(c.theme, c.role)) << c.theme << ", " << c.role;
  // Roles 3 and 4 must share a colour in each theme, whatever that colour is.
  for (int theme = 0; theme < 3; ++theme)
    EXPECT_EQ(GetDanmakuQinaThemeColor(theme, 3), GetDanmakuQinaThemeColor(theme, 4));
}

// A quick brightness from 0 to 255 on the encoded channels, unlike RelativeLuminance above. The
// weights add up to 1000, so a grey keeps its value: 0x4A4A4A gives 74.
int Luminance(uint32_t argb) {
  return (299 * ((argb >> 16) & 0xFF) + 587 * ((argb >> 8) & 0xFF) + 114 * (argb & 0xFF)) / 1000;
}

// The light theme's texts read on its panes and bar whatever the opacity
// and whatever desktop shows through: black or white behind them.
TEST(DanmakuQinaThemeTest, TheLightThemeReadsOverAnyDesktop) {
  const int theme = kDanmakuQinaLightTheme;
  auto role = [theme](int role) { return GetDanmakuQinaThemeColor(theme, role); };
  // Each text is paired with the role drawn behind it: 2 for the panes, 3 for the strip.
  const struct {
    const char* what;
    uint32_t text;
    int ground_role;
  } kPairs[] = {{"text", role(9), 2},      {"names", role(10), 2},   {"welcomes", role(16), 2},
                {"system", role(19), 2},   {"notices", role(20), 2}, {"strip values", role(0), 3},
                {"strip titles", role(1), 3}, {"gold", GetDanmakuQinaWorthColor(theme, true), 2},
                {"silver", GetDanmakuQinaWorthColor(theme, false), 2}};
  // Nearly transparent, part way and opaque. The first is the hard one: an alpha of 2 used as it
  // stands over a black desktop would leave the 0x4A4A4A text at about 2.3 to 1, so the light
  // theme has to answer with a higher alpha.
  for (int opacity : {2, 153, 255}) {
    const double a = GetDanmakuQinaBackgroundAlpha(theme, opacity) / 255.0;
    for (uint32_t desktop : {0xFF000000u, 0xFFFFFFFFu}) {
      for (const auto& pair : kPairs) {
        const uint32_t ground = role(pair.ground_role);
        const uint32_t text = pair.text;
        // Blends the encoded channels, as drawing does, and leaves the step to linear light to
        // RelativeLuminance. A white pane at alpha 0.6 over black gives 0.6.
        auto mixed = [&](int shift) { return a * Channel(ground, shift) + (1 - a) * Channel(desktop, shift); };
        const double ratio =
            ContrastRatio(RelativeLuminance(mixed(16), mixed(8), mixed(0)),
                          RelativeLuminance(Channel(text, 16), Channel(text, 8), Channel(text, 0)));
        // 3 to 1 is the WCAG minimum for large text.
        EXPECT_GE(ratio, 3.0) << pair.what << " at opacity " << opacity << " over " << std::hex
                              << desktop;
      }
    }
  }
  // The dark themes keep the overlay's opacity and the one gold and silver.
  EXPECT_EQ(0xFFFCA622u, GetDanmakuQinaWorthColor(0, true));
  EXPECT_EQ(0xFFADD2F6u, GetDanmakuQinaWorthColor(1, false));
  EXPECT_EQ(153, GetDanmakuQinaBackgroundAlpha(0, 153));
  EXPECT_EQ(2, GetDanmakuQinaBackgroundAlpha(1, 2));
}

// The settings page names the themes; each name must say how the panes
// (role 2) and their text (role 9) look.
using DanmakuQinaThemeNamesTest = ResourcesTest;

TEST_F(DanmakuQinaThemeNamesTest, EachNameSaysHowItsPanesLook) {
  const struct {
    int name_id;
    int theme;
    const char16_t* name;
    bool light;
  } kThemes[] = {
      {IDS_SETTINGS_DANMAKU_THEME_0, 0, u"深色", false},
      {IDS_SETTINGS_DANMAKU_THEME_1, 1, u"蓝色", false},
      {IDS_SETTINGS_DANMAKU_THEME_2, 2, u"浅色", true},
  };
  for (const auto& t : kThemes) {
    SCOPED_TRACE(t.theme);
    EXPECT_EQ(GetLocalizedString(t.name_id), t.name);
    const int background = Luminance(GetDanmakuQinaThemeColor(t.theme, 2));
    const int text = Luminance(GetDanmakuQinaThemeColor(t.theme, 9));
    // A light pane must also carry darker text and a dark one lighter text, so both checks compare
    // with the same flag.
    EXPECT_EQ(background > 128, t.light) << background;
    EXPECT_EQ(text < background, t.light) << text;
  }
  // The blue theme differs from the dark one by its blue text alone.
  EXPECT_EQ(GetDanmakuQinaThemeColor(0, 2), GetDanmakuQinaThemeColor(1, 2));
  EXPECT_EQ(GetDanmakuQinaThemeColor(1, 9), 0xFF0EBEFFu);
}

TEST(DanmakuFormatTest, Coins) {
  struct Case {
    int n;
    const char16_t* text;
  } cases[] = {{0, u"0"},          {9999, u"9999"},     {10000, u"1万"},  {12345, u"1.2万"},
               {10550, u"1.1万"},  {19950, u"2万"},      {10400, u"1万"},  {99999, u"10万"},
               {123456789, u"12345.7万"}};
  // From 10000 on, the number is given in units of 10000, rounded to one decimal, with a zero
  // decimal dropped: 19950 is 1.995, rounds to 2.0 and reads 2. Rounding may carry, as 99999
  // shows.
  for (const Case& c : cases)
    EXPECT_EQ(c.text, FormatCoins(c.n)) << c.n;
}

TEST(DanmakuFormatTest, ClockInLocalTime) {
  // The test runs with TZ=Asia/Shanghai (UTC+8).
  EXPECT_EQ(u"00:00:00", FormatClock(0));
  // Zero and negative times mean no time and give midnight without the zone shift; 0 would
  // otherwise read 08:00:00.
  EXPECT_EQ(u"00:00:00", FormatClock(-5));
  EXPECT_EQ(u"08:00:01", FormatClock(1));
  // 47645 s into its UTC day, which is 13:14:05, plus 8 hours.
  EXPECT_EQ(u"21:14:05", FormatClock(1765804445));
}

TEST(FlingCurveTest, StepsEaseIntoPlace) {
  FlingCurve curve;
  EXPECT_EQ(2, curve.kind());
  EXPECT_EQ(0, curve.Step(40, 0, 1.0f));
  // A step must not be 0 while distance remains, or the scroll would stall short of its target. At
  // 1 the curve gives about 0.57, which rounding up turns into 1. Negative distances scroll the
  // other way.
  for (int remaining : {1, 2, 7, 100, 1000, -1, -100}) {
    const int step = curve.Step(40, remaining, 1.0f);
    EXPECT_NE(0, step) << remaining;
    EXPECT_EQ(remaining > 0, step > 0) << remaining;
  }
  // Faster when farther, and a longer tick moves farther.
  EXPECT_LT(curve.Step(40, 10, 1.0f), curve.Step(40, 1000, 1.0f));
  // The first argument is the tick in milliseconds: 16 against 40 over the same distance.
  EXPECT_LT(curve.Step(16, 300, 1.0f), curve.Step(40, 300, 1.0f));
  // The scale below 1 counts as 1.
  EXPECT_EQ(curve.Step(40, 300, 1.0f), curve.Step(40, 300, 0.5f));
  // Worked out by hand: (100 / 44.4774)^0.5759 * 127.08 * 0.04 = 8.1, rounded up.
  EXPECT_EQ(9, curve.Step(40, 100, 1.0f));
}

TEST(SculptorTest, RoundRectCornersByPixels) {
  // Square on the left, half-round on the right.
  Sculptor canvas(60, 20, false, false);
  ASSERT_FALSE(canvas.IsInvalid());
  canvas.BeginDraw();
  canvas.paint()->SetColor(ColorF{1, 0, 0, 1});
  // The two middle radii belong to the right corners. At a height of 20, radius 10 makes that end
  // a half circle.
  canvas.DrawRoundRectCorners(RectF{0, 0, 60, 20}, 0, 10, 10, 0);
  ASSERT_TRUE(canvas.EndDraw());
  SurfaceRef bitmap = canvas.GetBitmap();
  EXPECT_EQ(255, AlphaAt(bitmap, 0, 0));    // top-left corner filled
  EXPECT_EQ(255, AlphaAt(bitmap, 0, 19));   // bottom-left corner filled
  EXPECT_EQ(0, AlphaAt(bitmap, 59, 0));     // top-right corner cut
  EXPECT_EQ(0, AlphaAt(bitmap, 59, 19));    // bottom-right corner cut
  // Column 58 and not 59: the far corner of pixel (58, 10) is about 9.06 from the arc's centre at
  // (50, 10), inside the radius, while that of (59, 10) is about 10.05 and so only partly covered.
  EXPECT_EQ(255, AlphaAt(bitmap, 58, 10));  // round side reaches the edge at mid-height
  EXPECT_EQ(0xFFFF0000u, PixelAt(bitmap, 30, 10));
}

TEST(SculptorTest, PaintsStrokesAndGradients) {
  Sculptor canvas(40, 40, false, false);
  canvas.BeginDraw();
  Paint* paint = canvas.paint();
  // A gradient asked for but never made: the solid colour draws.
  paint->set_use_gradient(true);
  paint->SetColor(ColorF{0, 0, 1, 1});
  canvas.DrawRoundRect(RectF{0, 0, 10, 10}, 0);
  // use_gradient is still on from above, so setting the stops is enough to switch from the solid
  // colour to the gradient.
  paint->SetLinearGradient({{ColorF{1, 0, 0, 1}, 0}, {ColorF{0, 1, 0, 1}, 1}}, PointF{10, 0}, PointF{40, 0});
  canvas.DrawRoundRect(RectF{10, 0, 40, 10}, 0);
  paint->set_use_gradient(false);
  paint->set_style(Paint::kStroke);
  paint->set_stroke_width(2);
  canvas.DrawRoundRect(RectF{5, 20, 35, 35}, 0);
  paint->set_style(7);  // no such style: nothing drawn
  canvas.DrawRoundRect(RectF{15, 25, 25, 30}, 0);
  ASSERT_TRUE(canvas.EndDraw());
  SurfaceRef bitmap = canvas.GetBitmap();
  EXPECT_EQ(0xFF0000FFu, PixelAt(bitmap, 5, 5));
  // Pixel centres lie 1.5 inside the ends of a 30 wide gradient, so the channels reach about 242,
  // not 255; hence the looser bound.
  EXPECT_GT((PixelAt(bitmap, 11, 5) >> 16) & 0xFF, 200u);  // red end of the gradient
  EXPECT_GT((PixelAt(bitmap, 38, 5) >> 8) & 0xFF, 200u);   // green end
  // A stroke of 2 centred on x = 5 covers 4 to 6, so this pixel is fully inked.
  EXPECT_EQ(255, AlphaAt(bitmap, 5, 27));                  // stroked edge
  // This point lies inside both the stroked outline and the rectangle of style 7, so it proves
  // that neither filled it.
  EXPECT_EQ(0, AlphaAt(bitmap, 20, 27));                   // hollow inside
}

TEST(SculptorTest, BorrowedCanvasAndEndDrawResults) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  cairo_t* cr = cairo_create(surface);
  {
    // The inner scope ends the sculptor's life before the context is checked: a sculptor on a
    // borrowed context must not destroy it, and it has no bitmap of its own to give.
    Sculptor borrowed(cr);
    EXPECT_FALSE(borrowed.IsInvalid());
    borrowed.BeginDraw();
    EXPECT_TRUE(borrowed.EndDraw());
    EXPECT_FALSE(borrowed.GetBitmap());
  }
  EXPECT_EQ(CAIRO_STATUS_SUCCESS, cairo_status(cr));  // the owner's context lives on
  cairo_destroy(cr);
  cairo_surface_destroy(surface);

  Sculptor invalid(0, 0, false, false);
  EXPECT_TRUE(invalid.IsInvalid());
  EXPECT_FALSE(invalid.EndDraw());
  // Hardware targets need the X device; without one the sculptor is unusable.
  if (!D2DManager::GetInstance()->HasDevice())
    EXPECT_TRUE(Sculptor(10, 10, false, true).IsInvalid());

  for (DeviceResult fault : {DeviceResult::kRecreateTarget, DeviceResult::kWrongResourceDomain}) {
    Sculptor canvas(4, 4, false, false);
    // Queued before the drawing so that this canvas's EndDraw meets the fault; it must return
    // false and keep the exact result for the caller.
    D2DManager::GetInstance()->QueueEndDrawFaultForTesting(fault);
    canvas.BeginDraw();
    EXPECT_FALSE(canvas.EndDraw());
    EXPECT_EQ(fault, canvas.end_draw_result());
  }
}

TEST(D2DManagerTest, DecodesEveryFormatAndRefusesJunk) {
  D2DManager* manager = D2DManager::GetInstance();
  // Needs a CJK font on the machine that runs the test, or Chinese text could not be shaped as the
  // pane expects.
  EXPECT_NE(std::string::npos, manager->font_family().find("CJK")) << manager->font_family();
  // The GIF's length of 35 is passed along with its bytes because they contain zeros, at which a
  // plain C string would end.
  struct Case {
    const char* format;
    std::string bytes;
  } cases[] = {
      {"png", MakePngBytes(7, 5, 0x80FF0000)},
      {"jpeg", MakeEncodedBytes(7, 5, 0xFF00FF00, "jpeg")},
      {"bmp", MakeEncodedBytes(7, 5, 0xFF0000FF, "bmp")},
      // A 1 x 1 GIF of one red pixel.
      {"gif", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01"
                          "\x00\x00\x02\x02\x44\x01\x00;",
                          35)},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.bytes.empty()) << c.format;
    SurfaceRef image = manager->LoadImageFromMemory(c.bytes);
    ASSERT_TRUE(image) << c.format;
    // The GIF is 1 pixel wide; the other images are 7.
    EXPECT_EQ(std::string(c.format) == "gif" ? 1 : 7, image.width()) << c.format;
  }
  // PNG alpha arrives premultiplied: half-transparent red.
  SurfaceRef png = manager->LoadImageFromMemory(cases[0].bytes);
  const uint32_t pixel = PixelAt(png, 3, 2);
  // 0x80FF0000 becomes about 0x80800000 once red is multiplied by the alpha. The tolerance of 1
  // allows for rounding.
  EXPECT_NEAR(0x80, pixel >> 24, 1);
  EXPECT_NEAR(0x80, (pixel >> 16) & 0xFF, 1);
  EXPECT_EQ(0xFFFF0000u, PixelAt(manager->LoadImageFromMemory(cases[3].bytes), 0, 0));

  EXPECT_FALSE(manager->LoadImageFromMemory(""));
  EXPECT_FALSE(manager->LoadImageFromMemory("this is not an image at all"));
  // 20 bytes keep the PNG signature but break off inside the header chunk, so a right beginning
  // alone must not be enough.
  EXPECT_FALSE(manager->LoadImageFromMemory(cases[0].bytes.substr(0, 20)));
}

TEST(D2DManagerTest, DeviceErrorsOtherThanLossAreNotRepaired) {
  D2DManager* manager = D2DManager::GetInstance();
  for (DeviceResult result : {DeviceResult::kOk, DeviceResult::kRecreateTarget, DeviceResult::kWrongResourceDomain,
                              DeviceResult::kFailed})
    EXPECT_FALSE(manager->HandleDeviceError(result));
}

TEST(ImageStubTest, FitsTheImageIntoItsBox) {
  D2DManager* manager = D2DManager::GetInstance();
  ImageStub stub(manager->LoadImageFromMemory(MakePngBytes(100, 50, 0xFFFF0000)));
  stub.set_position(2, 4);
  // A 100 x 50 image in a 36 x 36 box scales by 0.36 to 36 x 18, and the spare 18 rows are split
  // evenly above and below. The ink therefore covers rows 13 to 30 and columns 2 to 37, and the
  // probes sit on both sides of those edges.
  stub.set_width(36);
  stub.set_height(36);
  Sculptor canvas(40, 44, false, false);
  canvas.BeginDraw();
  stub.Prepare(canvas.GetRenderTarget(), false);
  stub.Draw(&canvas, 0, 0);
  ASSERT_TRUE(canvas.EndDraw());
  // 36 x 18 at (2, 4 + 9).
  SurfaceRef bitmap = canvas.GetBitmap();
  EXPECT_EQ(0, AlphaAt(bitmap, 20, 4 + 8));
  EXPECT_EQ(255, AlphaAt(bitmap, 20, 4 + 10));
  EXPECT_EQ(255, AlphaAt(bitmap, 20, 4 + 25));
  EXPECT_EQ(0, AlphaAt(bitmap, 20, 4 + 28));
  EXPECT_EQ(255, AlphaAt(bitmap, 3, 20));
  EXPECT_EQ(0, AlphaAt(bitmap, 39, 20));

  // Nothing without a box.
  ImageStub empty(manager->LoadImageFromMemory(MakePngBytes(10, 10, 0xFFFF0000)));
  Sculptor other(10, 10, false, false);
  other.BeginDraw();
  empty.Prepare(other.GetRenderTarget(), false);
  empty.Draw(&other, 0, 0);
  other.EndDraw();
  EXPECT_EQ(0, AlphaAt(other.GetBitmap(), 5, 5));
}

// The number glyphs of the gift strips and the guard banner (digits, the
// "x" before them and the months after them) are marks, not blank plates,
// and read on every background the effects draw them on.
using GiftEffectGlyphsTest = ResourcesTest;

TEST_F(GiftEffectGlyphsTest, NumberGlyphsReadOnEveryEffectBackground) {
  // The strips' gradient colours by gift type, then the banner's.
  const uint32_t kBackgrounds[] = {0x8980FF, 0x56A8FF, 0xFF9D28, 0xFFD141, 0xFF4CA4,
                                   0xFF8064, 0x8F14FF, 0xFF68B7, 0xFF4F4F, 0xFFB051};
  // Counts through the resource ids, so the digits, the prefix and the months glyph have to keep
  // consecutive ids.
  for (int id = IDR_GIFT_IMAGE_DIGIT_0; id <= IDR_GIFT_IMAGE_DIGIT_MONTHS; ++id) {
    SCOPED_TRACE(id);
    const std::string bytes(ui::ResourceBundle::GetSharedInstance().GetRawDataResource(id));
    SurfaceRef glyph = D2DManager::GetInstance()->LoadImageFromMemory(bytes);
    ASSERT_TRUE(glyph);
    const int w = glyph.width(), h = glyph.height();
    int ink = 0;
    std::vector<int> legible(std::size(kBackgrounds), 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint32_t p = PixelAt(glyph, x, y);  // premultiplied
        const double a = (p >> 24) / 255.0;
        // Faint edge pixels do not count as ink.
        if (a < 0.5)
          continue;
        ++ink;
        for (size_t i = 0; i < std::size(kBackgrounds); ++i) {
          // The glyph's channels are already multiplied by alpha, so they are added as they are
          // and just the background is scaled by 1 - a.
          auto over = [&](int shift) { return Channel(p, shift) + (1 - a) * Channel(kBackgrounds[i], shift); };
          auto back = [&](int shift) { return Channel(kBackgrounds[i], shift); };
          if (ContrastRatio(RelativeLuminance(over(16), over(8), over(0)),
                            RelativeLuminance(back(16), back(8), back(0))) >= 3.0)
            ++legible[i];
        }
      }
    }
    // A 16 x 24 glyph has 384 pixels, so its ink must be more than 19 and less than 288.
    EXPECT_GT(ink, w * h / 20) << "hardly any ink";
    EXPECT_LT(ink, w * h * 3 / 4) << "a filled plate, not a mark";
    for (size_t i = 0; i < std::size(kBackgrounds); ++i)
      EXPECT_GE(legible[i], ink * 3 / 10) << std::hex << kBackgrounds[i];
  }
}

TEST(NumberImageStubTest, DigitsAreFetchedOnceAndDrawnInOrder) {
  FakeImageFetcher fetcher;
  NumberImageStub number(&fetcher);
  number.SetNumber(105);
  EXPECT_EQ((std::vector<int>{1, 0, 5}), number.digits());
  // The fetcher's keys are 12 plus the digit, and 22 for the prefix.
  EXPECT_EQ(1, fetcher.builtin_fetches(12 + 0));
  number.SetNumber(100);
  EXPECT_EQ((std::vector<int>{1, 0, 0}), number.digits());
  // 100 holds two zeros and reuses digits of 105, yet the counts stay at 1: a stub keeps the
  // images it has fetched.
  EXPECT_EQ(1, fetcher.builtin_fetches(12 + 0));
  EXPECT_EQ(1, fetcher.builtin_fetches(12 + 1));
  EXPECT_EQ(1, fetcher.builtin_fetches(22));
  // 0 and negative numbers keep the previous one.
  number.SetNumber(0);
  number.SetNumber(-3);
  EXPECT_EQ((std::vector<int>{1, 0, 0}), number.digits());

  // Digits are 16 x 24, the prefix 20 x 24: at height 12 they are 8 and 10 wide.
  number.set_height(12);
  EXPECT_FLOAT_EQ(10 + 3 * 8, number.GetWidth());
  number.SetShowSuffix(true);
  // The suffix is 12 wide at this height. The width is the plain sum of the glyphs, 46, and leaves
  // out the overlap used in drawing.
  EXPECT_FLOAT_EQ(10 + 12 + 3 * 8, number.GetWidth());

  // A missing digit image is skipped; the others stay.
  fetcher.RemoveBuiltin(12 + 7);
  // A new stub, since the first one keeps its own images. With both sevens missing, the prefix
  // alone is left, 10 wide.
  NumberImageStub sevens(&fetcher);
  sevens.SetNumber(77);
  sevens.set_height(12);
  EXPECT_FLOAT_EQ(10, sevens.GetWidth());

  Sculptor canvas(60, 12, false, false);
  canvas.BeginDraw();
  number.Prepare(canvas.GetRenderTarget(), false);
  number.Draw(&canvas, 0, 0);
  ASSERT_TRUE(canvas.EndDraw());
  // Prefix (yellow) from 0, digits overlapping by 2 at 8, 14 and 20, then
  // the suffix (cyan) at 26, 12 wide.
  SurfaceRef bitmap = canvas.GetBitmap();
  EXPECT_EQ(0xFFFFFF00u, PixelAt(bitmap, 4, 6));
  EXPECT_EQ(0xFF00FFFFu, PixelAt(bitmap, 32, 6));
  // The drawing ends at 26 + 12 = 38, short of the 46 that GetWidth reports, so column 45 stays
  // empty.
  EXPECT_EQ(0, AlphaAt(bitmap, 45, 6));
}

}  // namespace
