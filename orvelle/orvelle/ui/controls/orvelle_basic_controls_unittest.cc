/*
 * Tests the label, image button, progress bar and radio button one control at a time, without a
 * window. Geometry and colours are read from the controls directly, and drawing is checked by
 * painting a control into an offscreen bitmap and sampling a few pixels. Only the GIF tests need a
 * message loop, because the frames after the first arrive while time passes.
 */
#include <gtest/gtest.h>

#include <set>

#include "base/message_loop/message_loop.h"
#include "orvelle/orvelle/ui/controls/paint_test_util.h"
#include "orvelle/orvelle/ui/controls/test_gif_writer.h"
#include "orvelle/orvelle/ui/image_util/test_images.h"
#include "tests/support/message_loop_waiting.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_progress_bar.h"
#include "orvelle/orvelle/ui/controls/orvelle_radio_button.h"
#include "ui/base/cursor/cursor.h"
#include "ui/base/events/event.h"
#include "ui/gfx/canvas.h"

namespace {

using orvelle::SolidImage;
using orvelle_test::PaintOffscreen;

// The alpha is the top byte of the 32 bit pixel, so 0 means that nothing was painted there and 255
// that the pixel is opaque. The bitmap must have 32 bits a pixel for getAddr32.
unsigned AlphaAt(const SkBitmap& b, int x, int y) { return *b.getAddr32(x, y) >> 24; }

ui::MouseEvent MoveEvent() {
  gfx::Point p(1, 1);
  return ui::MouseEvent(ui::ET_MOUSE_MOVED, p, p, 0);
}

}  // namespace

class OrvelleLabelTest : public testing::Test {
 protected:
  // Test bodies are classes derived from this fixture, so they can call this forwarder by its bare
  // name.
  static void ComputePaintedText(const OrvelleLabel& label, const base::string16& text,
                                 const gfx::Rect& text_bounds, int flags,
                                 base::string16* painted, gfx::Rect* bounds) {
    label.ComputePaintedText(text, text_bounds, flags, painted, bounds);
  }
};

TEST_F(OrvelleLabelTest, ColoursDeriveTheDisabledAlpha) {
  OrvelleLabel label(u"text");
  EXPECT_EQ(0xFF798CA7u, label.enabled_color());
  EXPECT_EQ(0xFFCBCBCBu, label.disabled_color());
  label.SetTextColor(0xFF123456);
  EXPECT_EQ(0xFF123456u, label.enabled_color());
  // Setting a text colour replaces the default disabled colour too: the same RGB with alpha 0x4C,
  // 76 of 255 or about 30%.
  EXPECT_EQ(0x4C123456u, label.disabled_color());
  label.SetTextAlpha(0x80);
  EXPECT_EQ(0x80123456u, label.enabled_color());
  // The text alpha touches only the enabled colour; the disabled one keeps its own alpha, and
  // text_color() still returns the colour as it was set.
  EXPECT_EQ(0x4C123456u, label.disabled_color());
  EXPECT_EQ(0xFF123456u, label.text_color());
}

TEST_F(OrvelleLabelTest, PreferredSizeMakesRoomForTheImageAndTheMinimum) {
  OrvelleLabel label(u"abc");
  gfx::Size plain = label.GetPreferredSize();
  label.SetMinimumSize(500, 0);  // a minimum needs both sides
  EXPECT_EQ(plain, label.GetPreferredSize());
  label.SetMinimumSize(500, 3);
  // The minimum works on each side separately: 500 widens the label, while 3 is less than the
  // text's height and changes nothing.
  EXPECT_EQ(gfx::Size(500, plain.height()), label.GetPreferredSize());

  OrvelleLabel with_image(u"abc");
  with_image.SetImage(SolidImage(16, 60, SK_ColorRED));
  // The width adds the image's 16 and a gap of 5 to the text; the height is the larger of the two,
  // here the image's 60.
  EXPECT_EQ(gfx::Size(plain.width() + 16 + 5, 60), with_image.GetPreferredSize());
}

TEST_F(OrvelleLabelTest, FitParentWidthTakesTheParentsWidth) {
  views::View parent;
  parent.SetBounds(0, 0, 240, 100);
  auto* label = new OrvelleLabel(u"wrapped text");
  parent.AddChildView(label);
  label->fit_parent_width_ = true;
  EXPECT_EQ(240, label->GetPreferredSize().width());
  EXPECT_EQ(label->GetHeightForWidth(240), label->GetPreferredSize().height());
}

TEST_F(OrvelleLabelTest, TextBesideAnImageThatDoesNotFitLosesFourCharacters) {
  OrvelleLabel label(u"0123456789ABCDEF");
  label.SetImage(SolidImage(20, 10, SK_ColorRED));
  label.SetBounds(0, 0, 60, 20);
  label.Layout();
  base::string16 painted;
  gfx::Rect bounds;
  ComputePaintedText(label, label.text(), gfx::Rect(0, 0, 60, 20),
                     gfx::Canvas::TEXT_ALIGN_LEFT, &painted, &bounds);
  // The 16 characters do not fit beside the image, so the last four, "CDEF", give way to three
  // dots.
  EXPECT_EQ(u"0123456789AB...", painted);
  // The text starts after the image and the gap: 20 + 5 = 25.
  EXPECT_EQ(25, bounds.x());
  EXPECT_LE(bounds.right(), 60);

  // In a label this wide the text fits beside the image and is painted whole.
  label.SetBounds(0, 0, 600, 20);
  ComputePaintedText(label, label.text(), gfx::Rect(0, 0, 100, 20),
                     gfx::Canvas::TEXT_ALIGN_LEFT, &painted, &bounds);
  EXPECT_EQ(label.text(), painted);
}

TEST_F(OrvelleLabelTest, VerticalAlignmentMovesTheText) {
  OrvelleLabel label(u"x");
  label.SetBounds(0, 0, 100, 50);
  base::string16 painted;
  gfx::Rect bounds;
  // The label is 100 x 50 and the text 10 x 20, so y = 15 is the centred position, (50 - 20) / 2.
  // The default alignment leaves it alone, while top and bottom replace it with 0 and 50 - 20 =
  // 30.
  const gfx::Rect kit_bounds(0, 15, 10, 20);
  ComputePaintedText(label, u"x", kit_bounds, gfx::Canvas::TEXT_ALIGN_RIGHT, &painted, &bounds);
  // The x follows from the flags, not from the bounds passed in: 100 - 10 = 90 for right, and (100
  // - 10) / 2 = 45 for centre below.
  EXPECT_EQ(gfx::Rect(90, 15, 10, 20), bounds);
  label.vertical_alignment_ = OrvelleLabel::ALIGN_TOP;
  ComputePaintedText(label, u"x", kit_bounds, gfx::Canvas::TEXT_ALIGN_CENTER, &painted, &bounds);
  EXPECT_EQ(gfx::Rect(45, 0, 10, 20), bounds);
  label.vertical_alignment_ = OrvelleLabel::ALIGN_BOTTOM;
  ComputePaintedText(label, u"x", kit_bounds, gfx::Canvas::TEXT_ALIGN_LEFT, &painted, &bounds);
  EXPECT_EQ(gfx::Rect(0, 30, 10, 20), bounds);
}

TEST(OrvelleImageButtonTest, CursorIsTheHandUnlessDisabledOrCustom) {
  OrvelleImageButton button(nullptr);
  EXPECT_EQ(ui::kCursorHand, button.GetCursor(MoveEvent()));
  button.set_cursor(ui::kCursorMove);
  EXPECT_EQ(ui::kCursorMove, button.GetCursor(MoveEvent()));
  button.SetEnabled(false);
  // Disabling wins even over a custom cursor, which is still set at this point.
  EXPECT_EQ(gfx::kNullCursor, button.GetCursor(MoveEvent()));
}

TEST(OrvelleImageButtonTest, FixedSizeWinsOverTheImage) {
  OrvelleImageButton button(nullptr);
  button.SetImage(views::CustomButton::STATE_NORMAL, SolidImage(50, 40, SK_ColorRED));
  EXPECT_EQ(gfx::Size(50, 40), button.GetPreferredSize());
  button.SetFixedSize(24, 24);
  EXPECT_EQ(gfx::Size(24, 24), button.GetPreferredSize());
}

// Each state paints its own image, cut to a circle at the bounds' size.
TEST(OrvelleImageButtonTest, StretchedStatesPaintRoundOrFittedImages) {
  const struct {
    views::CustomButton::ButtonState state;
    SkColor color;
  } states[] = {
      {views::CustomButton::STATE_NORMAL, 0xFFFF0000},
      {views::CustomButton::STATE_HOVERED, 0xFF00FF00},
      {views::CustomButton::STATE_PRESSED, 0xFF0000FF},
      {views::CustomButton::STATE_DISABLED, 0xFF808080},
  };
  OrvelleImageButton button(nullptr);
  for (const auto& s : states)
    button.SetImage(s.state, SolidImage(64, 32, s.color));
  button.SetStretch(true);
  button.SetBounds(0, 0, 40, 40);
  for (const auto& s : states) {
    button.SetState(s.state);
    SkBitmap painted = PaintOffscreen(&button);
    // (20, 20) is the middle of the 40 x 40 button. (1, 1) is about 26 from the centre, outside
    // the circle of radius 20, so it must stay transparent.
    EXPECT_EQ(s.color, painted.getColor(20, 20)) << s.state;
    EXPECT_EQ(0u, AlphaAt(painted, 1, 1)) << s.state;
  }

  button.SetState(views::CustomButton::STATE_NORMAL);
  button.SetRoundImage(false);
  SkBitmap fitted = PaintOffscreen(&button);  // 64x32 fitted: 40x20 at y 10
  // The fitted image covers rows 10 to 29. A painted pixel this close to its corner shows that the
  // round cut is off, and rows 5 and 35 are the empty bands above and below.
  EXPECT_EQ(0xFFFF0000u, fitted.getColor(1, 11));
  EXPECT_EQ(0u, AlphaAt(fitted, 20, 5));
  EXPECT_EQ(0u, AlphaAt(fitted, 20, 35));
}

// A 4 x 2 GIF: red, then green, then blue, 10 ms a frame.
std::vector<uint8_t> ThreeColourGif() {
  orvelle_test::GifTestImage gif;
  gif.width = 4;
  gif.height = 2;
  gif.palette = {0xFF0000, 0x00FF00, 0x0000FF};
  // Frame i is filled with palette entry i, which gives the colour order; the delay of 1 is in the
  // GIF's unit of a hundredth of a second.
  for (uint8_t i = 0; i < 3; ++i)
    gif.frames.push_back(orvelle_test::SolidFrame(4, 2, i, 1));
  return orvelle_test::WriteGif(gif);
}

TEST(OrvelleImageButtonTest, PlaysAGifAsTheImageOfEveryState) {
  // Declared first so that it outlives the views and is there for the whole playback.
  base::MessageLoop loop;
  std::vector<uint8_t> gif = ThreeColourGif();
  views::View parent;
  auto* button = new OrvelleImageButton(nullptr);
  parent.AddChildView(button);
  ASSERT_TRUE(button->PlayGif(gif.data(), gif.size(), false));
  // The first frame at once, for every state; at 100% at half its size.
  for (int state = 0; state < views::CustomButton::STATE_COUNT; ++state) {
    const gfx::ImageSkia& image =
        button->GetImage(static_cast<views::CustomButton::ButtonState>(state));
    ASSERT_EQ(gfx::Size(4, 2), image.size());
    EXPECT_EQ(SK_ColorRED, image.bitmap()->getColor(0, 0));
  }
  EXPECT_EQ(gfx::Size(2, 1), button->GetPreferredSize());

  // Looping plays the other frames.
  std::set<SkColor> seen;
  button->SetGifLoop(true);
  ASSERT_TRUE(orvelle_test::RunMessageLoopUntil(
      [&] {
        // A set makes the check independent of where the playback stands and of frames seen twice
        // or skipped in one round; the wait ends once all three colours have turned up.
        seen.insert(button->GetImage(views::CustomButton::STATE_NORMAL).bitmap()->getColor(0, 0));
        return seen.size() == 3;
      },
      5000));

  // Leaving its parent stops the playback.
  scoped_refptr<OrvelleImageRender> render = button->gif_render();
  parent.RemoveChildView(button);
  EXPECT_EQ(nullptr, button->gif_render());
  // RemoveChildView hands the button back without deleting it, so the test has to.
  delete button;
  // The timers belong to another thread, so its pending work is flushed before they are counted.
  ImageRenderTimerThread::GetInstance()->FlushForTesting();
  EXPECT_EQ(0, ImageRenderTimerThread::GetInstance()->timer_count());
}

TEST(OrvelleImageButtonTest, RefusedBytesShowNothing) {
  base::MessageLoop loop;
  OrvelleImageButton button(nullptr);
  std::vector<uint8_t> gif = ThreeColourGif();
  // Without its last four bytes the GIF is incomplete. It is expected to be refused as a whole,
  // with no image left behind, even though its first frames are intact.
  gif.resize(gif.size() - 4);
  EXPECT_FALSE(button.PlayGif(gif.data(), gif.size(), false));
  const uint8_t text[] = "neither GIF nor PNG";
  EXPECT_FALSE(button.PlayGif(text, sizeof(text), false));
  EXPECT_TRUE(button.GetImage(views::CustomButton::STATE_NORMAL).isNull());
}

TEST(OrvelleProgressBarTest, CustomPaintDrawsTrackAndProgressCapsules) {
  OrvelleProgressBar bar;
  bar.SetBounds(0, 0, 100, 12);
  bar.SetCustomPaint(6, 0xFF0EBEFF, 0xFFE0E0E0);
  // Half of the 100 wide bar is filled, so x = 25 shows the progress colour and x = 75 the track.
  bar.SetValue(0.5);
  SkBitmap half = PaintOffscreen(&bar);
  EXPECT_EQ(0xFF0EBEFFu, half.getColor(25, 6));
  EXPECT_EQ(0xFFE0E0E0u, half.getColor(75, 6));
  EXPECT_EQ(0u, AlphaAt(half, 50, 1));  // the bar is 6 high, centred

  // With the range starting at 0.2, a value of 0 still fills 20 of the 100 pixels: x = 15 is
  // inside the progress and x = 40 is on the track.
  bar.SetDisplayRange(0.2, 1.0);
  bar.SetValue(0.0);  // below the range: shows the minimum
  SkBitmap low = PaintOffscreen(&bar);
  EXPECT_EQ(0xFF0EBEFFu, low.getColor(15, 6));
  EXPECT_EQ(0xFFE0E0E0u, low.getColor(40, 6));

  bar.SetValue(3.0);  // above: the whole width
  SkBitmap full = PaintOffscreen(&bar);
  EXPECT_EQ(0xFF0EBEFFu, full.getColor(90, 6));
}

TEST(OrvelleRadioButtonTest, GlobalIdsCountUp) {
  // The counter is shared by the whole process and other tests may already have drawn from it, so
  // the checks are relative to this first id. The next call gives first + 1 and the radio button's
  // first + 2.
  int first = NextGlobalId();
  EXPECT_GE(first, 1);
  EXPECT_EQ(first + 1, NextGlobalId());
  OrvelleRadioButton a(u"a", NextGlobalId());
  EXPECT_EQ(first + 2, a.GetGroup());
}
