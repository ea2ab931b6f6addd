#include "ui/views/bubble/bubble_border.h"

#include <gtest/gtest.h>

#include "ui/gfx/canvas.h"
#include "ui/gfx/image/image_skia_rep.h"
#include "ui/views/bubble/bubble_frame_view.h"
#include "ui/views/view.h"

namespace views {
namespace {

using Arrow = BubbleBorder::Arrow;

const gfx::Rect kAnchor(100, 100, 40, 20);
const gfx::Size kContents(50, 30);

struct PlacementCase {
  Arrow arrow;
  BubbleBorder::BubbleAlignment alignment;
  gfx::Rect expected;
};

// A 50x30 client gets a one-pixel edge and an 8-pixel arrow: 52x40 with the
// arrow on a horizontal edge, 60x32 on a vertical one. The arrow sits 13
// pixels from its corner, or in the middle of a centred edge.
TEST(BubbleBorderTest, PlacesEachArrowAgainstTheAnchor) {
  const BubbleBorder::BubbleAlignment mid = BubbleBorder::ALIGN_ARROW_TO_MID_ANCHOR;
  const BubbleBorder::BubbleAlignment edge = BubbleBorder::ALIGN_EDGE_TO_ANCHOR_EDGE;
  const PlacementCase cases[] = {
      {BubbleBorder::TOP_LEFT, mid, {107, 120, 52, 40}},
      {BubbleBorder::TOP_RIGHT, mid, {81, 120, 52, 40}},
      {BubbleBorder::BOTTOM_LEFT, mid, {107, 60, 52, 40}},
      {BubbleBorder::BOTTOM_RIGHT, mid, {81, 60, 52, 40}},
      {BubbleBorder::TOP_CENTER, mid, {94, 120, 52, 40}},
      {BubbleBorder::BOTTOM_CENTER, mid, {94, 60, 52, 40}},
      {BubbleBorder::LEFT_TOP, mid, {140, 97, 60, 32}},
      {BubbleBorder::RIGHT_TOP, mid, {40, 97, 60, 32}},
      {BubbleBorder::LEFT_BOTTOM, mid, {140, 91, 60, 32}},
      {BubbleBorder::RIGHT_BOTTOM, mid, {40, 91, 60, 32}},
      {BubbleBorder::LEFT_CENTER, mid, {140, 94, 60, 32}},
      {BubbleBorder::RIGHT_CENTER, mid, {40, 94, 60, 32}},
      {BubbleBorder::NONE, mid, {94, 120, 52, 32}},
      {BubbleBorder::FLOAT, mid, {94, 94, 52, 32}},
      {BubbleBorder::TOP_LEFT, edge, {100, 120, 52, 40}},
      {BubbleBorder::TOP_RIGHT, edge, {88, 120, 52, 40}},
      {BubbleBorder::LEFT_TOP, edge, {140, 100, 60, 32}},
      {BubbleBorder::LEFT_BOTTOM, edge, {140, 88, 60, 32}},
  };
  for (const PlacementCase& c : cases) {
    BubbleBorder border(c.arrow, BubbleBorder::NO_SHADOW, SK_ColorWHITE);
    border.set_alignment(c.alignment);
    EXPECT_EQ(c.expected, border.GetBounds(kAnchor, kContents))
        << "arrow " << c.arrow << " alignment " << c.alignment;
  }
}

TEST(BubbleBorderTest, ArrowRoomOffsetsAndMinimumSize) {
  BubbleBorder border(BubbleBorder::TOP_LEFT, BubbleBorder::NO_SHADOW, SK_ColorWHITE);
  EXPECT_EQ(gfx::Insets(9, 1, 1, 1), border.GetInsets());
  // The arrow's edge is long enough to keep the arrow off both corners.
  EXPECT_EQ(gfx::Size(26, 15), border.GetBounds(gfx::Rect(), gfx::Size(5, 5)).size());

  // Offsets stay between the corners' margins.
  border.set_arrow_offset(5);
  EXPECT_EQ(BubbleBorder::kMinArrowOffset, border.GetArrowOffset(gfx::Size(60, 20)));
  border.set_arrow_offset(30);
  EXPECT_EQ(40 - BubbleBorder::kMinArrowOffset, border.GetArrowOffset(gfx::Size(40, 20)));

  // An arrow that is not painted keeps its room only when transparent.
  border.set_paint_arrow(BubbleBorder::PAINT_TRANSPARENT);
  EXPECT_EQ(gfx::Insets(9, 1, 1, 1), border.GetInsets());
  border.set_paint_arrow(BubbleBorder::PAINT_NONE);
  EXPECT_EQ(gfx::Insets(1, 1, 1, 1), border.GetInsets());
  EXPECT_EQ(gfx::Size(7, 7), border.GetBounds(gfx::Rect(), gfx::Size(5, 5)).size());

  BubbleBorder right(BubbleBorder::RIGHT_CENTER, BubbleBorder::NO_SHADOW, SK_ColorWHITE);
  EXPECT_EQ(gfx::Insets(1, 1, 1, 9), right.GetInsets());
  EXPECT_EQ(16, right.GetArrowOffset(gfx::Size(60, 32)));
}

TEST(BubbleBorderTest, MirrorsKeepTheArrowPattern) {
  EXPECT_EQ(BubbleBorder::TOP_RIGHT, BubbleBorder::horizontal_mirror(BubbleBorder::TOP_LEFT));
  EXPECT_EQ(BubbleBorder::TOP_CENTER, BubbleBorder::horizontal_mirror(BubbleBorder::TOP_CENTER));
  EXPECT_EQ(BubbleBorder::RIGHT_CENTER,
            BubbleBorder::horizontal_mirror(BubbleBorder::LEFT_CENTER));
  EXPECT_EQ(BubbleBorder::BOTTOM_LEFT, BubbleBorder::vertical_mirror(BubbleBorder::TOP_LEFT));
  EXPECT_EQ(BubbleBorder::LEFT_BOTTOM, BubbleBorder::vertical_mirror(BubbleBorder::LEFT_TOP));
  EXPECT_EQ(BubbleBorder::FLOAT, BubbleBorder::vertical_mirror(BubbleBorder::FLOAT));
}

// A frame whose monitor is a fixed 300x200 work area.
class FixedScreenFrame : public BubbleFrameView {
 public:
  FixedScreenFrame() : BubbleFrameView(gfx::Insets()) {}

 protected:
  gfx::Rect GetAvailableScreenBounds(const gfx::Rect&) override {
    return gfx::Rect(0, 0, 300, 200);
  }
};

struct OffscreenCase {
  const char* name;
  Arrow arrow;
  gfx::Rect anchor;
  Arrow expected_arrow;
  gfx::Rect expected;
};

//   +-----------------300-----------------+
//   |                            anchor  [A]  <- near the right: the
//   |                                     |     bubble opens leftwards
//   |        [A]  <- near the bottom:     |
//   +---------------------------------200-+     it opens upwards
TEST(BubbleFrameViewTest, MirrorsTheArrowToStayOnScreen) {
  const OffscreenCase cases[] = {
      {"fits", BubbleBorder::TOP_LEFT, {100, 50, 40, 20}, BubbleBorder::TOP_LEFT,
       {107, 70, 52, 40}},
      {"bottom", BubbleBorder::TOP_LEFT, {100, 170, 40, 20}, BubbleBorder::BOTTOM_LEFT,
       {107, 130, 52, 40}},
      {"right", BubbleBorder::TOP_LEFT, {270, 50, 20, 20}, BubbleBorder::TOP_RIGHT,
       {241, 70, 52, 40}},
      {"corner", BubbleBorder::TOP_LEFT, {270, 170, 20, 20}, BubbleBorder::BOTTOM_RIGHT,
       {241, 130, 52, 40}},
      {"left side", BubbleBorder::RIGHT_TOP, {10, 50, 20, 20}, BubbleBorder::LEFT_TOP,
       {30, 47, 60, 32}},
      // Too tall either way: mirroring would not help, the arrow stays.
      {"no better", BubbleBorder::TOP_LEFT, {100, 90, 40, 20}, BubbleBorder::TOP_LEFT,
       {107, 110, 52, 100}},
  };
  for (const OffscreenCase& c : cases) {
    FixedScreenFrame frame;
    frame.SetBubbleBorder(new BubbleBorder(c.arrow, BubbleBorder::NO_SHADOW, SK_ColorWHITE));
    gfx::Size client = std::string(c.name) == "no better" ? gfx::Size(50, 90) : kContents;
    EXPECT_EQ(c.expected, frame.GetUpdatedWindowBounds(c.anchor, client, true)) << c.name;
    EXPECT_EQ(c.expected_arrow, frame.bubble_border()->arrow()) << c.name;
  }
}

TEST(BubbleFrameViewTest, CentredArrowSlidesAlongItsEdgeAndMarginsPadTheClient) {
  FixedScreenFrame frame;
  frame.SetBubbleBorder(
      new BubbleBorder(BubbleBorder::TOP_CENTER, BubbleBorder::NO_SHADOW, SK_ColorWHITE));
  // Centred on an anchor at x 0..20 the bubble would start at x -16.
  gfx::Rect bounds = frame.GetUpdatedWindowBounds(gfx::Rect(0, 50, 20, 20), kContents, true);
  // It slides right until the arrow is as near its corner as it may be.
  EXPECT_EQ(gfx::Rect(10 - BubbleBorder::kMinArrowOffset, 70, 52, 40), bounds);
  EXPECT_EQ(BubbleBorder::kMinArrowOffset, frame.bubble_border()->GetArrowOffset(bounds.size()));
  EXPECT_EQ(BubbleBorder::TOP_CENTER, frame.bubble_border()->arrow());

  // Without adjusting, the bubble may leave the screen.
  FixedScreenFrame fixed;
  fixed.SetBubbleBorder(
      new BubbleBorder(BubbleBorder::TOP_LEFT, BubbleBorder::NO_SHADOW, SK_ColorWHITE));
  EXPECT_EQ(gfx::Rect(107, 190, 52, 40),
            fixed.GetUpdatedWindowBounds(gfx::Rect(100, 170, 40, 20), kContents, false));

  BubbleFrameView padded(gfx::Insets(4, 5, 6, 7));
  padded.SetBubbleBorder(
      new BubbleBorder(BubbleBorder::TOP_LEFT, BubbleBorder::NO_SHADOW, SK_ColorWHITE));
  padded.SetBounds(0, 0, 100, 80);
  EXPECT_EQ(gfx::Rect(6, 13, 100 - 6 - 8, 80 - 13 - 7), padded.GetBoundsForClientView());
  EXPECT_EQ(gfx::Size(50 + 12 + 2, 30 + 10 + 10),
            padded.GetWindowBoundsForClientBounds(gfx::Rect(kContents)).size());
}

TEST(BubbleBorderTest, PaintsBoxAndArrowInTheBubbleColour) {
  View view;
  auto* border = new BubbleBorder(BubbleBorder::TOP_LEFT, BubbleBorder::NO_SHADOW,
                                  SkColorSetRGB(0x20, 0x80, 0xF0));
  border->set_border_color(SkColorSetRGB(0x10, 0x10, 0x10));
  view.set_border(border);
  view.set_background(new BubbleBackground(border));
  view.SetBounds(0, 0, 52, 40);
  gfx::Canvas canvas(gfx::Size(52, 40), 1.0f, false);
  view.Paint(&canvas);
  const gfx::ImageSkiaRep rep = canvas.ExtractImageRep();
  const SkBitmap& bitmap = rep.sk_bitmap();
  auto alpha = [&](int x, int y) { return *bitmap.getAddr32(x, y) >> 24; };

  // Inside the box: the bubble colour; the edge line: the border colour.
  EXPECT_EQ(SkColorSetRGB(0x20, 0x80, 0xF0), bitmap.getColor(26, 24));
  EXPECT_EQ(SkColorSetRGB(0x10, 0x10, 0x10), bitmap.getColor(40, 39));
  // The arrow's middle, 13 pixels in, is filled just above the box.
  EXPECT_EQ(255u, alpha(13, 6));
  // Beside the arrow, above the box, nothing is painted.
  EXPECT_EQ(0u, alpha(40, 3));
  EXPECT_EQ(0u, alpha(1, 1));

  border->set_paint_arrow(BubbleBorder::PAINT_TRANSPARENT);
  gfx::Canvas plain(gfx::Size(52, 40), 1.0f, false);
  view.Paint(&plain);
  const gfx::ImageSkiaRep plain_rep = plain.ExtractImageRep();
  EXPECT_EQ(0u, *plain_rep.sk_bitmap().getAddr32(13, 6) >> 24);
}

}  // namespace
}  // namespace views
