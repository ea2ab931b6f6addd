/*
 * Passes hand-made messages straight to NewDanmaku, without a service, and checks the ranking, the
 * total, the records and the number of notifications. The presenter is shared by the whole
 * process, so the fixture empties it before each test. The helpers build the two kinds of message
 * that count and reduce the ranking to plain pairs for comparison.
 */
#include "orvelle/orvelle/kessamo/giftbox/giftbox_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/notification/notification_service.h"
#include "orvelle/orvelle/orvelle_notification_types.h"

namespace {

class RankingUpdates : public NotificationObserver {
 public:
  RankingUpdates() {
    registrar_.Add(this, orvelle::NOTIFICATION_GIFTBOX_RANKING_UPDATED, NotificationService::AllSources());
  }
  void Observe(int, const NotificationSource&, const NotificationDetails&) override { ++count; }
  int count = 0;

 private:
  NotificationRegistrar registrar_;
};

// The value is num times price, so Guard("a", 3, 100) is worth 300. The gift id follows the level:
// 10003 for the default 3.
DanmakuData Guard(const std::string& uname, int num, int price, int level = 3) {
  DanmakuData d;
  d.type = DT_GUARD_BUY;
  d.uname = uname;
  d.gift_num = num;
  d.price = price;
  d.guard_level = level;
  d.gift_id = 10000 + level;
  d.gift_name = "舰长";
  d.end_time = 1700000000;
  return d;
}

// The value is combo_num times price. The large gift_num would show up in the totals at once if
// the presenter took its count from there.
DanmakuData Combo(const std::string& uname, int combo_num, int price) {
  DanmakuData d;
  d.type = DT_COMBO_END;
  d.uname = uname;
  d.combo_num = combo_num;
  d.gift_num = 999;  // not read for a combo
  d.price = price;
  d.gift_id = 3;
  d.gift_name = "干杯";
  return d;
}

// Pairs can be compared with == and written inline in a test; GiftboxRankingEntry declares no such
// operator.
std::vector<std::pair<std::string, int64_t>> Ranking() {
  std::vector<std::pair<std::string, int64_t>> ranking;
  for (const GiftboxRankingEntry& e : GiftboxPresenter::GetRankingList())
    ranking.emplace_back(e.uname, e.total);
  return ranking;
}

class GiftboxPresenterTest : public testing::Test {
 protected:
  void SetUp() override { presenter()->ResetForTesting(); }
  GiftboxPresenter* presenter() { return GiftboxPresenter::GetInstance(); }

  // Must stand before updates_, whose constructor registers for notifications: members are built
  // in this order and destroyed in reverse, so the service exists for the observer's whole life.
  NotificationService notification_service_;
  RankingUpdates updates_;
};

TEST_F(GiftboxPresenterTest, CountsGuardPurchasesAndEndedCombosOnly) {
  presenter()->NewDanmaku(Guard("a", 3, 100));
  // These messages would be worth 5 * 100 = 500 each, so one let through would upset the 100 of b,
  // the total of 400 and the count of two updates.
  for (int type : {DT_DANMU_MSG, DT_SEND_GIFT, DT_COMBO_SEND, DT_WELCOME_GUARD}) {
    DanmakuData other = Combo("b", 5, 100);
    other.type = type;
    presenter()->NewDanmaku(other);
  }
  presenter()->NewDanmaku(Combo("b", 2, 50));
  EXPECT_EQ(Ranking(), (std::vector<std::pair<std::string, int64_t>>{{"a", 300}, {"b", 100}}));
  EXPECT_EQ(GiftboxPresenter::GetTotalValue(), 400);
  EXPECT_EQ(updates_.count, 2);
  std::vector<GiftboxItem> items = GiftboxPresenter::GetGiftItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].type, DT_GUARD_BUY);
  EXPECT_EQ(items[0].count, 3);
  EXPECT_EQ(items[0].guard_level, 3);
  EXPECT_EQ(items[0].end_time, 1700000000);
  EXPECT_EQ(items[1].count, 2);
  EXPECT_EQ(items[1].value(), 100);
}

TEST_F(GiftboxPresenterTest, RankingAddsUpPerExactNameAndKeepsTiesInOrder) {
  presenter()->NewDanmaku(Combo("x", 1, 100));
  presenter()->NewDanmaku(Combo("y", 1, 100));
  presenter()->NewDanmaku(Combo("X", 1, 100));
  EXPECT_EQ(Ranking(), (std::vector<std::pair<std::string, int64_t>>{{"x", 100}, {"y", 100}, {"X", 100}}));
  // X goes to 101 and moves to the front. Then y reaches 101 too and passes x, but stays behind X,
  // which was already ahead of it.
  presenter()->NewDanmaku(Combo("X", 1, 1));
  presenter()->NewDanmaku(Combo("y", 1, 1));
  EXPECT_EQ(Ranking(), (std::vector<std::pair<std::string, int64_t>>{{"X", 101}, {"y", 101}, {"x", 100}}));
}

TEST_F(GiftboxPresenterTest, TotalsDoNotOverflowThirtyTwoBits) {
  // One purchase is 100000 * 2000000 = 200000000000, beyond the 2147483647 a 32-bit int can hold,
  // so value() has to widen the count before it multiplies.
  presenter()->NewDanmaku(Guard("big", 100000, 2000000));
  presenter()->NewDanmaku(Guard("big", 100000, 2000000));
  EXPECT_EQ(GiftboxPresenter::GetTotalValue(), 400000000000LL);
  EXPECT_EQ(GiftboxPresenter::GetRankingList()[0].total, 400000000000LL);
  EXPECT_EQ(GiftboxPresenter::GetGiftItems()[0].value(), 200000000000LL);
}

}  // namespace
