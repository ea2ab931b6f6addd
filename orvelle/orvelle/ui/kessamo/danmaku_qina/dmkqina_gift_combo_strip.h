// One combo strip of the gift effects: who sends which gift, with the
// gift's icon and a running count, in one of three slots below the top.
// It slides in from the left, shows for its display time (restarted by
// every count update), slides out, then is dead. Lives on the scroll
// thread of the comment pane.
#pragma once

#include <memory>
#include <string>

#include "base/callback.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_gift_info.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/gift_effect_clock.h"
#include "ui/gfx/animation/animation_delegate.h"
#include "ui/gfx/animation/slide_animation.h"

class ImageFetcher;
class ImageStub;
class NumberImageStub;
class Sculptor;
class TextLayout;

class DmkqinaGiftComboStrip : public gfx::AnimationDelegate {
 public:
  static constexpr int kAnimationMs = 480;

  DmkqinaGiftComboStrip(const GiftComboInfo& info, ImageFetcher* fetcher, GiftEffectClock* clock);
  ~DmkqinaGiftComboStrip() override;
  DmkqinaGiftComboStrip(const DmkqinaGiftComboStrip&) = delete;
  DmkqinaGiftComboStrip& operator=(const DmkqinaGiftComboStrip&) = delete;

  void set_progress_callback(base::Closure callback) { progress_ = std::move(callback); }
  void set_dead_callback(base::Closure callback) { dead_ = std::move(callback); }
  void set_slot_closed_callback(base::Callback<void(int, bool)> callback) { slot_closed_ = std::move(callback); }

  void Layout(int max_width, int slot, bool show_icon);
  void Show();
  void UpdateNumber(int count);
  void MoveToSlot(int slot);
  // The display time ran out (or the effects are being removed).
  void OnDisplayTimeout();
  void Draw(Sculptor* sculptor, int max_width, bool hardware);
  void ReleaseDeviceResources();

  bool IsDead() const { return dead_flag_; }
  bool IsReplacing() const { return replacing_; }
  void set_replacing(bool replacing) { replacing_ = replacing; }
  // Fading out (not showing, still visible).
  bool IsFadingOut() const { return fade_.IsClosing(); }
  bool IsShowing() const { return fade_.IsShowing(); }
  // Fades out without reporting the slot closed (replaced by a better gift).
  void Hide() { fade_.Hide(); }
  int current_slot() const { return current_slot_; }
  int target_slot() const { return target_slot_; }
  bool show_icon() const { return show_icon_; }
  float base_y() const { return base_y_; }
  // The lowest pixel row the strip covers now or on its way to its slot.
  float GetBottom() const;
  double fade_value() const { return fade_.GetCurrentValue(); }
  GiftComboInfo& info() { return info_; }
  int max_width() const { return max_width_; }

  // gfx::AnimationDelegate:
  void AnimationEnded(const gfx::Animation* animation) override;
  void AnimationProgressed(const gfx::Animation* animation) override;

 private:
  float SlotY(int slot) const;
  void PlaceStubs();

  GiftComboInfo info_;
  ImageFetcher* fetcher_;
  GiftEffectClock* clock_;
  std::unique_ptr<TextLayout> line1_;
  std::unique_ptr<TextLayout> line2_;
  std::unique_ptr<ImageStub> icon_;
  std::unique_ptr<NumberImageStub> count_;
  bool icon_fetched_ = false;
  std::string icon_bytes_;
  int current_slot_ = 0;
  int target_slot_ = 0;
  float base_y_ = 0;
  float move_delta_ = 0;
  int max_width_ = 0;
  bool show_icon_ = true;
  bool dead_flag_ = false;
  bool replacing_ = false;
  scoped_refptr<Paint> gradient_;
  bool gradient_hardware_ = false;
  gfx::SlideAnimation move_;
  gfx::SlideAnimation fade_;
  std::unique_ptr<GiftEffectClock::Timer> timer_;
  base::Closure progress_;
  base::Closure dead_;
  base::Callback<void(int, bool)> slot_closed_;
};
