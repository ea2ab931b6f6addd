/*
 * Decides which gifts are shown as strips, in which slot, and which have to wait. A combo updates
 * its shown strip or its waiting entry if there is one; otherwise it gets a strip in slot 0, or
 * goes to QueueOrReplace() when the strips are full. Strips report back through callbacks:
 * OnStripClosed() closes the gap when a fade out begins, OnStripDead() fills the free place when
 * it ends. Guard purchases run beside this through one banner with its own queue. Finished views
 * are parked and released at the next outside call, because they die inside their own callbacks.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_gift_effect.h"

#include <algorithm>
#include <cmath>

#include "base/bind.h"
#include "base/logging.h"
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_gift_combo_strip.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_guard_buy_banner.h"

namespace {

struct TypeColors {
  ColorF start, end, name;
};

// ApplyGiftType() turns types outside 1..3 into 0, which takes the default colours.
TypeColors ColorsOfType(int type) {
  switch (type) {
    case 1:
      return {ColorFromRgb(137, 128, 255, 0.95f), ColorFromRgb(86, 168, 255, 0.95f), ColorFromRgb(255, 255, 0)};
    case 2:
      return {ColorFromRgb(255, 157, 40, 0.95f), ColorFromRgb(255, 209, 65, 0.95f), ColorFromRgb(226, 92, 18)};
    case 3:
      return {ColorFromRgb(255, 76, 164, 0.95f), ColorFromRgb(255, 128, 100, 0.95f), ColorFromRgb(255, 235, 43)};
    default:
      return {ColorFromRgb(143, 20, 255, 0.95f), ColorFromRgb(255, 104, 183, 0.95f), ColorFromRgb(255, 235, 43)};
  }
}

// The one of `candidates` that a new gift may take the place of: not a
// type 2 gift, not dearer than the new one, and the cheapest and oldest
// so far (later ones win ties).
template <typename Iterator, typename InfoOf, typename Skip>
Iterator FindReplaceable(Iterator begin, Iterator end, const GiftComboInfo& incoming, InfoOf info_of, Skip skip) {
  Iterator found = end;
  int best_price = incoming.unit_price;
  int best_time = incoming.time;
  for (Iterator it = begin; it != end; ++it) {
    const GiftComboInfo& info = info_of(*it);
    if (skip(*it) || info.gift_type == 2)
      continue;
    // Price and time must both be no higher than the best so far. For a new gift of price 10 and
    // time 100, entries (5, 90), (3, 95), (4, 80) give the third: the second is cheaper than the
    // first but newer, so it is passed over.
    if (info.unit_price <= incoming.unit_price && info.unit_price <= best_price && info.time <= best_time) {
      found = it;
      best_price = info.unit_price;
      best_time = info.time;
    }
  }
  return found;
}

}  // namespace

DmkqinaGiftEffect::DmkqinaGiftEffect(int width, ImageFetcher* fetcher, GiftEffectClock* clock)
    : width_(width), fetcher_(fetcher), clock_(clock) {}

DmkqinaGiftEffect::~DmkqinaGiftEffect() = default;

// Gives 0 when nothing alive is shown. The result is rounded up so that a partly covered pixel row
// still counts.
int DmkqinaGiftEffect::GetOccupiedHeight() const {
  float bottom = 0;
  if (banner_ && !banner_->IsDead())
    bottom = banner_->GetHeight();
  for (const auto& strip : strips_) {
    if (!strip->IsDead())
      bottom = std::max(bottom, strip->GetBottom());
  }
  return static_cast<int>(std::ceil(bottom));
}

void DmkqinaGiftEffect::Repaint() {
  if (!repaint_.is_null())
    repaint_.Run();
}

void DmkqinaGiftEffect::ApplyGiftType(GiftComboInfo* info) {
  // Without a fetcher both lookups give -1: the gift becomes type 0 and keeps the display time it
  // came with.
  const int type = fetcher_ ? fetcher_->GetGiftType(info->gift_id) : -1;
  info->gift_type = (type >= 1 && type <= 3) ? type : 0;
  const TypeColors colors = ColorsOfType(info->gift_type);
  info->start_color = colors.start;
  info->end_color = colors.end;
  info->name_color = colors.name;
  const int seconds = fetcher_ ? fetcher_->GetGiftConfigValue(info->gift_id) : -1;
  if (seconds != -1)
    info->display_seconds = seconds;
}

void DmkqinaGiftEffect::AddGiftCombo(GiftComboInfo info) {
  DropDead();
  for (auto& strip : strips_) {
    // A strip being replaced would not come back on an update, so the same gift is treated as new
    // instead.
    if (strip->IsReplacing() || !strip->info().SameGift(info))
      continue;
    strip->UpdateNumber(info.count);
    strip->info().time = info.time;
    const int slot = strip->target_slot();
    // The strip may have been fading out, with the ones below already moved up. With strips in
    // slots 0 and 1, the first closes and the second heads for 0; an update to the first then
    // finds its slot shared and sends the second back to 1.
    const bool shared = std::any_of(strips_.begin(), strips_.end(), [&](const auto& other) {
      return other != strip && other->target_slot() == slot;
    });
    if (shared) {
      for (auto& other : strips_) {
        if (other != strip && other->target_slot() >= slot)
          other->MoveToSlot(other->target_slot() + 1);
      }
    }
    Repaint();
    return;
  }
  for (GiftComboInfo& waiting : pending_) {
    if (waiting.SameGift(info)) {
      // The entry keeps its place in the queue, and already has its colours and display time from
      // when it was queued.
      waiting.count = info.count;
      waiting.time = info.time;
      return;
    }
  }
  for (GiftComboInfo& waiting : priority_) {
    if (waiting.SameGift(info)) {
      waiting.count = info.count;
      waiting.time = info.time;
      return;
    }
  }
  ApplyGiftType(&info);
  if (strips_.size() >= kMaxStrips) {
    const bool all_alive =
        std::none_of(strips_.begin(), strips_.end(), [](const auto& strip) { return strip->IsDead(); });
    if (all_alive) {
      QueueOrReplace(std::move(info));
      return;
    }
    strips_.erase(std::remove_if(strips_.begin(), strips_.end(), [](const auto& strip) { return strip->IsDead(); }),
                  strips_.end());
  }
  CreateStrip(info, 0, true);
}

// Tries three things in turn: push out a shown strip, take over a waiting entry, or wait in the
// priority queue. The gift's type and price must be set before, as the choice rests on them.
void DmkqinaGiftEffect::QueueOrReplace(GiftComboInfo info) {
  auto candidate = FindReplaceable(
      strips_.begin(), strips_.end(), info, [](const auto& strip) -> const GiftComboInfo& { return strip->info(); },
      [](const auto& strip) { return strip->IsReplacing(); });
  if (candidate != strips_.end()) {
    DCHECK(!candidate->get()->IsDead()) << "!candidate_strip_it->get()->IsDead()";
    pending_.push_back(std::move(info));
    DmkqinaGiftComboStrip* strip = candidate->get();
    // Keeps the strip from being chosen for a second gift and from being revived by an update
    // while it fades out.
    strip->set_replacing(true);
    if (!strip->IsFadingOut()) {
      strip->Hide();
      // Reported without a shift: the others stay where they are, so the slot remains open for the
      // waiting gift. A strip already fading has reported its end itself.
      OnStripClosed(strip->target_slot(), false);
    }
    return;
  }
  auto waiting = FindReplaceable(
      pending_.begin(), pending_.end(), info, [](const GiftComboInfo& entry) -> const GiftComboInfo& { return entry; },
      [](const GiftComboInfo&) { return false; });
  // The new gift takes the entry's position in the queue, and the gift that waited there is
  // dropped.
  if (waiting != pending_.end()) {
    *waiting = std::move(info);
    return;
  }
  // Only type 2 gifts wait for free room; a gift of another type that could replace nothing is not
  // shown.
  if (info.gift_type == 2)
    priority_.push_back(std::move(info));
}

void DmkqinaGiftEffect::CreateStrip(const GiftComboInfo& info, int slot, bool shift) {
  auto strip = std::make_shared<DmkqinaGiftComboStrip>(info, fetcher_, clock_);
  strip->Layout(width_, slot, settings_.show_gift_icon);
  // The callbacks hold a bare pointer to this object, so strips must not outlive it; they are kept
  // only in its own lists.
  strip->set_progress_callback(base::Bind(&DmkqinaGiftEffect::Repaint, base::Unretained(this)));
  strip->set_dead_callback(base::Bind(&DmkqinaGiftEffect::OnStripDead, base::Unretained(this)));
  strip->set_slot_closed_callback(base::Bind(&DmkqinaGiftEffect::OnStripClosed, base::Unretained(this)));
  strip->Show();
  // Slots are compared by where each strip is heading.
  const bool taken = std::any_of(strips_.begin(), strips_.end(),
                                 [slot](const auto& other) { return other->target_slot() == slot; });
  // A replacement comes without a shift, yet its slot can be taken when the strip it follows had
  // already closed and the others moved up. The new strip is added after this loop so that it is
  // not moved itself.
  if (shift || taken) {
    for (auto& other : strips_) {
      if (other->target_slot() >= slot)
        other->MoveToSlot(other->target_slot() + 1);
    }
  }
  strips_.push_back(std::move(strip));
}

void DmkqinaGiftEffect::OnStripClosed(int slot, bool shift) {
  DCHECK(slot >= 0 && slot <= 2) << "index >= 0 && index <= 2";
  if (!shift || slot < 0)
    return;
  // Closes the gap at once, while the strip still fades: when slot 0 closes, the strips heading
  // for 1 and 2 go to 0 and 1.
  for (auto& strip : strips_) {
    if (strip->target_slot() > slot)
      strip->MoveToSlot(strip->target_slot() - 1);
  }
}

void DmkqinaGiftEffect::OnStripDead() {
  auto dead = std::find_if(strips_.begin(), strips_.end(), [](const auto& strip) { return strip->IsDead(); });
  if (dead == strips_.end())
    return;
  const int slot = (*dead)->target_slot();
  // The strip is still running its own animation's callback: it goes when
  // the effects are next used.
  dead_strips_.push_back(*dead);
  strips_.erase(dead);
  // A waiting replacement goes first and takes exactly the slot that became free. Priority gifts
  // then fill what room is left, each from the top.
  if (!pending_.empty()) {
    GiftComboInfo next = std::move(pending_.front());
    pending_.pop_front();
    CreateStrip(next, slot, false);
  }
  while (strips_.size() < kMaxStrips && !priority_.empty()) {
    GiftComboInfo next = std::move(priority_.front());
    priority_.pop_front();
    CreateStrip(next, 0, true);
  }
  Repaint();
}

// Must not be reached from a strip's or banner's own callback, since it may destroy the object
// that is still running.
void DmkqinaGiftEffect::DropDead() {
  dead_strips_.clear();
  dead_banners_.clear();
}

void DmkqinaGiftEffect::AddGuardBuy(const GuardBuyInfo& info) {
  DropDead();
  // One banner at a time; later purchases wait and are shown in the order they came.
  if (banner_ && !banner_->IsDead()) {
    guard_queue_.push_back(info);
    return;
  }
  banner_.reset();
  CreateBanner(info);
}

void DmkqinaGiftEffect::CreateBanner(const GuardBuyInfo& info) {
  banner_ = std::make_shared<DmkqinaGuardBuyBanner>(info, fetcher_, clock_);
  banner_->Layout(width_, settings_.show_gift_icon);
  banner_->set_progress_callback(base::Bind(&DmkqinaGiftEffect::Repaint, base::Unretained(this)));
  banner_->set_dead_callback(base::Bind(&DmkqinaGiftEffect::OnBannerDead, base::Unretained(this)));
  banner_->Show();
}

void DmkqinaGiftEffect::OnBannerDead() {
  // Parked before CreateBanner() assigns a new one to banner_, which would otherwise free the
  // banner whose callback is still on the stack.
  dead_banners_.push_back(banner_);
  if (banner_ && banner_->IsDead() && !guard_queue_.empty()) {
    GuardBuyInfo next = guard_queue_.front();
    guard_queue_.pop_front();
    CreateBanner(next);
  } else {
    banner_.reset();
  }
  Repaint();
}

// The hardware setting needs no work here, as Draw() passes it on each time. Only a changed icon
// setting causes new layouts and a repaint.
void DmkqinaGiftEffect::SetRenderSettings(const OverlayRenderSettings& settings) {
  const bool icon_changed = settings.show_gift_icon != settings_.show_gift_icon;
  settings_ = settings;
  if (banner_ && banner_->show_icon() != settings.show_gift_icon)
    banner_->Layout(width_, settings.show_gift_icon);
  for (auto& strip : strips_) {
    if (strip->show_icon() != settings.show_gift_icon)
      strip->Layout(width_, strip->target_slot(), settings.show_gift_icon);
  }
  if (icon_changed)
    Repaint();
}

void DmkqinaGiftEffect::Draw(Sculptor* sculptor) {
  DropDead();
  // The banner is drawn first, so a strip that overlaps it lies on top.
  if (banner_)
    banner_->Draw(sculptor, width_, settings_.hardware);
  for (auto& strip : strips_)
    strip->Draw(sculptor, width_, settings_.hardware);
}

void DmkqinaGiftEffect::RemoveAll() {
  // The queues are emptied first; otherwise each strip that dies would bring up the next waiting
  // gift. What is shown still fades out and leaves the list only when that has ended.
  priority_.clear();
  pending_.clear();
  guard_queue_.clear();
  if (banner_)
    banner_->Hide();
  // A strip's end may move the others: walk a copy.
  std::vector<std::shared_ptr<DmkqinaGiftComboStrip>> strips = strips_;
  for (auto& strip : strips)
    strip->OnDisplayTimeout();
}

// The strips keep their slots, numbers and timers; only their device resources go.
void DmkqinaGiftEffect::OnDeviceLost() {
  if (banner_)
    banner_->ReleaseDeviceResources();
  for (auto& strip : strips_)
    strip->ReleaseDeviceResources();
}
