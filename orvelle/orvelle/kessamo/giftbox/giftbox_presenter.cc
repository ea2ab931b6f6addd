/*
 * Turns guard purchases and ended combos into stored records, a ranking by giver and a running
 * total, then announces the change by notification. Messages arrive in NewDanmaku from the service
 * that Init registers with, and the static getters hand out copies. Init and the getters work on
 * one shared instance, made on first use, and Shutdown ends the registration without touching the
 * data.
 */
#include "orvelle/orvelle/kessamo/giftbox/giftbox_presenter.h"

#include <algorithm>

#include "base/logging.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service.h"
#include "orvelle/orvelle/orvelle_notifications.h"

namespace {

GiftboxPresenter* g_instance = nullptr;

}  // namespace

GiftboxPresenter::GiftboxPresenter() = default;

GiftboxPresenter::~GiftboxPresenter() = default;

// static
void GiftboxPresenter::Init(OrvelleBroadcastService* service) {
  GiftboxPresenter* presenter = GetInstance();
  if (!service)
    service = OrvelleBroadcastService::Get();
  // A second Init with the same service must not register the observer twice. When no service can
  // be found, an earlier registration stays as it is.
  if (!service || presenter->service_ == service)
    return;
  // Only one service is remembered, so the old one must be left before service_ is overwritten.
  Shutdown();
  presenter->service_ = service;
  service->observer_list().AddObserver(presenter);
}

// static
void GiftboxPresenter::Shutdown() {
  // Clearing service_ below makes a second Shutdown do nothing and lets a later Init register
  // again, even with the same service.
  if (!g_instance || !g_instance->service_)
    return;
  g_instance->service_->observer_list().RemoveObserver(g_instance);
  g_instance->service_ = nullptr;
}

// static
GiftboxPresenter* GiftboxPresenter::GetInstance() {
  // Lives until process exit; the views may ask for copies at any time.
  if (!g_instance)
    g_instance = new GiftboxPresenter;
  return g_instance;
}

// static
std::vector<GiftboxRankingEntry> GiftboxPresenter::GetRankingList() {
  return GetInstance()->present_ranking_list_;
}

// static
int64_t GiftboxPresenter::GetTotalValue() {
  return GetInstance()->total_value_;
}

// static
std::vector<GiftboxItem> GiftboxPresenter::GetGiftItems() {
  const std::deque<GiftboxItem>& items = GetInstance()->gift_items_;
  return std::vector<GiftboxItem>(items.begin(), items.end());
}

void GiftboxPresenter::NewDanmaku(const DanmakuData& danmaku) {
  if (danmaku.type != DT_GUARD_BUY && danmaku.type != DT_COMBO_END)
    return;
  GiftboxItem item;
  item.type = danmaku.type;
  item.guard_level = danmaku.guard_level;
  item.uname = danmaku.uname;
  item.gift_id = danmaku.gift_id;
  item.gift_name = danmaku.gift_name;
  item.count = danmaku.type == DT_GUARD_BUY ? danmaku.gift_num : danmaku.combo_num;
  item.price = danmaku.price;
  item.end_time = danmaku.end_time;
  const int64_t value = item.value();

  auto entry = std::find_if(present_ranking_list_.begin(), present_ranking_list_.end(),
                            [&](const GiftboxRankingEntry& e) { return e.uname == item.uname; });
  if (entry == present_ranking_list_.end())
    present_ranking_list_.push_back({item.uname, value});
  else
    entry->total += value;
  DCHECK(!present_ranking_list_.empty());
  // Stable, so equal totals keep their order: from x, y, X at 100 each, one more for X gives X, x,
  // y, and one more for y then gives X, y, x.
  std::stable_sort(present_ranking_list_.begin(), present_ranking_list_.end(),
                   [](const GiftboxRankingEntry& a, const GiftboxRankingEntry& b) { return a.total > b.total; });
  total_value_ += value;
  // Moved only now, because the ranking code above still needs item.uname.
  gift_items_.push_back(std::move(item));
  // Sent last, so an observer that calls the getters already finds this gift in all three.
  orvelle::Notify<orvelle::NOTIFICATION_GIFTBOX_RANKING_UPDATED>();
}

void GiftboxPresenter::ResetForTesting() {
  present_ranking_list_.clear();
  total_value_ = 0;
  gift_items_.clear();
}
