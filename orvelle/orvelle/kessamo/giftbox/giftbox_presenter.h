// GiftboxPresenter: the paid gifts the room received since the program
// started (guard purchases and ended combos), for the gift box window: a
// ranking of givers, the running total and every single gift event. One
// per process, made by Init at application start; it listens to the room
// message service until Shutdown, and its data lives until process exit.
// UI thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service_observer.h"

class OrvelleBroadcastService;

struct GiftboxItem {
  int type = 0;  // DT_GUARD_BUY or DT_COMBO_END
  int guard_level = 0;
  std::string uname;
  int gift_id = 0;
  std::string gift_name;
  int count = 0;
  int price = 0;
  int end_time = 0;

  int64_t value() const { return static_cast<int64_t>(count) * price; }
};

struct GiftboxRankingEntry {
  std::string uname;
  int64_t total = 0;
};

class GiftboxPresenter : public BroadcastServiceObserver {
 public:
  // Makes the instance and registers it with |service| (the application's
  // room message service when null).
  static void Init(OrvelleBroadcastService* service = nullptr);
  // Unregisters it; the data stays.
  static void Shutdown();
  static GiftboxPresenter* GetInstance();

  // Copies, the ranking in rank order and the records oldest first.
  static std::vector<GiftboxRankingEntry> GetRankingList();
  static int64_t GetTotalValue();
  static std::vector<GiftboxItem> GetGiftItems();

  // BroadcastServiceObserver:
  void NewDanmaku(const DanmakuData& danmaku) override;

  // Forgets everything (tests).
  void ResetForTesting();

 private:
  GiftboxPresenter();
  ~GiftboxPresenter() override;

  std::vector<GiftboxRankingEntry> present_ranking_list_;
  int64_t total_value_ = 0;
  std::deque<GiftboxItem> gift_items_;
  OrvelleBroadcastService* service_ = nullptr;
};
