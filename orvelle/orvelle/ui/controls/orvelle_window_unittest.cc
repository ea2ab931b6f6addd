// The window base and frame without a display: where windows are kept on
// their monitor, and the frame's layout and hit tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "orvelle/orvelle/ui/controls/orvelle_bubble_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_title_bar.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "ui/base/resource/resource_bundle.h"
#include "ui/views/controls/button/image_button.h"
#include "ui/views/window/hit_test.h"

namespace {

// Pins how the mode changes a window's origin in a 1280 x 770 work area. Modes 0 and 4 leave it
// alone, even off screen. Mode 1 centres: (1280 - 300) / 2 = 490 and (770 - 200) / 2 = 285, with a
// negative result raised to 0. Modes 2 and 3 push the window inside, so y = 700 becomes 770 - 200
// = 570. Mode 3 lets an oversized window start outside: 1280 - 1500 = -220.
TEST(AdjustedWidgetOriginTest, Modes) {
  const gfx::Rect area(0, 0, 1280, 770);
  struct Case {
    int mode;
    gfx::Rect window;
    gfx::Point origin;
  } cases[] = {
      {0, {-50, -50, 300, 200}, {-50, -50}},
      {1, {10, 10, 300, 200}, {490, 285}},
      {1, {10, 10, 1500, 900}, {0, 0}},  // larger than the work area
      {2, {-50, 700, 300, 200}, {0, 570}},
      {2, {1200, -5, 300, 200}, {980, 0}},
      {2, {100, 100, 300, 200}, {100, 100}},
      {3, {-50, 10, 300, 200}, {0, 10}},
      {3, {1100, 700, 300, 200}, {980, 570}},
      {3, {10, 10, 1500, 900}, {-220, -130}},  // right and bottom edges win
      {4, {-50, -50, 300, 200}, {-50, -50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(c.origin, AdjustedWidgetOrigin(c.window, area, c.mode));
  }
}

// Gives each test its own shared resource bundle and drops it afterwards, because the bundle is
// global to the process and would otherwise carry over into the next test.
class FrameViewTest : public testing::Test {
 protected:
  void SetUp() override {
    // The folder has to be set before the bundle is created from it. ORVELLE_BUILD_DIR must be in
    // the environment when these tests run.
    ui::ResourceBundle::SetResourcesDirectory(
        base::FilePath(std::string(std::getenv("ORVELLE_BUILD_DIR")) + "/out"));
    ui::ResourceBundle::InitSharedInstanceWithLocale("zh-CN");
  }
  void TearDown() override { ui::ResourceBundle::CleanupSharedInstance(); }
};

//   +--------------------------------------------+
//   | [icon] title                     [-][□][x] |  title bar (kTitleBarHeight)
//   +--------------------------------------------+
//   |                  client                    |
//   +--------------------------------------------+
TEST_F(FrameViewTest, LayoutAndHitTests) {
  // Flags 7 asks for the three buttons, so the close button looked up below exists.
  OrvelleFrameView frame(gfx::ImageSkia(), u"窗口标题", 7);
  frame.SetBounds(0, 0, 400, 300);
  frame.Layout();
  EXPECT_EQ(gfx::Rect(0, kTitleBarHeight, 400, 300 - kTitleBarHeight),
            frame.GetBoundsForClientView());
  // The two conversions must be inverses: the client area taken from a 400 x 300 frame leads back
  // to 400 x 300.
  EXPECT_EQ(gfx::Rect(0, 0, 400, 300),
            frame.GetWindowBoundsForClientBounds(frame.GetBoundsForClientView()));

  // The cast relies on this constructor making a standard title bar.
  auto* title_bar = static_cast<OrvelleStandardTitleBar*>(frame.title_bar());
  views::ImageButton* close = title_bar->GetButton(OrvelleFrameTitleBar::kCloseButton);
  ASSERT_TRUE(close);
  // The hit test takes frame coordinates, while a view's local bounds start at its own origin, so
  // the centre is converted before use.
  auto centre_in_frame = [&frame](const views::View* view) {
    gfx::Point point = view->GetLocalBounds().CenterPoint();
    views::View::ConvertPointToTarget(view, &frame, &point);
    return point;
  };
  gfx::Point on_close = centre_in_frame(close);
  gfx::Point on_title = centre_in_frame(title_bar->title_label());
  gfx::Point client(200, 200);

  // Not resizable: the outer pixels are caption or client like any other.
  EXPECT_EQ(HTCAPTION, frame.NonClientHitTest(gfx::Point(1, 1)));
  EXPECT_EQ(HTCAPTION, frame.NonClientHitTest(on_title));
  // A button is cut out of the caption: a point on it answers HTNOWHERE, as does a point in the
  // client area.
  EXPECT_EQ(HTNOWHERE, frame.NonClientHitTest(on_close));
  EXPECT_EQ(HTNOWHERE, frame.NonClientHitTest(client));
  EXPECT_EQ(HTNOWHERE, frame.NonClientHitTest(gfx::Point(1, 299)));

  frame.set_resizable(true);
  // The same 400 x 300 frame now has resize edges that take precedence over caption and client:
  // (1, 1) was caption above and is a corner here. The points also bound the edges' thickness: y =
  // 2 is still the top edge but y = 5 is caption, and y = 296, four rows from the end, is still
  // the bottom edge.
  struct Case {
    gfx::Point point;
    int component;
  } cases[] = {
      {{1, 1}, HTTOPLEFT},     {{200, 2}, HTTOP},         {{398, 1}, HTTOPRIGHT},
      {{2, 150}, HTLEFT},      {{397, 150}, HTRIGHT},     {{1, 299}, HTBOTTOMLEFT},
      {{200, 296}, HTBOTTOM},  {{399, 299}, HTBOTTOMRIGHT}, {{200, 200}, HTNOWHERE},
      {{200, 5}, HTCAPTION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point.ToString());
    EXPECT_EQ(c.component, frame.NonClientHitTest(c.point));
  }

  // Turning the caption off makes the title's point answer HTNOWHERE; that point lies away from
  // the resize edges, which are still on.
  frame.set_caption_hit_test_enabled(false);
  EXPECT_EQ(HTNOWHERE, frame.NonClientHitTest(on_title));
}

// Reads the flags as bits: 1 gives close alone, 5 (4 + 1) adds minimize, and 7 (4 + 2 + 1) adds
// maximize as well. An absent button is reported as null, and the bar keeps its full height even
// with an empty title.
TEST_F(FrameViewTest, TitleBarButtonsFollowTheFlags) {
  struct Case {
    int flags;
    bool minimize, maximize, close;
  } cases[] = {{1, false, false, true}, {5, true, false, true}, {7, true, true, true}};
  for (const Case& c : cases) {
    OrvelleStandardTitleBar bar(gfx::ImageSkia(), u"", c.flags);
    EXPECT_EQ(c.minimize, bar.GetButton(OrvelleFrameTitleBar::kMinimizeButton) != nullptr);
    EXPECT_EQ(c.maximize, bar.GetButton(OrvelleFrameTitleBar::kMaximizeButton) != nullptr);
    EXPECT_EQ(c.close, bar.GetButton(OrvelleFrameTitleBar::kCloseButton) != nullptr);
    EXPECT_GE(bar.GetPreferredSize().height(), kTitleBarHeight);
  }
}

// Without a title bar the client covers the whole frame, and the delegate decides what is caption.
// The caption switch still overrides it: y = 10 is HTCAPTION to the delegate, yet HTNOWHERE once
// the switch is off.
TEST_F(FrameViewTest, NonTitleBarFrameAsksItsDelegate) {
  struct Caption : FrameHitTestDelegate {
    int NonClientHitTest(const gfx::Point& point) override { return point.y() < 40 ? HTCAPTION : HTCLIENT; }
  } caption;
  OrvelleNonTitleBarFrameView frame(&caption);
  frame.SetBounds(0, 0, 300, 200);
  frame.Layout();
  EXPECT_EQ(gfx::Rect(0, 0, 300, 200), frame.GetBoundsForClientView());
  EXPECT_EQ(HTCAPTION, frame.NonClientHitTest(gfx::Point(100, 10)));
  EXPECT_EQ(HTCLIENT, frame.NonClientHitTest(gfx::Point(100, 100)));
  frame.set_caption_hit_test_enabled(false);
  EXPECT_EQ(HTNOWHERE, frame.NonClientHitTest(gfx::Point(100, 10)));
}

// A minimum height above the maximum would leave no valid size, so the two are compared rather
// than tied to the size of one monitor.
TEST_F(FrameViewTest, MinimumHeightStopsAtTheWorkArea) {
  OrvelleFrameView frame(1);
  EXPECT_LE(frame.GetMinimumSize().height(), frame.GetMaximumSize().height());
  EXPECT_FALSE(frame.GetMaximumSize().IsEmpty());
}

using views::BubbleBorder;

// The offset runs along the edge that carries the arrow: width for top arrows, height for left
// ones. A corner arrow gets min(length - 23, explicit), then at least 23: for length 40 and
// explicit 30 that is min(17, 30) = 17, raised to 23. Centre arrows take half the length.
TEST(OrvelleBubbleBorderTest, ArrowOffsets) {
  struct Case {
    BubbleBorder::Arrow arrow;
    int explicit_offset;
    gfx::Size size;
    int offset;
  } cases[] = {
      {BubbleBorder::TOP_LEFT, 5, {200, 60}, 23},     // raised to the least
      {BubbleBorder::TOP_LEFT, 30, {40, 60}, 23},     // min(40 - 23, 30), raised
      {BubbleBorder::TOP_LEFT, 60, {200, 60}, 60},
      {BubbleBorder::TOP_CENTER, 0, {200, 60}, 100},  // centred
      {BubbleBorder::LEFT_TOP, 0, {200, 60}, 23},     // along the height
      {BubbleBorder::LEFT_CENTER, 0, {200, 60}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.arrow << " " << c.explicit_offset);
    OrvelleBubbleBorder border(c.arrow, BubbleBorder::SMALL_SHADOW, 0xFFFFFFFF);
    border.set_arrow_offset(c.explicit_offset);
    EXPECT_EQ(c.offset, border.GetArrowOffset(c.size));
  }
}

// Anchor A = (100, 100, 40 x 20); contents 100 x 50 make a 120 x 70 bubble.
TEST(OrvelleBubbleBorderTest, BoundsAroundTheAnchor) {
  const gfx::Rect anchor(100, 100, 40, 20);
  // Mid-anchor alignment puts the arrow on the anchor's centre (120, 110): TOP_LEFT gives x = 120
  // - 23 = 97, TOP_RIGHT 120 - (120 - 23) = 23. Edge alignment lines up the contents instead, so
  // the 10-pixel border sticks out: 100 - 10 = 90 on the left, 140 + 10 - 120 = 30 on the right.
  // NONE sits centred below the anchor and FLOAT is centred over it.
  struct Case {
    BubbleBorder::Arrow arrow;
    BubbleBorder::BubbleAlignment alignment;
    gfx::Rect bounds;
  } cases[] = {
      {BubbleBorder::TOP_LEFT, BubbleBorder::ALIGN_ARROW_TO_MID_ANCHOR, {97, 120, 120, 70}},
      {BubbleBorder::TOP_LEFT, BubbleBorder::ALIGN_EDGE_TO_ANCHOR_EDGE, {90, 120, 120, 70}},
      {BubbleBorder::TOP_RIGHT, BubbleBorder::ALIGN_ARROW_TO_MID_ANCHOR, {23, 120, 120, 70}},
      {BubbleBorder::BOTTOM_RIGHT, BubbleBorder::ALIGN_EDGE_TO_ANCHOR_EDGE, {30, 30, 120, 70}},
      {BubbleBorder::TOP_CENTER, BubbleBorder::ALIGN_ARROW_TO_MID_ANCHOR, {60, 120, 120, 70}},
      {BubbleBorder::LEFT_CENTER, BubbleBorder::ALIGN_ARROW_TO_MID_ANCHOR, {140, 75, 120, 70}},
      {BubbleBorder::RIGHT_TOP, BubbleBorder::ALIGN_EDGE_TO_ANCHOR_EDGE, {-20, 90, 120, 70}},
      {BubbleBorder::LEFT_BOTTOM, BubbleBorder::ALIGN_ARROW_TO_MID_ANCHOR, {140, 63, 120, 70}},
      {BubbleBorder::NONE, BubbleBorder::ALIGN_ARROW_TO_MID_ANCHOR, {60, 120, 120, 70}},
      {BubbleBorder::FLOAT, BubbleBorder::ALIGN_ARROW_TO_MID_ANCHOR, {60, 75, 120, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.arrow << " " << c.alignment);
    OrvelleBubbleBorder border(c.arrow, BubbleBorder::SMALL_SHADOW, 0xFFFFFFFF);
    border.set_alignment(c.alignment);
    EXPECT_EQ(c.bounds, border.GetBounds(anchor, gfx::Size(100, 50)));
  }
  OrvelleBubbleBorder border(BubbleBorder::TOP_LEFT, BubbleBorder::SMALL_SHADOW, 0xFFFFFFFF);
  EXPECT_EQ(gfx::Insets(10, 10, 10, 10), border.GetInsets());
  // Empty contents still leave the border: 10 + 10 on each axis.
  EXPECT_EQ(gfx::Size(20, 20), border.GetBounds(anchor, gfx::Size()).size());
}

}  // namespace
