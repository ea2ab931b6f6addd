/*
 * Tests easing curves and the linear, slide and throb animations, mostly without waiting for real
 * time. At turns a number of milliseconds into a time after the animation's own start, Step is
 * called with it directly, and RecordingDelegate notes what was reported. One test lets the real
 * timer drive the animation through a message loop.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "ui/gfx/animation/animation_delegate.h"
#include "ui/gfx/animation/linear_animation.h"
#include "ui/gfx/animation/slide_animation.h"
#include "ui/gfx/animation/throb_animation.h"
#include "ui/gfx/animation/tween.h"

namespace gfx {
namespace {

class RecordingDelegate : public AnimationDelegate {
 public:
  void AnimationEnded(const Animation*) override { ++ended; }
  void AnimationProgressed(const Animation* a) override {
    ++progressed;
    last_value = a->GetCurrentValue();
  }
  void AnimationCanceled(const Animation*) override { ++canceled; }

  int ended = 0;
  int progressed = 0;
  int canceled = 0;
  // Starts outside 0..1, so a test can tell that no progress has been reported.
  double last_value = -1;
};

// Reads the start time at each call, so after a restart the milliseconds count from the new start.
// Call it after Start.
base::TimeTicks At(const Animation& a, int ms) {
  return a.start_time() + base::TimeDelta::FromMilliseconds(ms);
}

TEST(TweenTest, CurvesAndInterpolation) {
  // At 0.5 easing in gives 0.5 * 0.5 = 0.25 and easing out gives 1 - 0.25 = 0.75. An input of 3.0
  // is past the end and must yield 1.
  EXPECT_DOUBLE_EQ(0.25, Tween::CalculateValue(Tween::EASE_IN, 0.5));
  EXPECT_DOUBLE_EQ(0.75, Tween::CalculateValue(Tween::EASE_OUT, 0.5));
  EXPECT_DOUBLE_EQ(1.0, Tween::CalculateValue(Tween::EASE_OUT, 3.0));
  EXPECT_DOUBLE_EQ(0.0, Tween::CalculateValue(Tween::ZERO, 0.7));
  EXPECT_EQ(0, Tween::ValueBetween(0.0, 0, 10));
  EXPECT_EQ(10, Tween::ValueBetween(1.0, 0, 10));
  EXPECT_EQ(5, Tween::ValueBetween(0.5, 0, 10));
  EXPECT_EQ(Rect(5, 5, 15, 15),
            Tween::ValueBetween(0.5, Rect(0, 0, 10, 10), Rect(10, 10, 20, 20)));
}

class AnimationTest : public ::testing::Test {
 protected:
  // Start sets a timer, which needs a message loop on this thread even in tests that step by hand.
  base::MessageLoopForUI loop_;
  RecordingDelegate delegate_;
};

TEST_F(AnimationTest, LinearRunsToItsEndThenStops) {
  LinearAnimation animation(100, 60, &delegate_);
  animation.Start();
  ASSERT_TRUE(animation.is_animating());
  animation.Step(At(animation, 50));
  EXPECT_NEAR(0.5, delegate_.last_value, 1e-6);
  EXPECT_EQ(0, delegate_.ended);
  // 250 ms is far past the 100 ms duration: the value must stop at 1, and the end is reported
  // once, without a cancel.
  animation.Step(At(animation, 250));
  EXPECT_DOUBLE_EQ(1.0, animation.GetCurrentValue());
  EXPECT_FALSE(animation.is_animating());
  EXPECT_EQ(1, delegate_.ended);
  EXPECT_EQ(0, delegate_.canceled);
}

TEST_F(AnimationTest, StopBeforeTheEndCancelsAndEndFinishes) {
  LinearAnimation stopped(100, 60, &delegate_);
  stopped.Start();
  stopped.Step(At(stopped, 30));
  stopped.Stop();
  EXPECT_EQ(1, delegate_.canceled);
  EXPECT_EQ(0, delegate_.ended);

  LinearAnimation ended(100, 60, &delegate_);
  ended.Start();
  // End jumps to the final value, so progress at 1.0 is expected as well as the end report.
  ended.End();
  EXPECT_DOUBLE_EQ(1.0, delegate_.last_value);
  EXPECT_EQ(1, delegate_.ended);
}

// How many timer ticks fall inside a duration depends on how busy the
// machine is, so the ticks are counted against an animation too long to end
// on its own, and the end is checked on a short one separately.
TEST_F(AnimationTest, TimerStepsTheAnimationUntilItEnds) {
  struct QuitAfter : RecordingDelegate {
    base::RunLoop* loop = nullptr;
    // At 0 the loop is left only by the end of the animation, because the count is already 1 at
    // the first comparison.
    int quit_after_progress = 0;
    std::vector<double> values;
    void AnimationProgressed(const Animation* a) override {
      RecordingDelegate::AnimationProgressed(a);
      values.push_back(a->GetCurrentValue());
      if (progressed == quit_after_progress)
        loop->Quit();
    }
    void AnimationEnded(const Animation* a) override {
      RecordingDelegate::AnimationEnded(a);
      loop->Quit();
    }
  };

  base::RunLoop ticking_loop;
  QuitAfter ticking;
  ticking.loop = &ticking_loop;
  ticking.quit_after_progress = 3;
  // An hour long, so three ticks cover a tiny part of it and the values stay well below 1 even on
  // a slow machine.
  LinearAnimation long_one(60 * 60 * 1000, 60, &ticking);
  long_one.Start();
  ticking_loop.Run();
  ASSERT_EQ(3u, ticking.values.size());
  EXPECT_TRUE(long_one.is_animating());
  EXPECT_GT(ticking.values[0], 0.0);
  EXPECT_LT(ticking.values[0], ticking.values[1]);
  EXPECT_LT(ticking.values[1], ticking.values[2]);
  EXPECT_LT(ticking.values[2], 1.0);
  // Stopped by hand, far from its end, so it must report a cancel.
  long_one.Stop();
  EXPECT_EQ(1, ticking.canceled);
  EXPECT_EQ(0, ticking.ended);

  base::RunLoop ending_loop;
  QuitAfter ending;
  ending.loop = &ending_loop;
  LinearAnimation short_one(50, 60, &ending);
  short_one.Start();
  ending_loop.Run();
  EXPECT_EQ(1, ending.ended);
  // Around three ticks fit into 50 ms at 60 per second, but a busy machine may deliver fewer, so
  // one is enough.
  EXPECT_GE(ending.progressed, 1);
  EXPECT_DOUBLE_EQ(1.0, ending.last_value);
  EXPECT_FALSE(short_one.is_animating());
}

TEST_F(AnimationTest, SlideReversesFromWhereItIs) {
  SlideAnimation slide(&delegate_);
  EXPECT_EQ(SlideAnimation::kDefaultSlideDurationMs, slide.GetSlideDuration());
  slide.SetTweenType(Tween::LINEAR);
  slide.SetSlideDuration(100);
  slide.Show();
  EXPECT_TRUE(slide.IsShowing());
  slide.Step(At(slide, 60));
  EXPECT_NEAR(0.6, slide.GetCurrentValue(), 1e-6);
  slide.Hide();
  EXPECT_TRUE(slide.IsClosing());
  // Back from 0.6 takes 60 % of the duration.
  EXPECT_EQ(60, slide.duration().InMilliseconds());
  // Half of the shortened 60 ms has passed, so half of 0.6 is left. The time counts from Hide,
  // which started the animation anew.
  slide.Step(At(slide, 30));
  EXPECT_NEAR(0.3, slide.GetCurrentValue(), 1e-6);
  slide.Step(At(slide, 60));
  EXPECT_DOUBLE_EQ(0.0, slide.GetCurrentValue());
  EXPECT_FALSE(slide.is_animating());
  // Jumps to fully shown without animating, and the direction must follow the value.
  slide.Reset(1.0);
  EXPECT_TRUE(slide.IsShowing());
  EXPECT_DOUBLE_EQ(1.0, slide.GetCurrentValue());
}

TEST_F(AnimationTest, ThrobTurnsAroundForItsCycles) {
  ThrobAnimation throb(&delegate_);
  throb.SetThrobDuration(100);
  throb.StartThrobbing(2);
  EXPECT_TRUE(throb.throbbing());
  int half_cycles = 0;
  // The limit of 10 keeps a throb that never finishes from hanging the test.
  while (throb.is_animating() && half_cycles < 10) {
    // 200 ms exceeds the 100 ms throb duration, so each step completes one half cycle. The next
    // one is timed from the new start.
    throb.Step(At(throb, 200));
    ++half_cycles;
  }
  EXPECT_EQ(3, half_cycles);
  EXPECT_FALSE(throb.throbbing());
}

}  // namespace
}  // namespace gfx
