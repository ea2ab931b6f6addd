/*
 * Draws one gift strip from two animations and a timer. The fade value drives both the opacity and
 * the slide from the left edge, while the move value carries the strip between slots. Layout()
 * must come first, since it builds the texts and the count that Draw() needs; Show() then starts
 * the fade and the display timer. When the timer fires, the slot is reported closed at once, but
 * the strip counts as dead only after the fade out has ended. Vertical positions are split into a
 * resting part, base_y_, and a sliding part added while drawing.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_gift_combo_strip.h"

#include <algorithm>
#include <cmath>

#include "base/bind.h"
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/d2d_manager.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/stubs/image_stub.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/text_layout.h"

namespace {

// Lengths are in units of 1/96 inch, multiplied by ScaleX() or ScaleY() where used. A slot is 10
// units higher than the strip, which leaves the gap between neighbours.
constexpr float kSlotHeight = 54.0f;
constexpr float kStripHeight = 44.0f;
constexpr float kIconSize = 36.0f;
constexpr float kCountHeight = 24.0f;
constexpr int kNameCharacters = 10;

float ScaleX() {
  return D2DManager::GetInstance()->GetDpiX() / 96.0f;
}

float ScaleY() {
  return D2DManager::GetInstance()->GetDpiY() / 96.0f;
}

}  // namespace

DmkqinaGiftComboStrip::DmkqinaGiftComboStrip(const GiftComboInfo& info, ImageFetcher* fetcher,
                                             GiftEffectClock* clock)
    : info_(info), fetcher_(fetcher), clock_(clock), move_(this), fade_(this), timer_(clock->CreateTimer()) {
  move_.SetSlideDuration(kAnimationMs);
  move_.SetTweenType(gfx::Tween::EASE_IN);
  fade_.SetSlideDuration(kAnimationMs);
  fade_.SetTweenType(gfx::Tween::EASE_OUT);
  // The clock is given the addresses of two members, so the destructor has to take both back
  // before they go.
  clock_->Watch(&move_);
  clock_->Watch(&fade_);
}

DmkqinaGiftComboStrip::~DmkqinaGiftComboStrip() {
  clock_->Unwatch(&move_);
  clock_->Unwatch(&fade_);
}

// Slot 0 starts one slot height down, leaving the top free: at 96 DPI the slots start at 54, 108
// and 162, at 144 DPI at 81, 162 and 243.
float DmkqinaGiftComboStrip::SlotY(int slot) const {
  return (slot * kSlotHeight + kSlotHeight) * ScaleY();
}

// May be called again when the icon setting changes: the texts and the icon are rebuilt, while the
// fetched icon bytes and the count are kept. The slot is limited to 0..2 and taken directly,
// without a slide.
void DmkqinaGiftComboStrip::Layout(int max_width, int slot, bool show_icon) {
  const float sx = ScaleX(), sy = ScaleY();
  max_width_ = max_width;
  show_icon_ = show_icon;
  current_slot_ = target_slot_ = std::clamp(slot, 0, 2);
  base_y_ = SlotY(current_slot_);

  base::string16 line1;
  if (info_.guard_level != 0)
    line1 = info_.guard_title + u" ";
  line1 += ElideText(info_.user_name, kNameCharacters, 14 * sx, true);
  line1_ = std::make_unique<TextLayout>();
  line1_->SetText(line1, max_width);
  line1_->SetFontSize(14 * sx);
  line2_ = std::make_unique<TextLayout>();
  line2_->SetText(info_.action + u" " + info_.gift_name, max_width);
  line2_->SetFontSize(12 * sx);
  const float wider = static_cast<float>(std::max(line1_->GetWidth(), line2_->GetWidth()));

  icon_.reset();
  if (show_icon) {
    if (!icon_fetched_) {
      // Set before the result is known, so an icon that could not be had is not asked for again at
      // the next layout.
      icon_fetched_ = true;
      icon_bytes_ = fetcher_ ? fetcher_->FetchImagePath(info_.gift_id) : std::string();
    }
    SurfaceRef image;
    if (!icon_bytes_.empty())
      image = D2DManager::GetInstance()->LoadImageFromMemory(icon_bytes_);
    if (image) {
      icon_ = std::make_unique<ImageStub>(image);
      icon_->set_width(kIconSize * sx);
      icon_->set_height(kIconSize * sy);
    }
  }
  // Created once. UpdateNumber() keeps it current afterwards, so a later layout only sizes and
  // places it.
  if (!count_) {
    count_ = std::make_unique<NumberImageStub>(fetcher_);
    count_->SetNumber(info_.count);
  }
  count_->set_height(kCountHeight * sy);
  const float icon_x = wider + 20 * sx;
  if (icon_)
    icon_->set_position(icon_x, 0);
  count_->set_position(icon_ ? icon_x + icon_->width() + 4 * sx : icon_x, 0);
  PlaceStubs();
}

// Takes the lower of the resting place and the destination, so the area is large enough throughout
// a slide: between slots 0 and 1, in either direction, it is 108 + 44 = 152 at 96 DPI.
float DmkqinaGiftComboStrip::GetBottom() const {
  return std::max(base_y_, SlotY(target_slot_)) + kStripHeight * ScaleY();
}

// Writes only the resting height into the icon and the count; Draw() adds the slide. Must run
// again whenever base_y_ changes, or they part from the strip's background.
void DmkqinaGiftComboStrip::PlaceStubs() {
  const float sy = ScaleY();
  if (icon_)
    icon_->set_position(icon_->x(), 4 * sy + base_y_);
  if (count_)
    count_->set_position(count_->x(), (kStripHeight * sy - count_->height()) / 2 + base_y_);
}

void DmkqinaGiftComboStrip::Show() {
  if (fade_.IsShowing())
    return;
  fade_.Show();
  timer_->Start(base::TimeDelta::FromSeconds(info_.display_seconds),
                base::Bind(&DmkqinaGiftComboStrip::OnDisplayTimeout, base::Unretained(this)));
}

void DmkqinaGiftComboStrip::OnDisplayTimeout() {
  timer_->Stop();
  replacing_ = false;
  // A strip already fading out has given up its slot; reporting it again would shift the others
  // twice.
  if (!fade_.IsShowing())
    return;
  fade_.Hide();
  if (!slot_closed_.is_null())
    slot_closed_.Run(target_slot_, true);
}

void DmkqinaGiftComboStrip::UpdateNumber(int count) {
  info_.count = count;
  if (count_)
    count_->SetNumber(count);
  // A strip being replaced takes the new number but is not brought back, since another gift is
  // waiting for its place.
  if (replacing_)
    return;
  // An update during the fade out turns the strip round from where it is. Its slot may have been
  // given away by then, which the caller has to sort out.
  if (!fade_.IsShowing()) {
    fade_.Show();
    dead_flag_ = false;
  }
  timer_->Start(base::TimeDelta::FromSeconds(info_.display_seconds),
                base::Bind(&DmkqinaGiftComboStrip::OnDisplayTimeout, base::Unretained(this)));
}

// At rest the move value is 0, so nothing is covered and the whole way lies ahead: from slot 0 to
// 1 at 96 DPI, base_y_ stays 54 and move_delta_ becomes 54. A slot past 2 is held at 2.
void DmkqinaGiftComboStrip::MoveToSlot(int slot) {
  slot = std::clamp(slot, 0, 2);
  const float v = static_cast<float>(move_.GetCurrentValue());
  const float start_y = SlotY(current_slot_);
  const float covered = (SlotY(target_slot_) - start_y) * v;
  base_y_ = start_y + covered;
  move_delta_ = SlotY(slot) - base_y_;
  const float total = std::fabs(covered) + std::fabs(move_delta_);
  // The total is 0 when a resting strip is sent to its own slot; the test avoids dividing by it.
  move_.Reset(total > 0 ? std::fabs(covered) / total : 0);
  move_.Show();
  PlaceStubs();
  // Set last, because the distance covered above is measured towards the old target.
  target_slot_ = slot;
}

void DmkqinaGiftComboStrip::AnimationEnded(const gfx::Animation* animation) {
  if (animation == &move_) {
    current_slot_ = target_slot_;
    // The finished distance goes into base_y_, so the move value and the delta return to 0
    // together with it; otherwise Draw() would add the slide a second time.
    move_.Reset(0);
    move_delta_ = 0;
    base_y_ = SlotY(current_slot_);
    PlaceStubs();
    if (!progress_.is_null())
      progress_.Run();
    return;
  }
  // The end of the fade in also arrives here and is ignored; only a finished fade out makes the
  // strip dead.
  if (animation == &fade_ && !fade_.IsShowing()) {
    dead_flag_ = true;
    if (!dead_.is_null())
      dead_.Run();
  }
}

void DmkqinaGiftComboStrip::AnimationProgressed(const gfx::Animation*) {
  if (!progress_.is_null())
    progress_.Run();
}

void DmkqinaGiftComboStrip::Draw(Sculptor* sculptor, int, bool hardware) {
  if (!line1_ || !line2_ || !count_)
    return;
  const float sx = ScaleX(), sy = ScaleY();
  const float width = count_->x() + count_->GetWidth() + 12 * sx;
  // A paint made for one kind of target is not reused on the other.
  if (gradient_ && gradient_hardware_ != hardware)
    gradient_ = nullptr;
  if (!gradient_) {
    gradient_ = sculptor->MakePaint(info_.start_color);
    gradient_->set_style(Paint::kFill);
    gradient_->set_use_gradient(true);
    gradient_->SetLinearGradient({{info_.start_color, 0}, {info_.start_color, 0.5f}, {info_.end_color, 1.0f}},
                                 PointF{0, 0}, PointF{width, 0});
    gradient_hardware_ = hardware;
  }
  const float f = static_cast<float>(fade_.GetCurrentValue());
  gradient_->SetOpacity(f);
  Paint* paint = sculptor->paint();
  paint->SetOpacity(f);
  if (icon_)
    icon_->set_opacity(f);
  count_->set_opacity(f);

  const float height = kStripHeight * sy;
  // At fade 0 the strip lies a full width left of the edge, at 1 in place: with a width of 200 and
  // a fade of 0.25 it is at -150.
  const float x_offset = (f - 1) * width;
  const float y_offset = static_cast<float>(move_.GetCurrentValue()) * move_delta_;
  const float top = base_y_ + y_offset;
  sculptor->DrawRoundRectCorners(RectF{x_offset, top, x_offset + width, top + height}, 0, height / 2, height / 2, 0,
                                 gradient_.get());

  const float text_x = 12 * sx + x_offset;
  const float line1_y = 6 * sy + top;
  // The coloured ranges carry the fade in their alpha, so they are made anew for each drawing.
  line1_->ClearDrawingEffects();
  if (info_.guard_level != 0 && !info_.guard_title.empty()) {
    scoped_refptr<Paint> yellow = sculptor->MakePaint(ColorFromRgb(255, 255, 0, f));
    line1_->SetDrawingEffect(yellow.get(), 0, static_cast<int>(info_.guard_title.size()));
  }
  line2_->ClearDrawingEffects();
  if (!info_.gift_name.empty()) {
    ColorF name_color = info_.name_color;
    name_color.a = f;
    scoped_refptr<Paint> named = sculptor->MakePaint(name_color);
    // Skips the action and the space after it: with an action of 2 characters the gift's name
    // starts at index 3.
    line2_->SetDrawingEffect(named.get(), static_cast<int>(info_.action.size()) + 1,
                             static_cast<int>(info_.gift_name.size()));
  }
  paint->SetColor(ColorF{1, 1, 1, 1});
  paint->set_style(Paint::kFill);
  sculptor->DrawTextLayout(*line1_, text_x, line1_y);
  sculptor->DrawTextLayout(*line2_, text_x, line1_y + line1_->GetHeight());
  // This paint belongs to the sculptor; leaving the fade in it would dim whatever is drawn next.
  paint->SetOpacity(1.0f);
  if (show_icon_ && icon_) {
    icon_->Prepare(sculptor->GetRenderTarget(), hardware);
    // Gets the offsets rather than the strip's top, as PlaceStubs() has already put base_y_ into
    // the position.
    icon_->Draw(sculptor, x_offset, y_offset);
  }
  count_->Prepare(sculptor->GetRenderTarget(), hardware);
  count_->Draw(sculptor, x_offset, y_offset);
}

// Drops only what is tied to the device. Texts, count and animations stay, and the next Draw()
// makes the gradient again.
void DmkqinaGiftComboStrip::ReleaseDeviceResources() {
  gradient_ = nullptr;
  if (line1_)
    line1_->ReleaseDeviceResources();
  if (line2_)
    line2_->ReleaseDeviceResources();
  if (icon_)
    icon_->ReleaseDeviceResources();
  if (count_)
    count_->ReleaseDeviceResources();
}
