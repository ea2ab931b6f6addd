/*
 * Tests the sequence view through its public calls and by painting it off screen and reading
 * single pixels. The sequences are built from small one-colour PNGs encoded in memory, so a
 * pixel's colour tells which layer was painted, and an alpha of 0 tells that none was. The tests
 * cover the preferred size, the handing over and release of sequences, the playing of frames, and
 * where the still image lands.
 */
#include "orvelle/orvelle/ui/controls/orvelle_sequence_image_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/message_loop/message_loop.h"
#include "orvelle/orvelle/ui/controls/paint_test_util.h"
#include "orvelle/orvelle/ui/image_util/test_images.h"
#include "tests/support/message_loop_waiting.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/codec/png_codec.h"

namespace {

using orvelle::SolidImage;
using orvelle_test::PaintOffscreen;

// A parent that counts its children's preferred-size changes.
class CountingParent : public views::View {
 public:
  void ChildPreferredSizeChanged(views::View* child) override { ++changes; }
  int changes = 0;
};

// A failed encode is reported here but does not end the test; the caller then gets whatever bytes
// there are.
std::vector<uint8_t> Png(SkColor colour, int width, int height) {
  std::vector<uint8_t> png;
  EXPECT_TRUE(gfx::PNGCodec::Encode(orvelle::SolidBitmap(width, height, colour), &png));
  return png;
}

scoped_refptr<OrvelleSequenceImageWrapper> SequenceOf(
    const std::vector<std::vector<uint8_t>>& pngs, bool loop) {
  // No observer yet: SetSequence on a view sets one. At 5 ms a frame, a loop of two frames goes
  // round in about 10 ms.
  scoped_refptr<OrvelleSequenceImageWrapper> sequence =
      new OrvelleSequenceImageWrapper(nullptr, loop, 5);
  std::vector<OrvelleSequenceImageWrapper::EncodedFrame> frames;
  // The entries only point into |pngs|, which must outlive SetImages. Decoding is done when that
  // returns, so callers may pass temporaries.
  for (const auto& png : pngs)
    frames.emplace_back(png.data(), png.size());
  sequence->SetImages(frames);
  return sequence;
}

class SequenceImageViewTest : public testing::Test {
 protected:
  // Frames and start notices are posted to the thread that made the sequence, so they arrive only
  // while this loop runs. As a fixture member it outlives the views that the tests put on the
  // stack.
  base::MessageLoop loop_;
};

TEST_F(SequenceImageViewTest, PrefersTheLargerOfFramesAndImageUnlessFixed) {
  auto pngs = std::vector<std::vector<uint8_t>>{Png(SK_ColorRED, 17, 4), Png(SK_ColorRED, 3, 9)};
  OrvelleSequenceImageView view(nullptr);
  // The sequence the view makes for itself has no frames yet.
  EXPECT_EQ(gfx::Size(0, 0), view.GetPreferredSize());
  view.SetSequence(SequenceOf(pngs, false), true);
  view.SetImage(SolidImage(10, 6, SK_ColorBLUE));
  // The width comes from the 17 x 4 frame and the height from the 3 x 9 one; the 10 x 6 image is
  // smaller on both axes.
  EXPECT_EQ(gfx::Size(17, 9), view.GetPreferredSize());
  // A fixed size needs both sides.
  view.SetPreferredSize(gfx::Size(30, 0));
  EXPECT_EQ(gfx::Size(17, 9), view.GetPreferredSize());
  view.SetPreferredSize(gfx::Size(30, 20));
  EXPECT_EQ(gfx::Size(30, 20), view.GetPreferredSize());
}

TEST_F(SequenceImageViewTest, SameSequenceAgainOnlyChangesTheReleaseFlag) {
  CountingParent parent;
  auto* view = new OrvelleSequenceImageView(&parent);
  parent.AddChildView(view);
  scoped_refptr<OrvelleSequenceImageWrapper> first = SequenceOf({Png(SK_ColorRED, 4, 4)}, false);
  view->SetSequence(first, false);
  // Replacing the view's own sequence counts as the first size change.
  EXPECT_EQ(1, parent.changes);
  EXPECT_EQ(view, first->observer());
  // Unhooked by hand, so that the check below proves that setting the same sequence hooks the view
  // up again.
  first->SetObserver(nullptr);
  view->SetSequence(first, true);
  EXPECT_EQ(1, parent.changes);
  EXPECT_EQ(view, first->observer());

  scoped_refptr<OrvelleSequenceImageWrapper> second = SequenceOf({Png(SK_ColorRED, 4, 4)}, false);
  view->SetSequence(second, false);
  EXPECT_EQ(2, parent.changes);
  EXPECT_EQ(nullptr, first->observer());
  EXPECT_EQ(view, second->observer());

  // Removed from its parent, the view stops the sequence and, as asked,
  // keeps its frames.
  parent.RemoveChildView(view);
  // |second| is still referenced by the test, so its state can be read after the view has dropped
  // its own reference.
  EXPECT_EQ(nullptr, view->sequence());
  EXPECT_EQ(nullptr, second->observer());
  EXPECT_EQ(1, second->frame_count());
  // RemoveChildView hands the view back without deleting it. The destructor then finds no sequence
  // left to release.
  delete view;
}

TEST_F(SequenceImageViewTest, ReleasingResetsTheSequenceWhenAsked) {
  scoped_refptr<OrvelleSequenceImageWrapper> sequence =
      SequenceOf({Png(SK_ColorRED, 4, 4), Png(SK_ColorRED, 4, 4)}, true);
  {
    // The inner scope destroys the view while the sequence is still playing; the local reference
    // keeps the sequence alive for the checks.
    OrvelleSequenceImageView view(nullptr);
    view.SetSequence(sequence, true);
    sequence->Start();
  }
  EXPECT_FALSE(sequence->started());
  EXPECT_EQ(0, sequence->frame_count());
}

TEST_F(SequenceImageViewTest, ShowsPlayedFramesOnlyWhileShowingTheSequence) {
  OrvelleSequenceImageView view(nullptr);
  view.SetBoundsRect(gfx::Rect(0, 0, 8, 8));
  scoped_refptr<OrvelleSequenceImageWrapper> sequence =
      SequenceOf({Png(SK_ColorRED, 8, 8), Png(SK_ColorGREEN, 8, 8)}, true);
  view.SetSequence(sequence, true);
  sequence->Start();
  // Frames come from the timer thread by way of this loop, so the test has to run it until one has
  // arrived.
  ASSERT_TRUE(orvelle_test::RunMessageLoopUntil(
      [&] { return !view.frame_image().isNull(); }, 5000));
  SkColor shown = PaintOffscreen(&view).getColor(4, 4);
  // The loop may have moved on by the time of painting, so either frame's colour is right.
  EXPECT_TRUE(shown == SK_ColorRED || shown == SK_ColorGREEN) << std::hex << shown;

  view.SetShowSequence(false, true);
  EXPECT_TRUE(view.frame_image().isNull());
  // Called directly, without the timer, to show that a frame is dropped while frames are off.
  view.OnFrameChanged(SolidImage(8, 8, SK_ColorBLUE));
  EXPECT_TRUE(view.frame_image().isNull());
  // The top byte of a colour is its alpha; 0 means that nothing was painted there.
  EXPECT_EQ(0u, PaintOffscreen(&view).getColor(4, 4) >> 24);
  sequence->Stop();
}

// A 40 x 20 view, a 10 x 4 still image placed by its alignments:
//
//   (0,0)+--------------------------+     leading: x 0, y 0
//        |                          |     centred: x 15, y 8
//        |                          |     trailing: x 30, y 16
//        +--------------------------+
TEST_F(SequenceImageViewTest, PlacesTheStillImageByItsAlignments) {
  struct Case {
    int horizontal;
    int vertical;
    // Trailing is 40 - 10 = 30 across and 20 - 4 = 16 down, and centring halves both. 7 is no
    // alignment and falls back to centring.
    gfx::Point origin;
  } cases[] = {{0, 0, {0, 0}}, {1, 1, {15, 8}}, {2, 2, {30, 16}}, {1, 2, {15, 16}}, {7, 0, {15, 0}}};
  for (const Case& c : cases) {
    OrvelleSequenceImageView view(nullptr);
    view.SetBoundsRect(gfx::Rect(0, 0, 40, 20));
    view.SetImage(SolidImage(10, 4, SK_ColorBLUE));
    view.SetAlignment(c.horizontal, c.vertical);
    SkBitmap painted = PaintOffscreen(&view);
    EXPECT_EQ(SK_ColorBLUE, painted.getColor(c.origin.x(), c.origin.y()))
        << c.horizontal << "," << c.vertical;
    // The last pixel of the 10 x 4 image; together with the first one it pins down both place and
    // size.
    EXPECT_EQ(SK_ColorBLUE, painted.getColor(c.origin.x() + 9, c.origin.y() + 3));
    // The neighbours are read only where they lie inside the view: a leading image has no pixel to
    // its left, and a trailing one has no row below it.
    if (c.origin.x() > 0)
      EXPECT_EQ(0u, painted.getColor(c.origin.x() - 1, c.origin.y()) >> 24);
    if (c.origin.y() + 4 < 20)
      EXPECT_EQ(0u, painted.getColor(c.origin.x(), c.origin.y() + 4) >> 24);
  }
}

TEST_F(SequenceImageViewTest, ScaleToFitKeepsTheAspectRatioCentred) {
  OrvelleSequenceImageView view(nullptr);
  view.SetBoundsRect(gfx::Rect(0, 0, 40, 40));
  view.set_scale_to_fit(true);
  view.SetImage(SolidImage(10, 5, SK_ColorBLUE));
  SkBitmap painted = PaintOffscreen(&view);
  // 10 x 5 grows to 40 x 20, centred at y 10.
  EXPECT_EQ(0u, painted.getColor(20, 8) >> 24);
  // The samples keep at least a pixel away from the image's edges, at y 10 and 30, where scaling
  // may blend colours.
  EXPECT_EQ(SK_ColorBLUE, painted.getColor(1, 11));
  EXPECT_EQ(SK_ColorBLUE, painted.getColor(38, 28));
  EXPECT_EQ(0u, painted.getColor(20, 31) >> 24);
}

}  // namespace
