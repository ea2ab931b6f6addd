/*
 * Checks DanmakuSplitView without a window: item routing, the pane heights when splitting,
 * resizing and dragging, and hover pausing. The fixture supplies an owner that may be at most 700
 * high and a bar of 58, so insets and bar take 60 of the window. Tests set state through the
 * public setters, feed items or mouse events straight to the view's methods, and read back
 * heights, pause flags and the render panes' counters.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_split_view.h"

#include <gtest/gtest.h>

#include "base/message_loop/message_loop.h"
#include "base/notification/notification_service.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_render_view.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/fake_image_fetcher.h"
#include "ui/views/border.h"

namespace {

// The frame view's part in the sizes: its insets and its maximum height.
class Owner : public views::View {
 public:
  // One pixel on each side gives insets of 2 in height, the 2 in the sum of 60 used below.
  explicit Owner(int max_height) : max_height_(max_height) { set_border(views::Border::CreateEmptyBorder(1, 1, 1, 1)); }
  gfx::Size GetMaximumSize() override { return gfx::Size(0, max_height_); }

 private:
  int max_height_;
};

class Bar : public views::View {
 public:
  explicit Bar(int height) : height_(height) {}
  // SetSplittingGift reads the height alone; the width of 200 plays no part.
  gfx::Size GetPreferredSize() override { return gfx::Size(200, height_); }

 private:
  int height_;
};

class DanmakuSplitViewTest : public testing::Test {
 protected:
  // Null preferences leave the panes at 400 and 120. With no widget, AddDanmaku would drop items,
  // so the visibility test is switched off.
  DanmakuSplitViewTest() : owner_(700), bar_(58) {
    split_ = std::make_unique<DanmakuSplitView>(&owner_, &bar_, nullptr, &fetcher_);
    split_->set_ignore_visibility_for_testing(true);
  }

  static DanmakuStampData Item(int type, int gold = 0, bool combo = false) {
    DanmakuStampData data;
    data.type = type;
    data.is_gold = gold;
    data.has_combo = combo;
    return data;
  }

  base::MessageLoop loop_;
  NotificationService service_;
  FakeImageFetcher fetcher_;
  Owner owner_;
  Bar bar_;
  // Declared last and so destroyed first, while the owner, bar and fetcher it points to still
  // exist.
  std::unique_ptr<DanmakuSplitView> split_;
};

TEST_F(DanmakuSplitViewTest, RoutesItemsToPanesAndEffects) {
  // The three numbers at the end are the items expected in the comment pane, in the gift pane, and
  // as effects.
  struct Case {
    const char* what;
    DanmakuStampData item;
    bool split, filter, effects;
    int comment, gift, effect;
  } cases[] = {
      {"comment", Item(0), true, false, true, 1, 0, 0},
      {"gold gift split", Item(2, 1), true, false, true, 0, 0, 1},
      {"gold gift not split", Item(2, 1), false, true, true, 0, 0, 1},
      {"gold combo", Item(2, 1, true), true, false, true, 1, 0, 1},
      {"silver gift split", Item(2, 0), true, false, true, 0, 1, 0},
      {"silver gift not split", Item(2, 0), false, false, true, 1, 0, 0},
      {"silver gift filtered", Item(2, 0), true, true, true, 0, 0, 0},
      {"guard purchase split", Item(5), true, false, true, 0, 1, 1},
      {"guard purchase no effects", Item(5), false, false, false, 1, 0, 0},
      {"combo end split", Item(7), true, false, true, 0, 1, 0},
      {"combo end not split", Item(7), false, false, true, 0, 0, 0},
      {"combo in progress", Item(6), true, false, true, 1, 0, 0},
      {"gold gift without effects", Item(2, 1), true, false, false, 0, 1, 0},
      {"gold combo without effects", Item(2, 1, true), false, false, false, 1, 0, 0},
      {"welcome", Item(3), true, false, true, 1, 0, 0},
  };
  for (const Case& c : cases) {
    // A new view per case starts the panes' counters from zero.
    split_ = std::make_unique<DanmakuSplitView>(&owner_, &bar_, nullptr, &fetcher_);
    split_->set_ignore_visibility_for_testing(true);
    split_->SetSplittingGift(c.split, true, true);
    split_->SetGiftFilter(c.filter);
    split_->SetGiftEffectsEnabled(c.effects);
    split_->AddDanmaku(c.item);
    EXPECT_EQ(c.comment, split_->comment_pane()->items_received()) << c.what;
    EXPECT_EQ(c.gift, split_->gift_pane()->items_received()) << c.what;
    EXPECT_EQ(c.effect, split_->comment_pane()->effects_received()) << c.what;
    if (c.gift)
      EXPECT_TRUE(split_->gift_pane()->last_item().is_in_gift_view) << c.what;
  }
}

TEST_F(DanmakuSplitViewTest, SplittingFitsTheWorkArea) {
  // Insets 2 + bar 58 = 60; comment 400 + 14 + gift 300 asks for 774 > 700.
  split_->SetPaneHeightsForTesting(400, 300);
  // Over by 74, so the gift pane drops from 300 to 226 and the window stops at 700.
  split_->SetSplittingGift(true, true, true);
  EXPECT_EQ(226, split_->gift_height());
  EXPECT_EQ(700, split_->window_height());
  // The view gets the window less the 60 of insets and bar; 640 - 14 - 226 gives comments their
  // 400 back.
  split_->SetBounds(0, 0, 300, 700 - 60);
  split_->Layout();
  EXPECT_EQ(400, split_->comment_height());
  EXPECT_EQ(226, split_->gift_height());

  // Unsplitting with shrink takes exactly the gift pane off the window;
  // without, the window keeps room for it.
  split_->SetSplittingGift(false, true, true);
  EXPECT_EQ(700 - 226, split_->window_height());
  // A second view, because the unsplit layout above has changed the first one's comment height to
  // 640 - 14 = 626.
  DanmakuSplitView other(&owner_, &bar_, nullptr, &fetcher_);
  other.SetPaneHeightsForTesting(400, 300);
  other.SetSplittingGift(false, true, false);
  // 774 passes the owner's 700: the limit applies when splitting.
  EXPECT_EQ(60 + 400 + 14 + 300, other.window_height());
  split_->SetBounds(0, 0, 300, 500);
  split_->Layout();
  EXPECT_EQ(500 - 14, split_->comment_height());

  // Dragging the splitter stops where a pane would drop below 120.
  split_->SetPaneHeightsForTesting(400, 226);
  split_->SetSplittingGift(true, true, true);
  split_->SetBounds(0, 0, 300, 640);
  split_->Layout();
  // The splitter covers y 400 to 413, so 405 hits it. Dragging to 0 then gives dy = -405, held at
  // 120 - 400 = -280.
  ui::MouseEvent press(ui::ET_MOUSE_PRESSED, gfx::Point(10, 405), gfx::Point(10, 405), ui::EF_LEFT_MOUSE_BUTTON);
  ASSERT_TRUE(split_->OnMousePressed(press));
  ui::MouseEvent up(ui::ET_MOUSE_DRAGGED, gfx::Point(10, 0), gfx::Point(10, 0), ui::EF_LEFT_MOUSE_BUTTON);
  split_->OnMouseDragged(up);
  EXPECT_EQ(120, split_->comment_height());
  EXPECT_EQ(640 - 120 - 14, split_->gift_height());
  // Still measured from the press at 405: 1595 is held at 226 - 120 = 106.
  ui::MouseEvent down(ui::ET_MOUSE_DRAGGED, gfx::Point(10, 2000), gfx::Point(10, 2000), ui::EF_LEFT_MOUSE_BUTTON);
  split_->OnMouseDragged(down);
  EXPECT_EQ(120, split_->gift_height());
  // Presses off the splitter are not the split view's.
  ui::MouseEvent elsewhere(ui::ET_MOUSE_PRESSED, gfx::Point(10, 50), gfx::Point(10, 50), ui::EF_LEFT_MOUSE_BUTTON);
  EXPECT_FALSE(split_->OnMousePressed(elsewhere));
}

TEST_F(DanmakuSplitViewTest, HoverPausesThePaneUnderTheMouse) {
  // 534 is 400 + 14 + 120, so after the split comments end at y 400 and gifts begin at 414.
  split_->SetBounds(0, 0, 300, 534);
  split_->SetSplittingGift(true, true, true);
  split_->SetBounds(0, 0, 300, 534);
  split_->Layout();
  // Not suspending: nothing pauses.
  ui::MouseEvent over_comments(ui::ET_MOUSE_MOVED, gfx::Point(10, 50), gfx::Point(10, 50), 0);
  split_->OnMouseMoved(over_comments);
  EXPECT_FALSE(split_->comment_paused());
  split_->SetSuspending(true);
  split_->OnMouseMoved(over_comments);
  EXPECT_TRUE(split_->comment_paused());
  ui::MouseEvent over_gifts(ui::ET_MOUSE_MOVED, gfx::Point(10, 520), gfx::Point(10, 520), 0);
  // One move both resumes comments and pauses gifts.
  split_->OnMouseMoved(over_gifts);
  EXPECT_FALSE(split_->comment_paused());
  EXPECT_TRUE(split_->gift_paused());
  // Turning suspending off resumes the paused pane.
  split_->SetSuspending(false);
  EXPECT_FALSE(split_->gift_paused());
  split_->SetSuspending(true);
  split_->OnMouseMoved(over_gifts);
  ui::MouseEvent exit(ui::ET_MOUSE_EXITED, gfx::Point(10, 600), gfx::Point(10, 600), 0);
  split_->OnMouseExited(exit);
  EXPECT_FALSE(split_->gift_paused());
  // With speech off, clearing the queue does nothing.
  split_->ClearTTSQueue();
  EXPECT_FALSE(split_->tts_enabled());
}

}  // namespace
