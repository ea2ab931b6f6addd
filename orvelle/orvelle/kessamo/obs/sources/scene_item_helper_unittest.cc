/*
 * Checks the plain functions beneath the scene item helpers, on literal values and property bags,
 * without an engine item. They cover colour order, slider rounding and the window list filter.
 */
#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"

#include <gtest/gtest.h>

#include "orvelle/orvelle/kessamo/obs/sources/capture_scene_item_helpers.h"

namespace {

TEST(ColorRuleTest, SwapsOnlyRedAndBlue) {
  EXPECT_EQ(SwapRedBlue(0xFF112233u), 0xFF332211u);
  // Applying the swap twice gives the input back, so one function serves both directions.
  EXPECT_EQ(SwapRedBlue(SwapRedBlue(0x80FF0000u)), 0x80FF0000u);
  EXPECT_EQ(SwapRedBlue(0x00FF00FFu), 0x00FF00FFu);
}

TEST(ColorRuleTest, ReadsEngineOrderBackAsArgbAndAbsentKeyAsDefault) {
  obs_proxy::SourcePropertyValues values;
  // Half-transparent red as the engine stores it: ABGR, widened with sign.
  values.SetInt("color", static_cast<int32_t>(0x800000FFu));
  // The stored int is negative; its low 32 bits, 0x800000FF, swap to 0x80FF0000.
  EXPECT_EQ(GetColorValue(values, "color", 0), 0x80FF0000u);
  EXPECT_EQ(GetColorValue(values, "missing", 0xFF112233u), 0xFF112233u);
}

TEST(SliderRatioTest, ConvertsBothWaysRoundingHalvesAway) {
  struct Case {
    float ratio;
    // 0.125 of 0..100 is 12.5 and must give 13; rounding halves to even would give 12.
    int min, max, value;
  } cases[] = {{0.5f, 0, 100, 50}, {0.125f, 0, 100, 13}, {0.375f, 0, 100, 38}, {0.5f, -100, 0, -50}};
  for (const Case& c : cases)
    EXPECT_EQ(RatioToValue(c.ratio, c.min, c.max), c.value) << c.ratio;
  EXPECT_EQ(RatioToValue(-0.125f, 0, 100), -13);
  EXPECT_FLOAT_EQ(ValueToRatio(50, 0, 200), 0.25f);
  EXPECT_FLOAT_EQ(ValueToRatio(-50, -100, 0), 0.5f);
}

TEST(WindowListTest, DropsShellWindowsIgnoringCase) {
  std::vector<StringListItem> windows = {
      {true, "", u""},
      {true, "a", u"[WindowsInternal.ComposableShell.Experiences.TextInput]"},
      {true, "b", u"[windowsinternal.COMPOSABLESHELL.experiences"},
      {true, "c", u"Editor"},
      {true, "d", u"[WindowsInternal.Composable"},
  };
  // "b" goes despite its case and missing tail; "d" stays because it ends before "Shell".
  RemoveShellWindows(&windows);
  ASSERT_EQ(windows.size(), 3u);
  EXPECT_EQ(windows[0].value, "");
  EXPECT_EQ(windows[1].value, "c");
  EXPECT_EQ(windows[2].value, "d");
}

}  // namespace
