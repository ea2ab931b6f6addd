/*
 * Turns drawn items into finished frames along one path: inbox_, then pending_, then board_ at the
 * next tick, which scrolls and hands a composed bitmap to the sink. The Raw methods, RedrawAll and
 * ScrollTick use the board, timer and effects without a lock, so they must all run on one thread.
 * New items, removed samples or a changed effects band start the timer, and the first tick that
 * moves nothing stops it. total_height_ must stay the sum of the heights on board_, pending items
 * excluded, because a tick picks its alignment by it.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_scroll_thread.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/bind.h"
#include "base/location.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/d2d_manager.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_gift_effect.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/gift_effect_clock.h"
#include "ui/gfx/display.h"
#include "ui/gfx/screen.h"

DanmakuScrollThread::DanmakuScrollThread(int view_id, ImageFetcher* fetcher, FrameSink sink)
    : base::Thread("Danmaku_Scroll_Thread"), view_id_(view_id), fetcher_(fetcher), sink_(std::move(sink)) {}

// Stop has to come here, not in the base class: it joins the thread while the members that CleanUp
// and running tasks use still exist.
DanmakuScrollThread::~DanmakuScrollThread() {
  Stop();
}

void DanmakuScrollThread::Init() {
  // The work area was read on the UI thread before the start (see the view).
  InitForTesting(work_area_height_, D2DManager::GetInstance()->GetDpiY() / 96.0f, GiftEffectClock::Real());
}

// Also the real start's setup, by way of Init. It must precede any board work, since it creates
// the timer; a board height of 0 makes ticks do nothing until a pane height arrives.
void DanmakuScrollThread::InitForTesting(int work_area_height, float scale, GiftEffectClock* clock) {
  timer_ = std::make_unique<base::RepeatingTimer>();
  work_area_height_ = work_area_height;
  board_height_ = 0;
  scale_ = scale;
  clock_ = clock;
}

// Runs on the thread itself once its loop has ended, so the timer and effects are destroyed where
// they were used. The inbox still needs its lock, as other threads can reach it.
void DanmakuScrollThread::CleanUp() {
  timer_.reset();
  {
    base::AutoLock hold(inbox_lock_);
    inbox_.clear();
  }
  pending_.clear();
  board_.clear();
  gift_effects_.reset();
}

// Tasks run only while the thread's loop runs, and the loop ends (dropping
// what is left) before this object goes, so they may hold it unretained.
void DanmakuScrollThread::Post(const base::Closure& task) {
  if (task_runner())
    task_runner()->PostTask(FROM_HERE, task);
}

void DanmakuScrollThread::AddDanmaku(scoped_refptr<DanmakuStamp> item, int board_height) {
  // Declared outside the lock's scope, so that if this is the item's last reference, the item is
  // destroyed only after the lock is released.
  scoped_refptr<DanmakuStamp> dropped;
  {
    base::AutoLock hold(inbox_lock_);
    if (inbox_.size() >= kMaxPendingItems) {
      dropped = std::move(inbox_.front());
      inbox_.pop_front();
      ++dropped_inbox_;
    }
    inbox_.push_back(std::move(item));
    inbox_board_height_ = board_height;
    // One task takes the whole inbox, so nothing more is posted while one is outstanding: 2000
    // items added to a busy thread leave 500 waiting, 1500 counted as dropped and a single task.
    if (inbox_posted_)
      return;
    inbox_posted_ = true;
  }
  Post(base::Bind(&DanmakuScrollThread::TakeInbox, base::Unretained(this)));
}

void DanmakuScrollThread::TakeInbox() {
  std::deque<scoped_refptr<DanmakuStamp>> items;
  int board_height = 0;
  {
    base::AutoLock hold(inbox_lock_);
    items.swap(inbox_);
    board_height = inbox_board_height_;
    dropped_pending_ += std::exchange(dropped_inbox_, 0);
    // Cleared under the same lock as the swap, so an item added right afterwards posts a new task
    // instead of being left behind.
    inbox_posted_ = false;
  }
  for (auto& item : items)
    AddDanmakuRaw(std::move(item), board_height);
}

void DanmakuScrollThread::AddGiftEffect(const DanmakuStampData& data, int width) {
  Post(base::Bind(&DanmakuScrollThread::AddGiftEffectRaw, base::Unretained(this), data, width));
}

void DanmakuScrollThread::RemoveAllGiftEffects() {
  if (IsRunning())
    Post(base::Bind(&DanmakuScrollThread::RemoveAllGiftEffectsRaw, base::Unretained(this)));
}

void DanmakuScrollThread::NotifyGiftEffectDeviceLost() {
  Post(base::Bind(
      [](DanmakuScrollThread* thread) {
        if (thread->gift_effects_)
          thread->gift_effects_->OnDeviceLost();
      },
      base::Unretained(this)));
}

void DanmakuScrollThread::RefreshDanmakuBoard(int board_height) {
  Post(base::Bind(&DanmakuScrollThread::RefreshDanmakuBoardRaw, base::Unretained(this), board_height));
}

void DanmakuScrollThread::RedrawAllDanmaku(const OverlayRenderSettings& settings, bool force) {
  Post(base::Bind(&DanmakuScrollThread::RedrawAll, base::Unretained(this), settings, force));
}

void DanmakuScrollThread::SetScrollingFps(int fps) {
  Post(base::Bind(&DanmakuScrollThread::SetScrollingFpsRaw, base::Unretained(this), fps));
}

void DanmakuScrollThread::RemoveSamples() {
  Post(base::Bind(&DanmakuScrollThread::RemoveSamplesRaw, base::Unretained(this)));
}

void DanmakuScrollThread::StartTimer() {
  timer_->Start(FROM_HERE, base::TimeDelta::FromMilliseconds(interval_ms_),
                base::Bind(&DanmakuScrollThread::ScrollTick, base::Unretained(this)));
}

void DanmakuScrollThread::AddDanmakuRaw(scoped_refptr<DanmakuStamp> item, int board_height) {
  if (!timer_->IsRunning())
    StartTimer();
  if (board_height_ <= 0)
    board_height_ = board_height;
  if (pending_.size() >= kMaxPendingItems) {
    pending_.pop_front();
    ++dropped_pending_;
  }
  pending_.push_back(std::move(item));
}

void DanmakuScrollThread::SetScrollingFpsRaw(int fps) {
  if (fps <= 0)
    return;
  const int interval = 1000 / fps;
  if (interval == interval_ms_)
    return;
  interval_ms_ = interval;
  if (timer_->IsRunning()) {
    timer_->Stop();
    StartTimer();
  }
}

void DanmakuScrollThread::RefreshDanmakuBoardRaw(int board_height) {
  board_height_ = board_height;
  // A running timer picks the new height up at its next tick. A stopped one has left snap_ set, so
  // this single tick covers the whole distance at once.
  if (!timer_->IsRunning())
    ScrollTick();
}

void DanmakuScrollThread::ScrollTick() {
  // The timer keeps running, so a paused board resumes by itself at the first tick after the
  // pause; until then new items gather in pending_, up to its cap.
  if (suspended_.load() || board_height_ <= 0)
    return;
  tick_started_ = base::TimeTicks::Now();
  int next_y = board_.empty() ? 0 : board_.back()->y() + board_.back()->height();
  if (!pending_.empty()) {
    for (auto& item : pending_) {
      total_height_ += item->height();
      item->set_y(next_y);
      next_y += item->height();
      // Far below the pane the item only waits: its pixels come when it
      // scrolls near (see Render).
      if (item->y() > board_height_ + work_area_height_)
        item->DeferRender();
      if (board_.size() >= kMaxBoardItems) {
        total_height_ -= board_.front()->height();
        board_.pop_front();
      }
      board_.push_back(item);
      ++joined_;
    }
    pending_.clear();
    snap_ = false;
  }
  bool moved = false;
  effects_band_ = EffectsBand();
  if (!board_.empty()) {
    const DanmakuStamp& newest = *board_.back();
    const int bottom = newest.y() + newest.height();
    int d = 0;
    // Tall content is aligned to the pane's bottom: 400 px of items from y 0 in a 300 px pane give
    // d = 100, a move up. Short content is aligned to the top: three 50 px items from y 0 with a
    // 98 px band give 150 - 150 - 98 = -98, a move down. Both formulas agree where the content
    // fits exactly.
    if (total_height_ > board_height_ - effects_band_) {
      d = bottom - board_height_;
      // A negative distance here means a gap below the newest item, as after the pane grew; it is
      // closed in one step.
      if (d < 0)
        snap_ = true;
    } else {
      // Short content starts below the effects' band.
      d = bottom - total_height_ - effects_band_;
    }
    int step = d;
    if (!snap_) {
      const int c = curve_.Step(interval_ms_, d, scale_);
      // Near the end the curve's step is cut to what is left, so the board does not overshoot.
      step = std::abs(c) > std::abs(d) ? d : c;
    }
    moved = ScrollBy(step);
    if (moved)
      steps_.push_back(step);
  }
  if (board_.empty() || !moved) {
    snap_ = true;
    timer_->Stop();
  }
  backlogged_.store(!board_.empty() &&
                    board_.back()->y() + board_.back()->height() > board_height_ + work_area_height_);
  Render(false);
}

bool DanmakuScrollThread::ScrollBy(int step) {
  if (step == 0)
    return false;
  // Newest first, as items are stacked in order: once one lies beyond the limit, the older ones do
  // too and need no move. it.base() is the next newer item, so the erase stops short of it. With
  // an 800 px work area, a 50 px item goes once its y is below -850.
  for (auto it = board_.rbegin(); it != board_.rend(); ++it) {
    DanmakuStamp& item = **it;
    item.ScrollBy(step);
    if (item.y() + item.height() < -work_area_height_) {
      // This one and every older one are far out of sight.
      auto first_kept = it.base();
      for (auto drop = board_.begin(); drop != first_kept; ++drop)
        total_height_ -= (*drop)->height();
      board_.erase(board_.begin(), first_kept);
      break;
    }
  }
  return true;
}

void DanmakuScrollThread::Render(bool effects_only) {
  if (effects_only ? !gift_effects_ : board_.empty())
    return;
  int width = 0;
  bool hardware = false;
  if (!board_.empty()) {
    width = board_.front()->width();
    hardware = board_.front()->hardware();
  } else if (gift_effects_) {
    width = gift_effects_->width();
    hardware = gift_effects_->IsHardware();
  } else {
    return;
  }
  Compose(width, hardware);
}

void DanmakuScrollThread::Compose(int width, bool hardware) {
  if (width < 1 || board_height_ < 1)
    return;
  Sculptor canvas(width, std::max(work_area_height_, board_height_), false, hardware);
  if (canvas.IsInvalid()) {
    // A null bitmap reports a failed frame; the view then keeps the picture it has.
    sink_(view_id_, SurfaceRef(), hardware);
    return;
  }
  canvas.BeginDraw();
  const int band = EffectsBand();
  drawn_.clear();
  for (auto it = board_.rbegin(); it != board_.rend(); ++it) {
    DanmakuStamp& item = **it;
    // Whole items only: one reaching above the pane's top or into the
    // effects' band is left out rather than drawn cut or beneath the
    // strips. The newest shows even when it is taller than the pane.
    const bool newest = it == board_.rbegin();
    if (item.y() + item.height() >= 0 && item.y() <= board_height_ && (newest || item.y() >= band)) {
      item.RenderIfDeferred();
      item.Draw(&canvas);
      drawn_.push_back(&item);
    }
  }
  if (view_id_ == 0 && gift_effects_)
    gift_effects_->Draw(&canvas);
  if (canvas.EndDraw())
    sink_(view_id_, canvas.GetBitmap(), hardware);
  else
    sink_(view_id_, SurfaceRef(), hardware);
}

void DanmakuScrollThread::RedrawAll(const OverlayRenderSettings& settings, bool force) {
  settings_ = settings;
  if (gift_effects_)
    gift_effects_->SetRenderSettings(settings);
  total_height_ = 0;
  auto redraw = [&](DanmakuStamp* item) {
    if (force)
      item->ReleaseDeviceResources();
    item->SetShowGiftIcon(settings.show_gift_icon);
    item->SetFontSize(settings.font_size);
    if (item->render_deferred())
      item->DeferRender(settings.opacity, settings.theme, settings.hardware);
    else
      item->Render(settings.opacity, settings.theme, settings.hardware);
  };
  // Heights change with the font size, so the total is rebuilt and the items are restacked below
  // the oldest, which keeps its y. Pending items are left out of the total; a tick adds their
  // heights when they join.
  for (size_t i = 0; i < board_.size(); ++i) {
    redraw(board_[i].get());
    if (i > 0)
      board_[i]->set_y(board_[i - 1]->y() + board_[i - 1]->height());
    total_height_ += board_[i]->height();
  }
  for (auto& item : pending_)
    redraw(item.get());
  if (!timer_->IsRunning())
    ScrollTick();
}

void DanmakuScrollThread::AddGiftEffectRaw(const DanmakuStampData& data, int width) {
  if (data.type != 5 && data.type != 2)
    return;
  if (!gift_effects_) {
    gift_effects_ = std::make_unique<DmkqinaGiftEffect>(width, fetcher_, clock_);
    gift_effects_->set_repaint_callback(
        base::Bind(&DanmakuScrollThread::OnGiftEffectsRepaint, base::Unretained(this)));
    // Settings that came before the first effect were only stored, so they are handed on here.
    gift_effects_->SetRenderSettings(settings_);
  }
  if (data.type == 5) {
    gift_effects_->AddGuardBuy({data.user_name, data.action, data.guard_level, data.title, data.count});
    return;
  }
  GiftComboInfo info;
  info.guard_level = data.guard_level;
  info.guard_title = data.title;
  info.user_name = data.user_name;
  info.uid = data.uid;
  info.action = data.action;
  info.gift_name = data.gift_name;
  info.gift_id = data.gift_id;
  info.count = data.super_gift_count;
  // The price of one gift: a value of 300 for a count of 2 gives 150. Without a positive count the
  // given price stands, which also avoids dividing by zero.
  info.unit_price = data.count >= 1 ? data.value / data.count : data.price;
  info.time = data.time;
  gift_effects_->AddGiftCombo(info);
}

int DanmakuScrollThread::EffectsBand() const {
  return view_id_ == 0 && gift_effects_ ? gift_effects_->GetOccupiedHeight() : 0;
}

void DanmakuScrollThread::OnGiftEffectsRepaint() {
  // An effect came or went: the items glide clear of its band, or back.
  if (EffectsBand() != effects_band_ && !timer_->IsRunning()) {
    // A board at rest has snap_ set and would jump; clearing it makes the move eased. While the
    // timer runs, the next tick notices the new band itself.
    snap_ = false;
    StartTimer();
  }
  Render(true);
}

void DanmakuScrollThread::RemoveSamplesRaw() {
  auto is_sample = [](const scoped_refptr<DanmakuStamp>& item) { return item->data().is_sample; };
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), is_sample), pending_.end());
  const size_t before = board_.size();
  if (before == 0)
    return;
  // Read before the erase, which may leave no item to ask.
  const int top = board_.front()->y();
  const int width = board_.front()->width();
  const bool hardware = board_.front()->hardware();
  board_.erase(std::remove_if(board_.begin(), board_.end(), is_sample), board_.end());
  if (board_.size() == before)
    return;
  if (board_.empty()) {
    // A clear frame, or the pane would keep showing the samples.
    total_height_ = 0;
    // Render(false) returns at once on an empty board, so the frame is composed directly.
    Compose(width, hardware);
    return;
  }
  // The others close up from where the oldest stood, then glide into place.
  total_height_ = 0;
  int next_y = top;
  for (auto& item : board_) {
    item->set_y(next_y);
    next_y += item->height();
    total_height_ += item->height();
  }
  snap_ = false;
  if (!timer_->IsRunning())
    StartTimer();
  Render(false);
}

void DanmakuScrollThread::RemoveAllGiftEffectsRaw() {
  // The effects object stays; its strips take a moment to leave, and the repaint callback then
  // gives their band back to the items.
  if (gift_effects_)
    gift_effects_->RemoveAll();
}
