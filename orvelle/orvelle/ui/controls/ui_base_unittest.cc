/*
 * Tests the scale rule with plain numbers, then the global metrics, fonts and look-ups of the
 * running process. Expected global sizes are computed from the process's own display scale, so the
 * same checks serve at different scales. The tests that need texts, images or theme colours share
 * a fixture that loads the resource bundle.
 */
#include "orvelle/orvelle/ui/controls/ui_base.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "resources/orvelle_resource_ids.h"
#include "ui/base/resource/resource_bundle.h"
#include "ui/gfx/display.h"

namespace {

float ProcessScale() {
  return gfx::Display::GetDeviceScaleFactor();
}

TEST(UIScaleTest, ScaleRuleByDisplayScale) {
  // 30 * 1.25 = 37.5 rounds to 38, -37.5 to -38, and 358 * 1.25 = 447.5 to 448. A scale of 1.1
  // already gets the full 1.25 factor, while 1.75 leaves the length unchanged.
  const struct {
    int length;
    float scale;
    int expected;
  } kCases[] = {
      {30, 1.0f, 30},   {30, 0.75f, 30},   {30, 1.1f, 38},  {30, 1.25f, 38},
      {-30, 1.25f, -38}, {30, 1.3f, 45},   {30, 1.5f, 45},  {30, 1.75f, 30},
      {30, 2.0f, 30},   {358, 1.25f, 448}, {1, 1.5f, 2},    {0, 1.5f, 0},
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(std::to_string(test_case.length) + " at " + std::to_string(test_case.scale));
    EXPECT_EQ(test_case.expected, ScaleLengthForDisplayScale(test_case.length, test_case.scale));
  }
  EXPECT_EQ(0, FontSizeDeltaForDisplayScale(1.0f));
  EXPECT_EQ(3, FontSizeDeltaForDisplayScale(1.25f));
  EXPECT_EQ(6, FontSizeDeltaForDisplayScale(1.5f));
  EXPECT_EQ(0, FontSizeDeltaForDisplayScale(2.0f));
}

// This binary runs at the scale its build registration forces.
TEST(UIScaleTest, GlobalMetricsAndFontsFollowTheProcessScale) {
  const float scale = ProcessScale();
  EXPECT_EQ(ScaleLengthForDisplayScale(30, scale), GetLengthByDPIScale(30));
  EXPECT_EQ(GetLengthByDPIScale(30), kCtrlHeight);
  EXPECT_EQ(GetLengthByDPIScale(30), kTitleBarHeight);
  EXPECT_EQ(GetLengthByDPIScale(358), kMessageBoxWidth);
  EXPECT_EQ(GetLengthByDPIScale(100), kToolbarWideButtonWidth);
  EXPECT_EQ(gfx::Size(GetLengthByDPIScale(160), GetLengthByDPIScale(40)), kTabButtonSize);

  // Fonts grow by a fixed number of pixels, not by a factor: at 1.25 the 12 px font becomes 15 and
  // the 32 px one 35.
  const int delta = FontSizeDeltaForDisplayScale(scale);
  EXPECT_EQ(12 + delta, kFontPx12.GetFontSize());
  EXPECT_EQ(14 + delta, kFontPrimary.GetFontSize());
  EXPECT_EQ(32 + delta, kFontPx32.GetFontSize());
  EXPECT_EQ(gfx::Font::BOLD, kFontPx22Bold.GetStyle());
  EXPECT_EQ(kFontPx22.GetFontSize(), kFontPx22Bold.GetFontSize());
  EXPECT_EQ(gfx::Font::NORMAL, kFontPx22.GetStyle());
}

TEST(UIFontsTest, FontsAreCachedBySize) {
  // The cache hands out the same handle; the primary font is the 14 px one.
  EXPECT_EQ(GetFontBySize(14).platform_font(), kFontPx14.platform_font());
  EXPECT_EQ(kFontPrimary.platform_font(), kFontPx14.platform_font());
  EXPECT_EQ(GetMediumFont().platform_font(), kFontPx14.platform_font());
  // No global font is declared with size 27, so this covers a size asked for only at run time.
  // Equal platform_font pointers prove a shared handle, which equal sizes would not.
  gfx::Font first = GetFontBySize(27);
  EXPECT_EQ(first.platform_font(), GetFontBySize(27).platform_font());
  EXPECT_EQ(kFontPx12.GetFontName(), first.GetFontName());
}

TEST(UILookupsTest, UserLevelColours) {
  // The pairs 10 and 11, 20 and 21, 30 and 31 sit on either side of a colour change; a negative
  // level gets the lowest colour.
  const struct {
    int level;
    SkColor color;
  } kCases[] = {
      {-5, 0xFF61C05A}, {0, 0xFF61C05A},  {10, 0xFF61C05A}, {11, 0xFF5896DE},
      {20, 0xFF5896DE}, {21, 0xFFA068F1}, {30, 0xFFA068F1}, {31, 0xFFFF86B2},
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.level);
    EXPECT_EQ(test_case.color, GetUserLevelColor(test_case.level));
  }
}

class UIResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory must be set before the bundle loads from it. ORVELLE_BUILD_DIR has to be in
    // the environment, because a std::string cannot be built from the null that getenv returns
    // otherwise.
    ui::ResourceBundle::SetResourcesDirectory(
        base::FilePath(std::string(std::getenv("ORVELLE_BUILD_DIR")) + "/out"));
    ASSERT_EQ("zh-CN", ui::ResourceBundle::InitSharedInstanceWithLocale("zh-CN"));
  }
  // The bundle is shared by the whole process, so each test drops it before the next SetUp loads
  // it again.
  void TearDown() override { ui::ResourceBundle::CleanupSharedInstance(); }
};

TEST_F(UIResourcesTest, TextsImagesAndThemeColoursById) {
  EXPECT_EQ(u"最小化", GetLocalizedString(IDS_TITLEBAR_MINIMIZE));
  EXPECT_EQ(u"", GetLocalizedString(65000));
  EXPECT_EQ(gfx::Size(14, 14), GetImageSkiaNamed(IDR_CHECKBOX_CHECKED)->size());
  EXPECT_TRUE(GetImageSkiaNamed(65000)->isNull());
  EXPECT_EQ(0xFF0EBEFFu, GetThemeColor(0));
  EXPECT_EQ(0xFFF5F5F5u, GetThemeColor(14));
}

TEST_F(UIResourcesTest, SampleTextWidthGrowsWithTheFont) {
  int small = GetSampleTextWidth(kFontPx12);
  int large = GetSampleTextWidth(kFontPx22);
  EXPECT_GT(small, 0);
  EXPECT_GT(large, small);
  // Measuring the small font again after the large one shows that a width is not carried over
  // between fonts.
  EXPECT_EQ(small, GetSampleTextWidth(kFontPx12));
}

}  // namespace
