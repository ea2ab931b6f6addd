/*
 * Checks labels and links by painting them into an off-screen bitmap, by recording the arguments
 * of the text-painting hook, and by calling event handlers directly. Colour and alignment tests
 * read pixels back, while elision, tooltip and size tests ask the label itself. Text widths depend
 * on the fonts in use, so measured text is checked with ranges or by comparing two layouts. The
 * link test feeds press, drag, release and key events in sequence, and its later steps build on
 * the click count left by earlier ones.
 */
#include "ui/views/controls/label.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/base/events/event.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/link.h"
#include "ui/views/controls/link_listener.h"

namespace views {
namespace {

// Records what reaches the text-painting hook.
class RecordingLabel : public Label {
 public:
  using Label::Label;
  void PaintText(gfx::Canvas* canvas, const string16& text,
                 const gfx::Rect& text_bounds, int flags) override {
    // Each paint overwrites these values, so a test reads those of its latest PaintToBitmap()
    // call.
    painted_text = text;
    painted_bounds = text_bounds;
    painted_flags = flags;
    Label::PaintText(canvas, text, text_bounds, flags);
  }
  string16 painted_text;
  gfx::Rect painted_bounds;
  int painted_flags = 0;
};

SkBitmap PaintToBitmap(View* view) {
  // The canvas is not opaque, so pixels the view leaves alone stay transparent and InkColumns()
  // can tell text from background.
  gfx::Canvas canvas(view->size(), 1.0f, false);
  view->Paint(&canvas);
  return canvas.ExtractImageRep().sk_bitmap();
}

// The columns holding any non-transparent pixel, as [first, last].
std::pair<int, int> InkColumns(const SkBitmap& bitmap) {
  // -1 means no ink yet; a blank bitmap returns {-1, -1}.
  int first = -1, last = -1;
  for (int x = 0; x < bitmap.width(); ++x)
    for (int y = 0; y < bitmap.height(); ++y)
      if (SkColorGetA(bitmap.getColor(x, y)) != 0) {
        // Columns are scanned left to right, so the first hit fixes the left end and each later
        // hit moves the right end.
        if (first < 0)
          first = x;
        last = x;
        break;
      }
  return {first, last};
}

TEST(LabelTest, AlignmentPlacesTheTextInsideTheLabel) {
  struct Case {
    Label::Alignment alignment;
    // Loose limits in a label 200 pixels wide: centred text must stay within 40 pixels of the
    // middle, column 100.
    int min_first, max_last;
  } cases[] = {
      {Label::ALIGN_LEFT, 0, 100},
      {Label::ALIGN_CENTER, 60, 140},
      {Label::ALIGN_RIGHT, 100, 199},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    Label label(u"Hello");
    label.SetHorizontalAlignment(c.alignment);
    label.SetBounds(0, 0, 200, 30);
    auto [first, last] = InkColumns(PaintToBitmap(&label));
    // A blank bitmap gives last = -1, which would pass every max_last check, so it has to end the
    // test here.
    ASSERT_GE(first, 0) << "nothing painted";
    EXPECT_GE(first, c.min_first);
    EXPECT_LE(last, c.max_last);
  }
}

TEST(LabelTest, PaintsTheEnabledOrDisabledColourAsAsked) {
  Label label(u"WWWW");
  // With the adjustment on, the label could paint another colour than the one asked for.
  label.SetAutoColorReadabilityEnabled(false);
  label.SetEnabledColor(0xFFFF0000);
  label.SetDisabledColor(0xFF0000FF);
  label.SetBounds(0, 0, 80, 30);
  // Repaints the label on each call and returns the highest value of one colour channel. In
  // 0xAARRGGBB, shift 16 reads red and shift 0 reads blue.
  auto strongest = [&](int channel_shift) {
    SkBitmap bitmap = PaintToBitmap(&label);
    int best = 0;
    for (int y = 0; y < bitmap.height(); ++y)
      for (int x = 0; x < bitmap.width(); ++x)
        best = std::max<int>(best, (bitmap.getColor(x, y) >> channel_shift) & 0xFF);
    return best;
  };
  EXPECT_GT(strongest(16), 200);  // red
  EXPECT_EQ(0, strongest(0));
  label.SetEnabled(false);
  EXPECT_EQ(0, strongest(16));
  EXPECT_GT(strongest(0), 200);  // blue
}

TEST(LabelTest, AutoReadabilityKeepsTextLegibleOnItsBackground) {
  Label label(u"x");
  label.SetBackgroundColor(SK_ColorWHITE);
  label.SetEnabledColor(SK_ColorWHITE);
  // enabled_color() returns the colour to be painted, so white on white must come back changed.
  // Switching the adjustment off must bring back the requested white.
  EXPECT_NE(SK_ColorWHITE, label.enabled_color());
  label.SetAutoColorReadabilityEnabled(false);
  EXPECT_EQ(SK_ColorWHITE, label.enabled_color());
}

TEST(LabelTest, LongSingleLineIsElidedAndOffersItsTextAsTooltip) {
  const string16 text = u"A rather long line of text that cannot fit";
  RecordingLabel label(text);
  label.SetHorizontalAlignment(Label::ALIGN_LEFT);
  label.SetBounds(0, 0, 60, 20);
  PaintToBitmap(&label);
  EXPECT_EQ(text, label.painted_text);  // the canvas puts the "…"
  EXPECT_FALSE(label.painted_flags & gfx::Canvas::NO_ELLIPSIS);
  EXPECT_LE(label.painted_bounds.right(), 60);
  string16 tooltip;
  EXPECT_TRUE(label.GetTooltipText(gfx::Point(), &tooltip));
  EXPECT_EQ(text, tooltip);
  EXPECT_EQ(&label, label.GetTooltipHandlerForPoint(gfx::Point(5, 5)));

  // Middle elision happens before the hook is called, so the hook receives the shortened text,
  // which keeps the first and last characters.
  label.SetElideBehavior(Label::ELIDE_IN_MIDDLE);
  PaintToBitmap(&label);
  EXPECT_NE(string16::npos, label.painted_text.find(gfx::kEllipsisUTF16));
  EXPECT_EQ(u'A', label.painted_text.front());
  EXPECT_EQ(u't', label.painted_text.back());

  // At 1000 pixels the whole text fits, so the fallback tooltip goes away, while an explicit one
  // is offered regardless of fit.
  label.SetBounds(0, 0, 1000, 20);
  EXPECT_FALSE(label.GetTooltipText(gfx::Point(), &tooltip));
  label.SetTooltipText(u"explicit");
  EXPECT_TRUE(label.GetTooltipText(gfx::Point(), &tooltip));
  EXPECT_EQ(u"explicit", tooltip);
}

TEST(LabelTest, MultiLineHeightGrowsAsTheWidthShrinks) {
  Label label(u"one two three four five six seven eight nine ten");
  label.SetMultiLine(true);
  // 2000 pixels should hold all ten words, which gives the height of a single line to compare
  // with.
  int one_line = label.GetHeightForWidth(2000);
  int narrow = label.GetHeightForWidth(80);
  EXPECT_GT(narrow, 2 * one_line);

  // Without spaces a line breaks only where characters may break.
  Label cjk(u"一二三四五六七八九十一二三四五六七八九十");
  cjk.SetMultiLine(true);
  cjk.SetAllowCharacterBreak(true);
  EXPECT_GT(cjk.GetHeightForWidth(60), 2 * cjk.GetHeightForWidth(2000));

  // SizeToFit wraps at the limit and takes the wrapped height.
  label.SizeToFit(80);
  EXPECT_LE(label.width(), 80);
  EXPECT_EQ(narrow, label.height());
}

TEST(LabelTest, PreferredSizeFollowsTextAndBorderAndCollapsesWhenHidden) {
  Label label(u"abc");
  gfx::Size small = label.GetPreferredSize();
  label.SetText(u"abcabcabc");
  EXPECT_GT(label.GetPreferredSize().width(), small.width());
  EXPECT_GE(small.height(), label.font().GetHeight());
  label.set_collapse_when_hidden(true);
  label.SetVisible(false);
  EXPECT_EQ(gfx::Size(), label.GetPreferredSize());
  // A label lets events through to what is under it.
  EXPECT_FALSE(label.HitTestPoint(gfx::Point(1, 1)));
}

// Keeps the flags of each click, so the vector's size is the click count.
class CountingLinkListener : public LinkListener {
 public:
  void LinkClicked(Link* source, int event_flags) override { clicks.push_back(event_flags); }
  std::vector<int> clicks;
};

// The same point serves as local and root location; the link's handlers test the local one.
ui::MouseEvent Mouse(ui::EventType type, int x, int y, int flags = ui::EF_LEFT_MOUSE_BUTTON) {
  return ui::MouseEvent(type, gfx::Point(x, y), gfx::Point(x, y), flags);
}

TEST(LinkTest, ClickTellsTheListenerOnceAndOnlyWhenReleasedOnTheLink) {
  // Declared before the link so that it is destroyed after it; the link keeps only a raw pointer.
  CountingLinkListener listener;
  Link link(u"open");
  link.set_listener(&listener);
  link.SetBounds(0, 0, 50, 20);
  EXPECT_TRUE(link.HitTestPoint(gfx::Point(1, 1)));
  EXPECT_TRUE(link.font().GetStyle() & gfx::Font::UNDERLINE);

  EXPECT_TRUE(link.OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 5, 5)));
  EXPECT_TRUE(link.pressed());
  link.OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, 5, 5));
  EXPECT_EQ(1u, listener.clicks.size());
  EXPECT_FALSE(link.pressed());

  // Dragged off before the release: no click.
  link.OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 5, 5));
  // x = 80 lies outside the link, which is 50 wide, so the drag clears the pressed state and the
  // release has nothing to click.
  link.OnMouseDragged(Mouse(ui::ET_MOUSE_DRAGGED, 80, 5));
  EXPECT_FALSE(link.pressed());
  link.OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, 80, 5));
  EXPECT_EQ(1u, listener.clicks.size());

  // The right button does nothing; Enter clicks.
  EXPECT_FALSE(link.OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 5, 5, ui::EF_RIGHT_MOUSE_BUTTON)));
  EXPECT_TRUE(link.OnKeyPressed(ui::KeyEvent(ui::ET_KEY_PRESSED, ui::VKEY_RETURN, 0, false)));
  EXPECT_EQ(2u, listener.clicks.size());

  // Disabled: neither hit nor underlined.
  link.SetEnabled(false);
  EXPECT_FALSE(link.HitTestPoint(gfx::Point(1, 1)));
  EXPECT_FALSE(link.font().GetStyle() & gfx::Font::UNDERLINE);
  EXPECT_FALSE(link.OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 5, 5)));
}

}  // namespace
}  // namespace views
