// The snapping sliders: where a level or value puts the thumb, where a drag
// lands, and when the owner hears of it.
#include <gtest/gtest.h>

#include <vector>

#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"
#include "orvelle/orvelle/ui/kessamo/settings/denoise_slider.h"
#include "orvelle/orvelle/ui/kessamo/settings/fixed_slider.h"

namespace {

struct Report {
  float value;
  float old_value;
  views::SliderChangeReason reason;
};

class RecordingListener : public views::SliderListener {
 public:
  // Keeps repeats as well, so the size of the list shows how often the owner was told.
  void SliderValueChanged(views::Slider*, float value, float old_value, views::SliderChangeReason reason) override {
    reports.push_back({value, old_value, reason});
  }
  std::vector<Report> reports;
};

class TestableFixedSlider : public FixedSlider {
 public:
  using FixedSlider::FixedSlider;
  // Feeds a raw position in with the user's reason, as a drag would, and leaves it to the slider
  // to decide where the thumb ends.
  void Drag(float position) { SetValueInternal(position, views::VALUE_CHANGED_BY_USER); }
};

class TestableDenoiseSlider : public DenoiseSlider {
 public:
  using DenoiseSlider::DenoiseSlider;
  void Drag(float position) { SetValueInternal(position, views::VALUE_CHANGED_BY_USER); }
};

using SettingsSlidersTest = ResourcesTest;

TEST_F(SettingsSlidersTest, DenoiseLevelsAndPositions) {
  // Only whole tens count: -19 stays at the first stop, 1/3. Levels above 0 or below -30 are held
  // at the end stops.
  const struct {
    int level;
    float position;
  } kLevels[] = {{0, 0.f}, {-9, 0.f}, {-10, 1.f / 3}, {-19, 1.f / 3}, {-20, 2.f / 3},
                 {-29, 2.f / 3}, {-30, 1.f}, {-45, 1.f}, {5, 0.f}};
  for (const auto& c : kLevels)
    EXPECT_FLOAT_EQ(DenoiseSlider::PositionOfLevel(c.level), c.position) << c.level;
  // The stops 0, 1/3, 2/3 and 1 meet at 1/6, 1/2 and 5/6, so 0.16 still gives 0 while 0.17 gives
  // -10; exactly 0.5 goes to the upper stop.
  const struct {
    float position;
    int level;
  } kPositions[] = {{0.f, 0}, {0.16f, 0}, {0.17f, -10}, {0.49f, -10}, {0.5f, -20}, {0.83f, -20}, {0.84f, -30},
                    {1.f, -30}};
  for (const auto& c : kPositions)
    EXPECT_EQ(DenoiseSlider::LevelOfPosition(c.position), c.level) << c.position;
}

TEST_F(SettingsSlidersTest, DenoiseDragLandsOnTheNearestStop) {
  RecordingListener owner;
  TestableDenoiseSlider slider(&owner);
  slider.Drag(0.4f);
  EXPECT_FLOAT_EQ(slider.value(), 1.f / 3);
  EXPECT_EQ(slider.GetLevel(), -10);
  ASSERT_EQ(owner.reports.size(), 1u);
  EXPECT_FLOAT_EQ(owner.reports[0].value, 1.f / 3);
  // The one report is of the snap, from 0.4 to 1/3 and with the API reason; the raw move to 0.4 is
  // not reported by itself.
  EXPECT_FLOAT_EQ(owner.reports[0].old_value, 0.4f);
  EXPECT_EQ(owner.reports[0].reason, views::VALUE_CHANGED_BY_API);
  // Landing on a stop is heard as it is; a change by the program is not.
  slider.Drag(1.f);
  ASSERT_EQ(owner.reports.size(), 2u);
  EXPECT_FLOAT_EQ(owner.reports[1].value, 1.f);
  slider.SetLevel(-20);
  EXPECT_EQ(owner.reports.size(), 2u);
  EXPECT_EQ(slider.GetLevel(), -20);
  EXPECT_GT(slider.GetPreferredSize().height(), slider.KessamoSlider::GetPreferredSize().height());
}

TEST_F(SettingsSlidersTest, FixedSliderSnapsAndReportsEachStepOnce) {
  RecordingListener owner;
  // 13 to 20 makes seven steps, so 0.5 * 7 = 3.5 rounds to 4: the position is 4/7 and the value 13
  // + 4 = 17.
  TestableFixedSlider slider(13, 20, &owner);
  slider.Drag(0.5f);
  EXPECT_FLOAT_EQ(slider.value(), 4.f / 7);
  EXPECT_EQ(slider.GetValue(), 17);
  ASSERT_EQ(owner.reports.size(), 1u);
  EXPECT_FLOAT_EQ(owner.reports[0].value, 4.f / 7);
  EXPECT_FLOAT_EQ(owner.reports[0].old_value, 0.5f);
  // Within the same step nothing more is reported.
  slider.Drag(0.6f);
  // 0.6 * 7 is 4.2, which is still step 4.
  EXPECT_EQ(owner.reports.size(), 1u);
  EXPECT_EQ(slider.GetValue(), 17);
  // The program's moves are heard when they change the step.
  slider.SetValue(25);
  EXPECT_FLOAT_EQ(slider.value(), 1.f);
  EXPECT_EQ(slider.GetValue(), 20);
  ASSERT_EQ(owner.reports.size(), 2u);
  EXPECT_EQ(owner.reports[1].reason, views::VALUE_CHANGED_BY_API);
  slider.SetValue(-3);
  EXPECT_EQ(slider.GetValue(), 13);

  // With three steps a position on a border belongs to the step above: 0.5 * 3 = 1.5 gives 2, and
  // 1/6 gives 1.
  const struct {
    float position;
    int step;
  } kSteps[] = {{0.f, 0}, {1.f / 6 - 0.01f, 0}, {1.f / 6, 1}, {0.5f, 2}, {5.f / 6, 3}, {1.f, 3}};
  for (const auto& c : kSteps)
    EXPECT_EQ(FixedSliderSnapper::StepOf(c.position, 3), c.step) << c.position;
}

TEST_F(SettingsSlidersTest, FixedSliderWithABadRangeStillWorks) {
  RecordingListener owner;
  // Equal ends leave no step between them; the slider then acts as if the maximum were 6, so 9 is
  // held there.
  TestableFixedSlider slider(5, 5, &owner);
  slider.SetValue(9);
  EXPECT_EQ(slider.GetValue(), 6);
}

}  // namespace
