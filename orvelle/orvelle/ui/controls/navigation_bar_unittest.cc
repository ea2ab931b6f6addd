/*
 * Drives a NavigationBar and its items without a window: mouse and key events go straight to an
 * item's handlers, and the tests read back the selection, the states, the bounds and painted
 * pixels. The Tabs fixture supplies a bar with three fixed-size tabs and a delegate that logs what
 * it is told. Because the first tab added is selected at once, the log is not empty when a test
 * body starts. The items and content views are made with new and handed to the bar, and no test
 * deletes them.
 */
#include "orvelle/orvelle/ui/controls/navigation_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvelle/orvelle/ui/controls/kessamo_navigation_bar_item.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"
#include "ui/base/events/event.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/gfx/canvas.h"

namespace {

// Keeps the ids in the order they were reported, so a test can check which tab was selected and
// also that nothing was reported twice.
class RecordingDelegate : public NavigationBarDelegate {
 public:
  void OnTabSelected(int item_id) override { selected.push_back(item_id); }
  std::vector<int> selected;
};

// A tab of a fixed size that counts its state changes.
class FixedItem : public NavigationBarItem {
 public:
  // The layout numbers below build on this size: three tabs make a row of 240 x 30 or a stack of
  // 80 x 90.
  gfx::Size GetPreferredSize() override { return gfx::Size(80, 30); }
  int state_changes = 0;

 protected:
  void OnStateChanged() override { ++state_changes; }
};

class FixedContent : public views::View {
 public:
  gfx::Size GetPreferredSize() override { return gfx::Size(300, 200); }
};

// The one point serves as both location and root location. It is in the item's own coordinates,
// since the event is handed to the item directly.
ui::MouseEvent Mouse(ui::EventType type, int x, int y) {
  return ui::MouseEvent(type, gfx::Point(x, y), gfx::Point(x, y), ui::EF_LEFT_MOUSE_BUTTON);
}

// The press is at (5, 5) in each click; only the release point varies, which lets a test let go of
// the button outside the tab.
void Click(NavigationBarItem* item, const gfx::Point& release = gfx::Point(5, 5)) {
  item->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 5, 5));
  item->OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, release.x(), release.y()));
}

struct Tabs {
  // The delegate is declared before the bar, so it exists when the bar takes its address and is
  // destroyed after the bar. The order matters because the loop below already causes a report:
  // adding the first tab selects it.
  explicit Tabs(int orientation) : bar(&delegate, orientation, false) {
    for (int i = 0; i < 3; ++i) {
      items[i] = new FixedItem;
      contents[i] = new FixedContent;
      ids[i] = bar.AddTab(u"", items[i], contents[i], nullptr);
    }
    bar.SetBounds(0, 0, 800, 600);
  }
  RecordingDelegate delegate;
  NavigationBar bar;
  FixedItem* items[3];
  views::View* contents[3];
  int ids[3];
};

TEST(NavigationBarTest, FirstTabIsSelectedAndTheOthersStartHidden) {
  RecordingDelegate delegate;
  NavigationBar bar(&delegate, NavigationBar::kStripTop, false);
  // An empty bar answers -1 and null instead of failing, so -1 must not be used as a tab's id.
  EXPECT_EQ(-1, bar.GetSelectedTabId());
  EXPECT_EQ(nullptr, bar.GetSelectedItem());
  auto* first = new FixedItem;
  auto* first_content = new FixedContent;
  int first_id = bar.AddTab(u"", first, first_content, nullptr);
  auto* second = new FixedItem;
  auto* second_content = new FixedContent;
  bar.AddTab(u"", second, second_content, nullptr);
  EXPECT_EQ(first_id, bar.GetSelectedTabId());
  // Exactly one report: adding the first tab tells the delegate, adding the second does not.
  EXPECT_EQ(std::vector<int>{first_id}, delegate.selected);
  EXPECT_TRUE(first_content->visible());
  EXPECT_FALSE(second_content->visible());
  EXPECT_EQ(NavigationBarItem::kSelected, first->state());
  EXPECT_EQ(2, bar.GetTabCount());
  EXPECT_STREQ("NavigationBar", bar.GetClassName());
}

TEST(NavigationBarTest, ClickSelectsOnlyWhenReleasedOverAnotherTab) {
  Tabs t(NavigationBar::kStripTop);
  // Drops the report about the first tab made during construction, so that the sizes checked below
  // count only what the clicks cause.
  t.delegate.selected.clear();

  Click(t.items[1]);
  EXPECT_EQ(t.ids[1], t.bar.GetSelectedTabId());
  EXPECT_FALSE(t.contents[0]->visible());
  EXPECT_TRUE(t.contents[1]->visible());
  EXPECT_EQ(NavigationBarItem::kNormal, t.items[0]->state());
  EXPECT_EQ(std::vector<int>{t.ids[1]}, t.delegate.selected);

  // The selected tab ignores the mouse.
  int changes = t.items[1]->state_changes;
  Click(t.items[1]);
  t.items[1]->OnMouseEntered(Mouse(ui::ET_MOUSE_ENTERED, 5, 5));
  // Comparing the counter and not just the state also catches a change to another state and back,
  // for example selected, pressed, selected.
  EXPECT_EQ(changes, t.items[1]->state_changes);
  EXPECT_EQ(1u, t.delegate.selected.size());

  // Pressed, then released outside: nothing is selected, nothing stays
  // pressed.
  Click(t.items[2], gfx::Point(500, 5));
  // The release at x = 500 lies far beyond the 80 wide tab, so the click is abandoned and the
  // second tab keeps the selection.
  EXPECT_EQ(t.ids[1], t.bar.GetSelectedTabId());
  EXPECT_EQ(NavigationBarItem::kNormal, t.items[2]->state());
  EXPECT_EQ(1u, t.delegate.selected.size());
}

TEST(NavigationBarTest, HoverAndPressStates) {
  Tabs t(NavigationBar::kStripTop);
  FixedItem* item = t.items[2];
  item->OnMouseEntered(Mouse(ui::ET_MOUSE_ENTERED, 5, 5));
  EXPECT_EQ(NavigationBarItem::kHovered, item->state());
  item->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 5, 5));
  EXPECT_EQ(NavigationBarItem::kPressed, item->state());
  item->OnMouseExited(Mouse(ui::ET_MOUSE_EXITED, 500, 5));
  EXPECT_EQ(NavigationBarItem::kNormal, item->state());
  // The three changes are normal to hovered, hovered to pressed and pressed to normal. Leaving the
  // tab goes straight back to normal even though the button is still down.
  EXPECT_EQ(3, item->state_changes);
  // A release without a press shows the hover.
  t.items[1]->OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, 5, 5));
  EXPECT_EQ(NavigationBarItem::kHovered, t.items[1]->state());
}

TEST(NavigationBarTest, SelectTabByIdIgnoresUnknownIds) {
  Tabs t(NavigationBar::kStripLeft);
  t.bar.SelectTabById(t.ids[2]);
  EXPECT_EQ(t.ids[2], t.bar.GetSelectedTabId());
  // Taken after the valid selection, so the comparison at the end shows that neither the unknown
  // id nor the null item produced a report.
  size_t told = t.delegate.selected.size();
  t.bar.SelectTabById(t.ids[2] + 1000);
  t.bar.SelectTab(nullptr);
  EXPECT_EQ(t.ids[2], t.bar.GetSelectedTabId());
  EXPECT_EQ(told, t.delegate.selected.size());
}

TEST(NavigationBarTest, ArrowsAlongTheStripAndReturnSelectTabs) {
  struct Case {
    int orientation;
    ui::KeyboardCode next, previous, across;
  } cases[] = {
      {NavigationBar::kStripTop, ui::VKEY_RIGHT, ui::VKEY_LEFT, ui::VKEY_DOWN},
      {NavigationBar::kStripLeft, ui::VKEY_DOWN, ui::VKEY_UP, ui::VKEY_RIGHT},
  };
  // Both orientations run the same steps with the arrow keys' roles swapped; a new Tabs for each
  // keeps the selection of one run out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    Tabs t(c.orientation);
    auto key = [](ui::KeyboardCode code) {
      return ui::KeyEvent(ui::ET_KEY_PRESSED, code, 0, false);
    };
    // The key goes to the item it is called on, so the neighbour is counted from that item: next
    // from item 0 selects item 1.
    EXPECT_TRUE(t.items[0]->OnKeyPressed(key(c.next)));
    EXPECT_EQ(t.ids[1], t.bar.GetSelectedTabId());
    // An arrow across the strip is not consumed, which leaves it free for other handlers, and the
    // selection stays on item 1.
    EXPECT_FALSE(t.items[1]->OnKeyPressed(key(c.across)));
    EXPECT_TRUE(t.items[1]->OnKeyPressed(key(c.previous)));
    EXPECT_EQ(t.ids[0], t.bar.GetSelectedTabId());
    // No tab before the first.
    EXPECT_TRUE(t.items[0]->OnKeyPressed(key(c.previous)));
    EXPECT_EQ(t.ids[0], t.bar.GetSelectedTabId());
    // Return acts on the tab that receives it, not on the selected one: item 0 is selected here
    // and item 2 takes over.
    EXPECT_TRUE(t.items[2]->OnKeyPressed(key(ui::VKEY_RETURN)));
    EXPECT_EQ(t.ids[2], t.bar.GetSelectedTabId());
  }
}

TEST(NavigationBarTest, TabsWithOneGroupTitleShareTheGroup) {
  // This bar has no delegate, so selecting the first tab has to work with nobody to tell.
  NavigationBar bar(nullptr, NavigationBar::kStripLeft, false);
  int group_a = -1, group_b = -1, group_c = -1;
  bar.AddTab(u"Audio", new FixedItem, new FixedContent, &group_a);
  bar.AddTab(u"Video", new FixedItem, new FixedContent, &group_b);
  bar.AddTab(u"Audio", new FixedItem, new FixedContent, &group_c);
  // The second Audio tab joins the first one's group although a Video tab was added in between, so
  // groups are matched by title and not by adjacency.
  EXPECT_EQ(group_a, group_c);
  EXPECT_NE(group_a, group_b);
  EXPECT_EQ(3, bar.GetTabCount());
}

// Orientation 1:            Orientation 0:
// +--strip--------+-E-+     +-strip-+--content----+
// +--content----------+     |       |             |
// |                   |     +---E---+             |
TEST(NavigationBarTest, StripAndContentShareTheBarByOrientation) {
  Tabs top(NavigationBar::kStripTop);
  auto* extra = new FixedContent;  // 300 x 200
  top.bar.SetExtraView(extra);
  // Strip 240 x 30 (three 80 x 30 tabs); extra 300 x 200.
  EXPECT_EQ(gfx::Size(540, 400), top.bar.GetPreferredSize());
  top.bar.Layout();
  // The extra view keeps its preferred 300 of the 800, leaving the strip 500. The strip is as high
  // as the extra view, 200, not as its 30 high tabs.
  EXPECT_EQ(gfx::Rect(0, 0, 500, 200), top.bar.GetStripBounds());
  EXPECT_EQ(gfx::Rect(500, 0, 300, 200), extra->bounds());
  // The content area gets what the row leaves, 600 - 200 = 400, and the selected page fills it.
  EXPECT_EQ(gfx::Rect(0, 200, 800, 400), top.contents[0]->parent()->bounds());
  EXPECT_EQ(gfx::Rect(0, 0, 800, 400), top.contents[0]->bounds());

  Tabs left(NavigationBar::kStripLeft);
  // With the strip at the left, 80 + 300 = 380 wide; the height is the larger of the three stacked
  // tabs, 90, and the content, 200.
  EXPECT_EQ(gfx::Size(380, 200), left.bar.GetPreferredSize());
  left.bar.Layout();
  EXPECT_EQ(gfx::Rect(0, 0, 80, 600), left.bar.GetStripBounds());
  // This page is hidden, but its parent is the content area shared by the pages, so it serves as
  // well as the selected one. The width is 800 - 80 = 720.
  EXPECT_EQ(gfx::Rect(80, 0, 720, 600), left.contents[1]->parent()->bounds());
  EXPECT_EQ(gfx::Rect(0, 30, 80, 30), left.items[1]->bounds());
}

TEST(NavigationBarTest, ContentAreaInsetsFrameEveryPage) {
  NavigationBar bar(nullptr, NavigationBar::kStripTop, 0, 0, 0, false, gfx::Insets(1, 2, 3, 4));
  auto* content = new FixedContent;
  bar.AddTab(u"", new FixedItem, content, nullptr);
  // The insets are top 1, left 2, bottom 3 and right 4. The width is 300 + 2 + 4 = 306, and the
  // height is 30 for the strip plus 200 + 1 + 3, which makes 234.
  EXPECT_EQ(gfx::Size(306, 234), bar.GetPreferredSize());
  bar.SetBounds(0, 0, 400, 300);
  bar.Layout();
  // The position is relative to the content area, so the strip's 30 shows only in the height: 300
  // - 30 - 1 - 3 = 266. The width is 400 - 2 - 4 = 394.
  EXPECT_EQ(gfx::Rect(2, 1, 394, 266), content->bounds());
}

using KessamoNavigationBarItemTest = ResourcesTest;

TEST_F(KessamoNavigationBarItemTest, UnderlineAndTextColourFollowTheState) {
  NavigationBar bar(nullptr, NavigationBar::kStripTop, false);
  auto* first = new KessamoNavigationBarItem(u"场景", nullptr);
  auto* second = new KessamoNavigationBarItem(u"素材", nullptr);
  bar.AddTab(u"", first, new FixedContent, nullptr);
  bar.AddTab(u"", second, new FixedContent, nullptr);
  bar.SetBounds(0, 0, 800, 600);
  EXPECT_EQ(GetLengthByDPIScale(40), first->GetPreferredSize().height());
  EXPECT_EQ(0xFF0EBEFFu, first->label()->text_color());
  EXPECT_EQ(0xFF8D9AA4u, second->label()->text_color());

  // Fixed bounds replace the laid out ones so that pixel positions are known. The indicator takes
  // the bottom two rows, 38 and 39, centred; its width is read from the result and not checked.
  first->SetBounds(0, 0, 400, 40);
  gfx::Rect indicator = first->GetIndicatorBounds();
  EXPECT_EQ(gfx::Rect((400 - indicator.width()) / 2, 38, indicator.width(), 2), indicator);
  gfx::Canvas canvas(first->size(), 1.0f, false);
  first->Paint(&canvas);
  SkBitmap painted = canvas.ExtractImageRep().sk_bitmap();
  // (200, 39) is the middle of the bottom row, on the indicator, while (2, 39) is in the same row
  // but near the left edge, on the plain background.
  EXPECT_EQ(0xFF0EBEFFu, painted.getColor(200, 39));
  EXPECT_EQ(SK_ColorWHITE, painted.getColor(2, 39));

  Click(second);
  EXPECT_EQ(0xFF8D9AA4u, first->label()->text_color());
  EXPECT_EQ(0xFF0EBEFFu, second->label()->text_color());
}

TEST_F(KessamoNavigationBarItemTest, BlockTabShowsItsStateInTheBackground) {
  NavigationBar bar(nullptr, NavigationBar::kStripLeft, false);
  auto* first = new KessamoBlockNavigationBarItem(u"音频", nullptr);
  auto* second = new KessamoBlockNavigationBarItem(u"视频", nullptr);
  bar.AddTab(u"", first, new FixedContent, nullptr);
  bar.AddTab(u"", second, new FixedContent, nullptr);
  EXPECT_EQ(GetSizeByDPIScale(gfx::Size(160, 40)), second->GetPreferredSize());
  second->SetBounds(0, 0, 160, 40);
  // Paints into a new canvas on each call, so no earlier state shows through, and samples near the
  // corner, away from the middle of the tab.
  auto background = [&] {
    gfx::Canvas canvas(second->size(), 1.0f, false);
    second->Paint(&canvas);
    return canvas.ExtractImageRep().sk_bitmap().getColor(2, 2);
  };
  EXPECT_EQ(SK_ColorWHITE, background());
  second->OnMouseEntered(Mouse(ui::ET_MOUSE_ENTERED, 5, 5));
  EXPECT_EQ(0xFFF5F5F5u, background());
  // The pointer is already over the tab, so this also shows that the selected colour replaces the
  // hover colour.
  Click(second);
  EXPECT_EQ(0xFFEAF8FFu, background());
}

}  // namespace
