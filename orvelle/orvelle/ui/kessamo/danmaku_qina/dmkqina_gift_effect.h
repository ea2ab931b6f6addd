// The comment pane's gift effects: up to three combo strips, one per sender
// and gift, and one guard purchase banner. Decides which gift gets a
// strip, which waits and which replaces a cheaper one, follows running
// combos and draws everything over the pane's items. Lives on the scroll
// thread of the comment pane; every call, callback and timer runs there.
#pragma once

#include <deque>
#include <list>
#include <memory>
#include <vector>

#include "base/callback.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp_data.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_gift_info.h"

class DmkqinaGiftComboStrip;
class DmkqinaGuardBuyBanner;
class GiftEffectClock;
class ImageFetcher;
class Sculptor;

class DmkqinaGiftEffect {
 public:
  static constexpr size_t kMaxStrips = 3;

  // `width` in pixels; `fetcher` and `clock` outlive the effects.
  DmkqinaGiftEffect(int width, ImageFetcher* fetcher, GiftEffectClock* clock);
  ~DmkqinaGiftEffect();
  DmkqinaGiftEffect(const DmkqinaGiftEffect&) = delete;
  DmkqinaGiftEffect& operator=(const DmkqinaGiftEffect&) = delete;

  void set_repaint_callback(base::Closure callback) { repaint_ = std::move(callback); }

  void AddGiftCombo(GiftComboInfo info);
  void AddGuardBuy(const GuardBuyInfo& info);
  void SetRenderSettings(const OverlayRenderSettings& settings);
  void Draw(Sculptor* sculptor);
  bool IsHardware() const { return settings_.hardware; }
  // The height in pixels of the band at the top that the live effects
  // cover (0 when none shows); the pane keeps its items out of it.
  int GetOccupiedHeight() const;
  void RemoveAll();
  void OnDeviceLost();

  int width() const { return width_; }
  const std::vector<std::shared_ptr<DmkqinaGiftComboStrip>>& strips() const { return strips_; }
  const std::list<GiftComboInfo>& pending() const { return pending_; }
  const std::deque<GiftComboInfo>& priority_queue() const { return priority_; }
  const std::deque<GuardBuyInfo>& guard_queue() const { return guard_queue_; }
  DmkqinaGuardBuyBanner* banner() const { return banner_.get(); }

 private:
  // Gift type, colours and display time from the gift's configuration.
  void ApplyGiftType(GiftComboInfo* info);
  void QueueOrReplace(GiftComboInfo info);
  void CreateStrip(const GiftComboInfo& info, int slot, bool shift);
  void CreateBanner(const GuardBuyInfo& info);
  void OnStripClosed(int slot, bool shift);
  void OnStripDead();
  void OnBannerDead();
  void Repaint();
  // Frees the strips and banners that ended in their own callbacks.
  void DropDead();

  const int width_;
  ImageFetcher* const fetcher_;
  GiftEffectClock* const clock_;
  base::Closure repaint_;
  std::vector<std::shared_ptr<DmkqinaGiftComboStrip>> strips_;
  OverlayRenderSettings settings_;
  std::list<GiftComboInfo> pending_;
  std::deque<GiftComboInfo> priority_;
  std::shared_ptr<DmkqinaGuardBuyBanner> banner_;
  std::deque<GuardBuyInfo> guard_queue_;
  std::vector<std::shared_ptr<DmkqinaGiftComboStrip>> dead_strips_;
  std::vector<std::shared_ptr<DmkqinaGuardBuyBanner>> dead_banners_;
};
