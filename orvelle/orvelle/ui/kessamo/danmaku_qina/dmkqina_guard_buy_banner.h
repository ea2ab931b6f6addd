// The banner across the top of the comment pane when someone buys a guard
// rank: it slides down, stays for a time that grows with the rank, slides
// back up, then is dead. Lives on the scroll thread of the comment pane.
#pragma once

#include <memory>
#include <string>

#include "base/callback.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_gift_info.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/gift_effect_clock.h"
#include "ui/gfx/animation/animation_delegate.h"
#include "ui/gfx/animation/slide_animation.h"

class ImageFetcher;
class NumberImageStub;
class Sculptor;
class TextLayout;

class DmkqinaGuardBuyBanner : public gfx::AnimationDelegate {
 public:
  static constexpr int kFadeMs = 240;

  DmkqinaGuardBuyBanner(const GuardBuyInfo& info, ImageFetcher* fetcher, GiftEffectClock* clock);
  ~DmkqinaGuardBuyBanner() override;
  DmkqinaGuardBuyBanner(const DmkqinaGuardBuyBanner&) = delete;
  DmkqinaGuardBuyBanner& operator=(const DmkqinaGuardBuyBanner&) = delete;

  // 60 s for guard level 1, 30 s for 2, 10 s otherwise.
  static int DisplaySeconds(int guard_level);

  void set_progress_callback(base::Closure callback) { progress_ = std::move(callback); }
  void set_dead_callback(base::Closure callback) { dead_ = std::move(callback); }

  void Layout(int max_width, bool show_icon);
  void Show();
  void Hide() { fade_.Hide(); }
  void Draw(Sculptor* sculptor, int max_width, bool hardware);
  void ReleaseDeviceResources();
  bool IsDead() const { return dead_flag_; }
  // The banner's height in pixels, from the top of the pane.
  float GetHeight() const;
  bool show_icon() const { return show_icon_; }
  double fade_value() const { return fade_.GetCurrentValue(); }
  const GuardBuyInfo& info() const { return info_; }

  // gfx::AnimationDelegate:
  void AnimationEnded(const gfx::Animation* animation) override;
  void AnimationProgressed(const gfx::Animation* animation) override;

 private:
  GuardBuyInfo info_;
  ImageFetcher* fetcher_;
  GiftEffectClock* clock_;
  std::unique_ptr<TextLayout> layout_;
  std::unique_ptr<NumberImageStub> count_;
  bool icon_fetched_ = false;
  std::string icon_bytes_;
  int title_start_ = 0;
  bool show_icon_ = true;
  bool dead_flag_ = false;
  scoped_refptr<Paint> gradient_;
  bool gradient_hardware_ = false;
  gfx::SlideAnimation fade_;
  std::unique_ptr<GiftEffectClock::Timer> timer_;
  base::Closure progress_;
  base::Closure dead_;
};
