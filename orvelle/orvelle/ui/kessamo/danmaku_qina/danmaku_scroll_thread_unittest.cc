#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_scroll_thread.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <numeric>

#include "base/bind.h"
#include "base/location.h"
#include "base/message_loop/message_loop.h"
#include "base/synchronization/waitable_event.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_gift_combo_strip.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_gift_effect.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/fake_gift_effect_clock.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/fake_image_fetcher.h"

namespace {

// The board's work on the test thread: ticks are called by hand.
class ScrollBoardTest : public testing::Test {
 protected:
  ScrollBoardTest() : board_(0, &fetcher_, [this](int, SurfaceRef bitmap, bool) { frames_.push_back(bitmap); }) {
    board_.InitForTesting(800, 1.0f, &clock_);
  }

  scoped_refptr<DanmakuStamp> Item(int height, int type = 8, bool sample = false) {
    DanmakuStampData data;
    data.type = type;
    data.is_sample = sample;
    data.text = u"一条消息";
    scoped_refptr<DanmakuStamp> item = new DanmakuStamp(data, 200, &fetcher_);
    item->BuildLayouts(true);
    item->SetFontSize(14);
    item->Render(255, 0, false);
    item->set_height_for_testing(height);
    return item;
  }

  // Ticks until the timer stops (at most `limit` ticks).
  int RunTicks(int limit = 1000) {
    int ticks = 0;
    while (board_.timer_running() && ticks < limit) {
      board_.ScrollTick();
      ++ticks;
    }
    return ticks;
  }

  int Sum(size_t from) const {
    const auto& steps = board_.steps_for_testing();
    return std::accumulate(steps.begin() + from, steps.end(), 0);
  }

  base::MessageLoop loop_;
  FakeGiftEffectClock clock_;
  FakeImageFetcher fetcher_;
  std::vector<SurfaceRef> frames_;
  DanmakuScrollThread board_;
};

TEST_F(ScrollBoardTest, AFullBoardScrollsBySteps) {
  for (int i = 0; i < 3; ++i)
    board_.AddDanmakuRaw(Item(100), 300);
  RunTicks();
  ASSERT_EQ(3u, board_.board().size());
  EXPECT_EQ(0, board_.board().front()->y());
  const size_t before = board_.steps_for_testing().size();
  board_.AddDanmakuRaw(Item(100), 300);
  EXPECT_TRUE(board_.timer_running());
  RunTicks();
  EXPECT_FALSE(board_.timer_running());
  EXPECT_GT(board_.steps_for_testing().size() - before, 1u);  // eased, not one jump
  EXPECT_EQ(100, Sum(before));
  EXPECT_EQ(300, board_.board().back()->y() + board_.board().back()->height());
  EXPECT_FALSE(frames_.empty());
  EXPECT_TRUE(frames_.back());
}

TEST_F(ScrollBoardTest, ShortContentRisesToTheTop) {
  board_.RefreshDanmakuBoardRaw(300);
  board_.AddDanmakuRaw(Item(50), 300);
  board_.AddDanmakuRaw(Item(70), 300);
  RunTicks();
  EXPECT_EQ(0, board_.board().front()->y());
  EXPECT_EQ(50, board_.board().back()->y());
}

TEST_F(ScrollBoardTest, PausedBoardsKeepTheNewestPendingItems) {
  board_.RefreshDanmakuBoardRaw(300);
  board_.SetSuspended(true);
  std::vector<DanmakuStamp*> added;
  for (int i = 0; i < 600; ++i) {
    scoped_refptr<DanmakuStamp> item = Item(10);
    added.push_back(item.get());
    board_.AddDanmakuRaw(item, 300);
  }
  board_.ScrollTick();
  EXPECT_TRUE(board_.board().empty());
  ASSERT_EQ(DanmakuScrollThread::kMaxPendingItems, board_.pending().size());
  EXPECT_EQ(added[100], board_.pending().front().get());
  board_.SetSuspended(false);
  board_.ScrollTick();
  EXPECT_EQ(500u, board_.board().size());
  EXPECT_EQ(added[599], board_.board().back().get());
}

// A scroll thread of its own, started without the drawing device.
class StartedBoard : public DanmakuScrollThread {
 public:
  explicit StartedBoard(GiftEffectClock* clock)
      : DanmakuScrollThread(0, nullptr, [](int, SurfaceRef, bool) {}), clock_(clock) {}
  ~StartedBoard() override { Stop(); }

  // Runs `check` on the thread and waits for it.
  void RunOnThread(std::function<void(StartedBoard*)> check) {
    base::WaitableEvent done(false, false);
    task_runner()->PostTask(FROM_HERE, base::Bind(
                                           [](StartedBoard* board, std::function<void(StartedBoard*)>* check,
                                              base::WaitableEvent* done) {
                                             (*check)(board);
                                             done->Signal();
                                           },
                                           this, &check, &done));
    done.Wait();
  }

 protected:
  void Init() override { InitForTesting(800, 1.0f, clock_); }

 private:
  GiftEffectClock* const clock_;
};

// The draw thread hands over drawn items faster than a busy scroll thread
// takes them in: no more of them may stay alive than the queue keeps.
TEST_F(ScrollBoardTest, ABusyThreadHoldsNoMoreDrawnItemsThanTheQueueKeeps) {
  StartedBoard started(&clock_);
  ASSERT_TRUE(started.Start());
  base::WaitableEvent busy(false, false), release(false, false);
  started.task_runner()->PostTask(FROM_HERE, base::Bind(
                                                 [](base::WaitableEvent* busy, base::WaitableEvent* release) {
                                                   busy->Signal();
                                                   release->Wait();
                                                 },
                                                 &busy, &release));
  busy.Wait();
  constexpr size_t kAdded = 2000;
  std::vector<scoped_refptr<DanmakuStamp>> added;
  for (size_t i = 0; i < kAdded; ++i) {
    added.push_back(Item(10));
    started.AddDanmaku(added.back(), 300);
  }
  size_t held = 0;
  for (const auto& item : added)
    held += item->HasOneRef() ? 0 : 1;
  EXPECT_LE(held, DanmakuScrollThread::kMaxPendingItems);
  EXPECT_TRUE(added.front()->HasOneRef()) << "the oldest went first";
  EXPECT_FALSE(added.back()->HasOneRef());

  release.Signal();
  started.RunOnThread([&](StartedBoard* board) {
    EXPECT_EQ(DanmakuScrollThread::kMaxPendingItems, board->joined_count() + board->pending().size());
    EXPECT_EQ(kAdded - DanmakuScrollThread::kMaxPendingItems, board->dropped_pending_count());
    const DanmakuStamp* newest = board->pending().empty() ? board->board().back().get() : board->pending().back().get();
    EXPECT_EQ(added.back().get(), newest);
  });
}

// A burst puts far more items on the board than the pane shows for a
// while: only those near the pane keep pixels, and the others get theirs
// as they scroll in.
TEST_F(ScrollBoardTest, ItemsFarBelowThePaneHoldNoPixelsUntilTheyScrollNear) {
  constexpr int kPane = 300, kWorkArea = 800, kItem = 40;
  board_.RefreshDanmakuBoardRaw(kPane);
  std::vector<scoped_refptr<DanmakuStamp>> added;
  for (int i = 0; i < 200; ++i) {
    added.push_back(Item(kItem));
    // The draw thread leaves some undrawn while the board lags behind.
    if (i % 2)
      added.back()->DeferRender(255, 0, false);
    board_.AddDanmakuRaw(added.back(), kPane);
  }
  auto with_pixels = [&] {
    size_t count = 0;
    for (const auto& item : board_.board())
      count += item->bitmap() ? 1 : 0;
    return count;
  };
  board_.ScrollTick();
  ASSERT_EQ(200u, board_.board().size());
  EXPECT_LE(with_pixels(), static_cast<size_t>((kPane + kWorkArea) / kItem + 1));
  EXPECT_TRUE(board_.backlogged());

  auto expect_view_drawn = [&] {
    for (const auto& item : board_.board()) {
      if (item->y() + item->height() >= 0 && item->y() <= kPane)
        EXPECT_TRUE(item->bitmap()) << "an item in view at " << item->y() << " is drawn";
    }
  };
  expect_view_drawn();
  while (board_.timer_running() && !HasFailure()) {
    board_.ScrollTick();
    expect_view_drawn();
  }
  EXPECT_FALSE(board_.backlogged());
  EXPECT_TRUE(added.back()->bitmap());
}

TEST_F(ScrollBoardTest, TheBoardHoldsAtMost5000Items) {
  board_.RefreshDanmakuBoardRaw(300);
  scoped_refptr<DanmakuStamp> first = Item(1);
  board_.AddDanmakuRaw(first, 300);
  board_.ScrollTick();
  for (int batch = 0; batch < 10; ++batch) {
    for (int i = 0; i < 500; ++i)
      board_.AddDanmakuRaw(Item(0), 300);
    board_.ScrollTick();
  }
  EXPECT_EQ(DanmakuScrollThread::kMaxBoardItems, board_.board().size());
  EXPECT_NE(first.get(), board_.board().front().get());
}

TEST_F(ScrollBoardTest, FramesPerSecondSetTheTickInterval) {
  struct Case {
    int fps, interval;
  } cases[] = {{30, 33}, {40, 25}, {25, 40}, {35, 28}, {60, 16}};
  for (const Case& c : cases) {
    board_.SetScrollingFpsRaw(c.fps);
    EXPECT_EQ(c.interval, board_.interval_ms()) << c.fps;
  }
  board_.AddDanmakuRaw(Item(10), 300);
  ASSERT_TRUE(board_.timer_running());
  board_.SetScrollingFpsRaw(60);  // the same rate: the timer is not restarted
  EXPECT_TRUE(board_.timer_running());
  board_.SetScrollingFpsRaw(0);
  EXPECT_EQ(16, board_.interval_ms());
}

TEST_F(ScrollBoardTest, ARedrawRestacksBelowTheOldest) {
  board_.RefreshDanmakuBoardRaw(2000);
  for (int i = 0; i < 4; ++i)
    board_.AddDanmakuRaw(Item(40, 1), 2000);
  RunTicks();
  const int oldest_y = board_.board().front()->y();
  OverlayRenderSettings settings;
  settings.font_size = 20;
  board_.RedrawAll(settings, false);
  const auto& items = board_.board();
  EXPECT_EQ(oldest_y, items.front()->y());
  for (size_t i = 1; i < items.size(); ++i)
    EXPECT_EQ(items[i - 1]->y() + items[i - 1]->height(), items[i]->y());
  EXPECT_NE(40, items.front()->height());  // laid out again at the new size
}

TEST_F(ScrollBoardTest, GiftItemsFeedTheGiftEffects) {
  DanmakuStampData gift;
  gift.type = 2;
  gift.uid = 6000000000LL;
  gift.gift_id = 4;
  gift.count = 2;
  gift.value = 300;
  gift.super_gift_count = 7;
  board_.AddGiftEffectRaw(gift, 360);
  ASSERT_NE(nullptr, board_.gift_effects());
  ASSERT_EQ(1u, board_.gift_effects()->strips().size());
  const GiftComboInfo& info = board_.gift_effects()->strips()[0]->info();
  EXPECT_EQ(6000000000LL, info.uid);
  EXPECT_EQ(7, info.count);
  EXPECT_EQ(150, info.unit_price);
  DanmakuStampData comment;
  comment.type = 0;
  board_.AddGiftEffectRaw(comment, 360);
  EXPECT_EQ(1u, board_.gift_effects()->strips().size());
  board_.RemoveAllGiftEffectsRaw();
  clock_.AdvanceMs(600);
  EXPECT_TRUE(board_.gift_effects()->strips().empty());
}

// The preview's samples leave the board, the draw thread's included; the
// room's own items close up and keep to the top; a board of samples
// alone goes blank rather than keeping the last picture.
TEST_F(ScrollBoardTest, SamplesLeaveAndTheOthersCloseUp) {
  board_.RefreshDanmakuBoardRaw(400);
  auto sample = [this](int height) { return Item(height, 1, true); };
  scoped_refptr<DanmakuStamp> first = Item(50, 1), second = Item(60, 1);
  board_.AddDanmakuRaw(sample(40), 400);
  board_.AddDanmakuRaw(first, 400);
  board_.AddDanmakuRaw(sample(40), 400);
  board_.AddDanmakuRaw(second, 400);
  RunTicks();
  board_.AddDanmakuRaw(sample(40), 400);  // still waiting to join
  board_.RemoveSamplesRaw();
  RunTicks();
  ASSERT_EQ(2u, board_.board().size());
  EXPECT_TRUE(board_.pending().empty());
  EXPECT_EQ(first.get(), board_.board()[0].get());
  EXPECT_EQ(0, first->y());
  EXPECT_EQ(50, second->y());
  EXPECT_EQ(2u, board_.drawn_for_testing().size());

  DanmakuScrollThread only_samples(0, &fetcher_, [this](int, SurfaceRef bitmap, bool) { frames_.push_back(bitmap); });
  only_samples.InitForTesting(800, 1.0f, &clock_);
  only_samples.RefreshDanmakuBoardRaw(400);
  only_samples.AddDanmakuRaw(sample(40), 400);
  only_samples.ScrollTick();
  frames_.clear();
  only_samples.RemoveSamplesRaw();
  EXPECT_TRUE(only_samples.board().empty());
  ASSERT_EQ(1u, frames_.size());
  ASSERT_TRUE(frames_[0]);
  cairo_surface_flush(frames_[0].get());
  const unsigned char* pixels = cairo_image_surface_get_data(frames_[0].get());
  const int stride = cairo_image_surface_get_stride(frames_[0].get());
  bool blank = true;
  for (int y = 0; y < 40 && blank; ++y)
    for (int x = 0; x < 200 * 4 && blank; ++x)
      blank = pixels[y * stride + x] == 0;
  EXPECT_TRUE(blank);
}

// A 120 px gift pane with entries of 74 px holds one whole: the one above
// it would show cut in half and is left out; an entry taller than the
// pane still shows.
TEST_F(ScrollBoardTest, TheGiftPaneShowsWholeEntriesOnly) {
  DanmakuScrollThread gifts(1, &fetcher_, [](int, SurfaceRef, bool) {});
  gifts.InitForTesting(800, 1.0f, &clock_);
  gifts.RefreshDanmakuBoardRaw(120);
  scoped_refptr<DanmakuStamp> older = Item(74, 1), newer = Item(74, 1);
  gifts.AddDanmakuRaw(older, 120);
  gifts.AddDanmakuRaw(newer, 120);
  while (gifts.timer_running())
    gifts.ScrollTick();
  EXPECT_EQ(120, newer->y() + newer->height());
  EXPECT_EQ(std::vector<const DanmakuStamp*>{newer.get()}, gifts.drawn_for_testing());

  scoped_refptr<DanmakuStamp> tall = Item(150, 1);
  gifts.AddDanmakuRaw(tall, 120);
  while (gifts.timer_running())
    gifts.ScrollTick();
  EXPECT_EQ(std::vector<const DanmakuStamp*>{tall.get()}, gifts.drawn_for_testing());
}

// The strips cover the top of the comment pane (slot 0 is 54..98 px): while
// one shows, no item is drawn under it and short content starts below it;
// once it has gone the items rise back to the top.
TEST_F(ScrollBoardTest, ItemsKeepClearOfTheGiftEffects) {
  board_.RefreshDanmakuBoardRaw(400);
  for (int i = 0; i < 3; ++i)
    board_.AddDanmakuRaw(Item(50, 1), 400);
  RunTicks();
  ASSERT_EQ(0, board_.board().front()->y());

  DanmakuStampData gift;
  gift.type = 2;
  gift.gift_id = 4;
  gift.super_gift_count = 1;
  board_.AddGiftEffectRaw(gift, 200);
  clock_.AdvanceMs(100);
  RunTicks();
  EXPECT_EQ(98, board_.effects_band());
  EXPECT_EQ(98, board_.board().front()->y());
  EXPECT_EQ(3u, board_.drawn_for_testing().size());

  // Content taller than what is left: the newest keeps to the bottom and
  // the items that would lie under the strip are left out whole.
  for (int i = 0; i < 5; ++i)
    board_.AddDanmakuRaw(Item(50, 1), 400);
  RunTicks();
  EXPECT_EQ(400, board_.board().back()->y() + board_.board().back()->height());
  ASSERT_FALSE(board_.drawn_for_testing().empty());
  for (const DanmakuStamp* item : board_.drawn_for_testing())
    EXPECT_GE(item->y(), 98);

  board_.RemoveAllGiftEffectsRaw();
  clock_.AdvanceMs(1000);
  RunTicks();
  EXPECT_EQ(0, board_.effects_band());
  EXPECT_EQ(8u, board_.drawn_for_testing().size());
}

}  // namespace
