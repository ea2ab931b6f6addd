#include <gtest/gtest.h>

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
  double last_value = -1;
};

base::TimeTicks At(const Animation& a, int ms) {
  return a.start_time() + base::TimeDelta::FromMilliseconds(ms);
}

TEST(TweenTest, CurvesAndInterpolation) {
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
  ended.End();
  EXPECT_DOUBLE_EQ(1.0, delegate_.last_value);
  EXPECT_EQ(1, delegate_.ended);
}

TEST_F(AnimationTest, TimerDrivesTheAnimationOnItsThread) {
  base::RunLoop run_loop;
  struct QuitOnEnd : RecordingDelegate {
    base::RunLoop* loop;
    void AnimationEnded(const Animation* a) override {
      RecordingDelegate::AnimationEnded(a);
      loop->Quit();
    }
  } delegate;
  delegate.loop = &run_loop;
  LinearAnimation animation(50, 60, &delegate);
  animation.Start();
  run_loop.Run();
  EXPECT_EQ(1, delegate.ended);
  EXPECT_GE(delegate.progressed, 2);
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
  slide.Step(At(slide, 30));
  EXPECT_NEAR(0.3, slide.GetCurrentValue(), 1e-6);
  slide.Step(At(slide, 60));
  EXPECT_DOUBLE_EQ(0.0, slide.GetCurrentValue());
  EXPECT_FALSE(slide.is_animating());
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
  while (throb.is_animating() && half_cycles < 10) {
    throb.Step(At(throb, 200));
    ++half_cycles;
  }
  EXPECT_EQ(3, half_cycles);
  EXPECT_FALSE(throb.throbbing());
}

}  // namespace
}  // namespace gfx
