/*
 * Lays out, animates and draws one guard purchase banner. Layout builds the text and the month
 * count and must run before Draw, which otherwise draws nothing. Show starts the slide and the
 * display timer, the timer calls Hide, and the end of the slide out marks the banner dead and
 * tells its owner. One fade value from 0 to 1 drives both the opacity and the vertical offset.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_guard_buy_banner.h"

#include "base/bind.h"
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/d2d_manager.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/stubs/image_stub.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/text_layout.h"

namespace {

// Sizes are for 96 DPI and are scaled where used: at 144 DPI the banner is 66 pixels high.
constexpr float kBannerHeight = 44.0f;
constexpr float kCountHeight = 24.0f;
constexpr float kIconRatio = 1.9f;
constexpr int kGuardIconKey = 5;  // + guard level - 1

}  // namespace

DmkqinaGuardBuyBanner::DmkqinaGuardBuyBanner(const GuardBuyInfo& info, ImageFetcher* fetcher,
                                             GiftEffectClock* clock)
    : info_(info), fetcher_(fetcher), clock_(clock), fade_(this), timer_(clock->CreateTimer()) {
  fade_.SetSlideDuration(kFadeMs);
  fade_.SetTweenType(gfx::Tween::EASE_OUT);
  // The clock now holds a pointer to fade_, so the destructor has to unwatch it.
  clock_->Watch(&fade_);
}

DmkqinaGuardBuyBanner::~DmkqinaGuardBuyBanner() {
  clock_->Unwatch(&fade_);
}

// static
int DmkqinaGuardBuyBanner::DisplaySeconds(int guard_level) {
  return guard_level == 1 ? 60 : guard_level == 2 ? 30 : 10;
}

void DmkqinaGuardBuyBanner::Layout(int max_width, bool show_icon) {
  D2DManager* manager = D2DManager::GetInstance();
  const float sx = manager->GetDpiX() / 96.0f, sy = manager->GetDpiY() / 96.0f;
  show_icon_ = show_icon;
  base::string16 text = ElideText(info_.user_name, 10, 14 * sx, true) + u" " + info_.action + u" ";
  title_start_ = static_cast<int>(text.size());
  text += info_.guard_title;
  // Index of the asterisk that the icon replaces, taken before the suffix is appended. With 12
  // characters of text the space lands at 12 and the asterisk at 13.
  const int star = static_cast<int>(text.size()) + 1;
  if (show_icon)
    text += u" * ";
  layout_ = std::make_unique<TextLayout>();
  layout_->SetText(text, max_width);
  layout_->SetFontSize(14 * sx);
  if (show_icon) {
    // The flag, not the bytes, marks the fetch as done, so an empty result is not asked for again
    // on each layout.
    if (!icon_fetched_) {
      icon_fetched_ = true;
      const int level = info_.guard_level;
      // Levels 1, 2 and anything else give keys 5, 6 and 7.
      icon_bytes_ = fetcher_ ? fetcher_->GetBuiltinImageData(kGuardIconKey + (level == 1 ? 0 : level == 2 ? 1 : 2))
                             : std::string();
    }
    if (!icon_bytes_.empty()) {
      if (SurfaceRef icon = manager->LoadImageFromMemory(icon_bytes_))
        layout_->SetImageInlineObject(icon, star, 1, 96.0f, 96.0f, kIconRatio);
    }
  }
  if (!count_) {
    count_ = std::make_unique<NumberImageStub>(fetcher_);
    count_->SetShowSuffix(true);
    count_->SetNumber(info_.count);
  }
  // Set before GetWidth is read below, because the count's width follows its height.
  count_->set_height(kCountHeight * sy);
  const float text_width = static_cast<float>(layout_->GetWidth());
  // Centres text and count as one block: a 200 wide text and a 60 wide count in 360 start at 50,
  // which puts the count at 250. Draw works out the text's x by the same sum, so change both
  // together.
  const float count_x = (max_width - (text_width + count_->GetWidth())) / 2 + text_width;
  // With the icon the count is centred. Without it the count shares the text's bottom edge: a 20
  // high text spans 12 to 32 in 44, so a 24 high count starts at 8.
  const float count_y = show_icon ? (kBannerHeight * sy - count_->height()) / 2
                                  : (layout_->GetHeight() + kBannerHeight * sy) / 2 - count_->height();
  count_->set_position(count_x, count_y);
}

float DmkqinaGuardBuyBanner::GetHeight() const {
  return kBannerHeight * D2DManager::GetInstance()->GetDpiY() / 96.0f;
}

void DmkqinaGuardBuyBanner::Show() {
  fade_.Show();
  timer_->Start(base::TimeDelta::FromSeconds(DisplaySeconds(info_.guard_level)),
                base::Bind(&DmkqinaGuardBuyBanner::Hide, base::Unretained(this)));
}

void DmkqinaGuardBuyBanner::AnimationEnded(const gfx::Animation*) {
  // The slide in ends here too; just the end of the slide out makes the banner dead.
  if (fade_.IsShowing())
    return;
  // Set first so that the callback sees IsDead() as true. The callback must not destroy the
  // banner, whose animation is still on the stack.
  dead_flag_ = true;
  if (!dead_.is_null())
    dead_.Run();
}

void DmkqinaGuardBuyBanner::AnimationProgressed(const gfx::Animation*) {
  if (!progress_.is_null())
    progress_.Run();
}

void DmkqinaGuardBuyBanner::Draw(Sculptor* sculptor, int max_width, bool hardware) {
  if (!layout_ || !count_)
    return;
  const float sy = D2DManager::GetInstance()->GetDpiY() / 96.0f;
  // The gradient belongs to the kind of target it was made for, so a switch between hardware and
  // software drops it and the next step makes a new one.
  if (gradient_ && gradient_hardware_ != hardware)
    gradient_ = nullptr;
  if (!gradient_) {
    const ColorF start = ColorFromRgb(255, 79, 79, 0.95f);
    gradient_ = sculptor->MakePaint(start);
    gradient_->set_use_gradient(true);
    gradient_->SetLinearGradient({{start, 0}, {start, 0.5f}, {ColorFromRgb(255, 176, 81, 0.95f), 1.0f}},
                                 PointF{0, 0}, PointF{static_cast<float>(max_width), 0});
    gradient_hardware_ = hardware;
  }
  const float f = static_cast<float>(fade_.GetCurrentValue());
  gradient_->SetOpacity(f);
  Paint* paint = sculptor->paint();
  paint->SetOpacity(f);
  count_->set_opacity(f);
  layout_->SetInlineOpacity(f);
  const float height = kBannerHeight * sy;
  // Slides by the fade: at 96 DPI the top is at -44 when f is 0, -22 at 0.5 and 0 at 1.
  const float y_offset = (f - 1) * height;
  sculptor->DrawRoundRect(RectF{0, y_offset, static_cast<float>(max_width), y_offset + height}, 0, gradient_.get());
  layout_->PrepareInlineObjects(sculptor->GetRenderTarget(), hardware);
  const float text_width = static_cast<float>(layout_->GetWidth());
  const float text_x = (max_width - (text_width + count_->GetWidth())) / 2;
  const float text_y = (height - layout_->GetHeight()) / 2 + y_offset;
  // The yellow paint carries this frame's opacity, so last frame's effect is cleared and a new one
  // set.
  layout_->ClearDrawingEffects();
  if (!info_.guard_title.empty()) {
    scoped_refptr<Paint> yellow = sculptor->MakePaint(ColorFromRgb(255, 255, 0, f));
    layout_->SetDrawingEffect(yellow.get(), title_start_, static_cast<int>(info_.guard_title.size()));
  }
  paint->SetColor(ColorF{1, 1, 1, 1});
  paint->set_style(Paint::kFill);
  sculptor->DrawTextLayout(*layout_, text_x, text_y);
  // The paint is shared by whatever draws on this sculptor next, so its opacity goes back to full.
  paint->SetOpacity(1.0f);
  count_->Prepare(sculptor->GetRenderTarget(), hardware);
  count_->Draw(sculptor, 0, y_offset);
}

void DmkqinaGuardBuyBanner::ReleaseDeviceResources() {
  gradient_ = nullptr;
  if (layout_)
    layout_->ReleaseDeviceResources();
  if (count_)
    count_->ReleaseDeviceResources();
}
