// The thread that keeps one overlay pane's items on a vertical board:
// new items join at the bottom, the board scrolls up in eased steps until
// the newest item is in view, items far above the top are dropped, and
// after every step the visible items (and, in the comment pane, the gift
// effects) are composed into one bitmap for the pane's view.
//
// Other threads reach it only through the posting operations; the pause
// flag and the inbox of new items are the values shared directly. Board,
// queue, timer and effects live on the thread.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

#include "base/memory/ref_counted.h"
#include "base/synchronization/lock.h"
#include "base/threading/thread.h"
#include "base/timer/timer.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp_data.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/sculptor.h"

class DmkqinaGiftEffect;
class GiftEffectClock;
class ImageFetcher;

class DanmakuScrollThread : public base::Thread {
 public:
  static constexpr size_t kMaxBoardItems = 5000;
  static constexpr size_t kMaxPendingItems = 500;
  static constexpr int kDefaultIntervalMs = 40;

  // Where a composed frame goes: (view id, bitmap or null, hardware), on
  // this thread; the owner posts it on to the UI thread.
  using FrameSink = std::function<void(int, SurfaceRef, bool)>;

  DanmakuScrollThread(int view_id, ImageFetcher* fetcher, FrameSink sink);
  ~DanmakuScrollThread() override;

  // From the draw thread: the item waits in the inbox, which keeps the
  // newest kMaxPendingItems like the queue does, until the thread takes
  // them in. A burst on a busy machine would otherwise keep every drawn
  // item alive in posted tasks, however many the queue then drops.
  void AddDanmaku(scoped_refptr<DanmakuStamp> item, int board_height);

  // Posted to the thread.
  void AddGiftEffect(const DanmakuStampData& data, int width);
  void RemoveAllGiftEffects();
  void NotifyGiftEffectDeviceLost();
  void RefreshDanmakuBoard(int board_height);
  void RedrawAllDanmaku(const OverlayRenderSettings& settings, bool force);
  void SetScrollingFps(int fps);
  void RemoveSamples();

  // Before the start: the work area's height in pixels (items far above
  // the pane are dropped beyond it).
  void set_work_area_height(int height) { work_area_height_ = height; }

  // Whether the newest item lies more than a work area below the pane, so
  // that an item drawn now would wait long before it shows; read from the
  // draw thread, which then leaves the drawing to this thread.
  bool backlogged() const { return backlogged_.load(); }

  // Set from the UI thread.
  void SetSuspended(bool suspended) { suspended_.exchange(suspended); }
  bool suspended() const { return suspended_.load(); }

  // The board's work, run on the calling thread: tests drive these
  // directly, without starting the thread.
  void InitForTesting(int work_area_height, float scale, GiftEffectClock* clock);
  void AddDanmakuRaw(scoped_refptr<DanmakuStamp> item, int board_height);
  void SetScrollingFpsRaw(int fps);
  void RefreshDanmakuBoardRaw(int board_height);
  void RedrawAll(const OverlayRenderSettings& settings, bool force);
  void AddGiftEffectRaw(const DanmakuStampData& data, int width);
  void RemoveAllGiftEffectsRaw();
  void RemoveSamplesRaw();
  void ScrollTick();
  bool timer_running() const { return timer_ && timer_->IsRunning(); }
  int interval_ms() const { return interval_ms_; }
  const std::deque<scoped_refptr<DanmakuStamp>>& board() const { return board_; }
  const std::deque<scoped_refptr<DanmakuStamp>>& pending() const { return pending_; }
  DmkqinaGiftEffect* gift_effects() const { return gift_effects_.get(); }
  // When the running tick began (on this thread; for frame timing).
  base::TimeTicks tick_started() const { return tick_started_; }
  // Items that joined the board and items dropped from the full queue.
  size_t joined_count() const { return joined_; }
  size_t dropped_pending_count() const { return dropped_pending_; }
  // Steps the tick would take, for tests (filled by ScrollTick).
  const std::vector<int>& steps_for_testing() const { return steps_; }
  // The items the last frame drew, and the top band kept for the effects.
  const std::vector<const DanmakuStamp*>& drawn_for_testing() const { return drawn_; }
  int effects_band() const { return effects_band_; }

 protected:
  // base::Thread:
  void Init() override;
  void CleanUp() override;

 private:
  void Post(const base::Closure& task);
  void TakeInbox();
  void StartTimer();
  bool ScrollBy(int step);
  void Render(bool effects_only);
  // Draws the visible items and the effects on a new frame for the pane.
  void Compose(int width, bool hardware);
  int EffectsBand() const;
  void OnGiftEffectsRepaint();

  const int view_id_;
  ImageFetcher* const fetcher_;
  FrameSink sink_;
  GiftEffectClock* clock_ = nullptr;
  std::deque<scoped_refptr<DanmakuStamp>> board_;
  std::deque<scoped_refptr<DanmakuStamp>> pending_;
  std::unique_ptr<DmkqinaGiftEffect> gift_effects_;
  FlingCurve curve_;
  std::unique_ptr<base::RepeatingTimer> timer_;
  int work_area_height_ = 0;
  int board_height_ = 0;
  int total_height_ = 0;
  bool snap_ = false;
  float scale_ = 1.0f;
  std::atomic<bool> suspended_{false};
  std::atomic<bool> backlogged_{false};
  int interval_ms_ = kDefaultIntervalMs;
  OverlayRenderSettings settings_;
  std::vector<int> steps_;
  std::vector<const DanmakuStamp*> drawn_;
  int effects_band_ = 0;
  base::TimeTicks tick_started_;
  size_t joined_ = 0;
  size_t dropped_pending_ = 0;

  base::Lock inbox_lock_;
  // Guarded by inbox_lock_.
  std::deque<scoped_refptr<DanmakuStamp>> inbox_;
  int inbox_board_height_ = 0;
  size_t dropped_inbox_ = 0;
  bool inbox_posted_ = false;
};
