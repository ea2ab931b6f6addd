/*
 * Tests three animated image views by painting them offscreen and reading back angles and pixels.
 * Some tests call the sequence callbacks by hand, so the result depends on no timer; the others
 * start a real sequence and run the message loop until the view reacts. The fixture supplies that
 * loop and builds short sequences from one encoded red square.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_animation_views.h"

#include <gtest/gtest.h>

#include "base/message_loop/message_loop.h"
#include "orvelle/orvelle/ui/controls/paint_test_util.h"
#include "orvelle/orvelle/ui/image_util/test_images.h"
#include "tests/support/message_loop_waiting.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/codec/png_codec.h"

namespace {

using orvelle::SolidImage;
using orvelle_test::PaintOffscreen;

class AnimationViewsTest : public testing::Test {
 protected:
  // A sequence of |count| red frames, 5 ms apart, played once.
  scoped_refptr<OrvelleSequenceImageWrapper> RedFrames(int count) {
    std::vector<unsigned char> png;
    EXPECT_TRUE(gfx::PNGCodec::Encode(orvelle::SolidBitmap(6, 6, SK_ColorRED), &png));
    // The frames below hold a pointer and a size, so the bytes live in the fixture, which outlasts
    // the call. A second call would replace them under an earlier sequence.
    png_ = png;
    scoped_refptr<OrvelleSequenceImageWrapper> sequence =
        new OrvelleSequenceImageWrapper(nullptr, false, 5);
    // The frames share one encoded picture, so tests can tell that a sequence runs or ends but not
    // which frame is showing.
    std::vector<OrvelleSequenceImageWrapper::EncodedFrame> frames(count, {png_.data(), png_.size()});
    sequence->SetImages(frames);
    return sequence;
  }

  base::MessageLoop loop_;
  std::vector<unsigned char> png_;
};

// A 20 x 20 spinner with a 20 x 4 bar across its middle: upright the bar
// leaves (10, 2) clear; turned by nearly 90 degrees it covers it.
TEST_F(AnimationViewsTest, RotatingViewTurnsOnlyWhileItsSequenceRuns) {
  KessamoRotatingImageView view;
  view.SetBoundsRect(gfx::Rect(0, 0, 20, 20));
  view.SetImage(SolidImage(20, 4, SK_ColorBLUE));
  // Painting before the sequence starts must not advance the angle.
  PaintOffscreen(&view);
  EXPECT_FLOAT_EQ(0.0f, view.angle());
  EXPECT_EQ(0u, PaintOffscreen(&view).getColor(10, 2) >> 24);

  view.OnSequenceStarted();
  EXPECT_TRUE(view.rotating());
  // A paint draws at the current angle and then adds 14.4 degrees, so the angle read after paint 5
  // is 72.
  for (int paint = 1; paint <= 5; ++paint) {
    PaintOffscreen(&view);
    EXPECT_NEAR(14.4f * paint, view.angle(), 0.01f);
  }
  // Six paints later the seventh one draws at 86.4 degrees.
  view.ResetAngle();
  for (int i = 0; i < 6; ++i)
    PaintOffscreen(&view);
  EXPECT_NEAR(86.4f, view.angle(), 0.01f);
  EXPECT_EQ(SK_ColorBLUE, PaintOffscreen(&view).getColor(10, 2));

  // One whole turn comes back to the start.
  view.ResetAngleAndRepaint();
  // 25 paints make 25 x 14.4 = 360 degrees, so the 26th leaves about 14.4 if the angle wraps and
  // 374.4 if it does not.
  for (int i = 0; i < 26; ++i)
    PaintOffscreen(&view);
  EXPECT_LT(view.angle(), 30.0f);

  view.OnSequenceStopped();
  float kept = view.angle();
  PaintOffscreen(&view);
  EXPECT_FLOAT_EQ(kept, view.angle());
}

TEST_F(AnimationViewsTest, RotatingViewStartsTurningWhenItsSequencePlays) {
  KessamoRotatingImageView view;
  // Long enough (300 ms) to be seen running between two looks.
  scoped_refptr<OrvelleSequenceImageWrapper> sequence = RedFrames(60);
  view.SetSequence(sequence, true);
  sequence->Start();
  // Start() does not turn the view at once; the change arrives while the message loop runs.
  EXPECT_FALSE(view.rotating());
  ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return view.rotating(); }, 5000));
  ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return !view.rotating(); }, 5000));
}

TEST_F(AnimationViewsTest, SequenceAnimationViewCanHideItsSequenceLayer) {
  KessamoSequenceAnimationView view;
  view.SetImage(SolidImage(10, 4, SK_ColorBLUE));
  EXPECT_EQ(gfx::Size(10, 25), view.GetPreferredSize());
  view.SetBoundsRect(gfx::Rect(0, 0, 10, 25));
  // In the 25 high view the 10 high frame covers about rows 7 to 16 and the 4 high still image
  // rows 21 to 24, so rows 12 and 23 each sample one layer.
  view.OnFrameChanged(SolidImage(10, 10, SK_ColorRED));

  SkBitmap painted = PaintOffscreen(&view);
  // The frame centred, the still image at the bottom.
  EXPECT_EQ(SK_ColorRED, painted.getColor(5, 12));
  EXPECT_EQ(SK_ColorBLUE, painted.getColor(5, 23));

  view.SetSequenceHidden(1);
  painted = PaintOffscreen(&view);
  // Zero alpha shows that the hidden layer leaves the canvas untouched instead of painting a
  // background.
  EXPECT_EQ(0u, painted.getColor(5, 12) >> 24);
  EXPECT_EQ(SK_ColorBLUE, painted.getColor(5, 23));
  view.ShowSequence();
  EXPECT_EQ(SK_ColorRED, PaintOffscreen(&view).getColor(5, 12));
}

TEST_F(AnimationViewsTest, AutoHideViewHidesWhenItsSequenceEnds) {
  KessamoAutoHideAnimationView view;
  scoped_refptr<OrvelleSequenceImageWrapper> sequence = RedFrames(4);
  view.SetSequence(sequence, true);
  sequence->Start();
  // Four frames at 5 ms last about 20 ms; the 5000 ms limit only bounds a failing run.
  ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return !view.visible(); }, 5000));
  // Hiding the view does not drop the last frame it was given.
  EXPECT_FALSE(view.frame_image().isNull());
}

}  // namespace
