// The gift box window under the test display: the ranking with 600 givers,
// the records with their icons and UTC+8 times on a machine far from UTC+8,
// when each tab refreshes, and the notifications the toolbar follows.
#include "orvelle/orvelle/ui/kessamo/giftbox/giftbox_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/notification/notification_service.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/giftbox/giftbox_presenter.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/ui/controls/grid_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "orvelle/orvelle/ui/kessamo/giftbox/giftbox_lists.h"
#include "orvelle/orvelle/ui/kessamo/giftbox/giftbox_rows.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/widget/widget.h"

namespace {

class GiftboxNotifications : public NotificationObserver {
 public:
  GiftboxNotifications() {
    for (int type : {orvelle::NOTIFICATION_GIFTBOX_SHOWN, orvelle::NOTIFICATION_GIFTBOX_CLOSED})
      registrar_.Add(this, type, NotificationService::AllSources());
  }
  void Observe(int type, const NotificationSource&, const NotificationDetails&) override { types.push_back(type); }
  std::vector<int> types;

 private:
  NotificationRegistrar registrar_;
};

DanmakuData Combo(const std::string& uname, int count, int price, int end_time = 1700000000) {
  DanmakuData d;
  d.type = DT_COMBO_END;
  d.uname = uname;
  d.combo_num = count;
  d.price = price;
  d.gift_id = 1;
  d.gift_name = "辣条";
  d.end_time = end_time;
  return d;
}

class GiftboxViewTest : public ProgramWindowTest {
 protected:
  void SetUp() override {
    setenv("TZ", "America/Los_Angeles", 1);
    tzset();
    ProgramWindowTest::SetUp();
    GiftboxPresenter::GetInstance()->ResetForTesting();
  }
  void TearDown() override {
    ProgramWindowTest::TearDown();
    GiftboxPresenter::GetInstance()->ResetForTesting();
  }

  GiftboxView* Open() {
    ShowGiftboxWindow();
    GiftboxView* view = GiftboxView::GetShown();
    EXPECT_TRUE(view && view->GetWidget());
    RunUntil([&] { return view->GetWidget()->IsVisible(); });
    return view;
  }

  static std::string Text(OrvelleLabel* label) { return base::UTF16ToUTF8(label->text()); }

  NotificationService notification_service_;
  GiftboxNotifications notifications_;
};

TEST_F(GiftboxViewTest, SixHundredGiversShowFiveHundredRowsAndTheLimitRow) {
  for (int i = 0; i < 600; ++i)
    GiftboxPresenter::GetInstance()->NewDanmaku(Combo("giver" + std::to_string(i), 1, 1000 - i));
  GiftboxView* view = Open();
  GiftboxRankingView* ranking = view->ranking_view();
  EXPECT_EQ(ranking->GetItemCount(0), 501);
  EXPECT_EQ(ranking->GetItemTypeId(0, 499), kGiftboxRankRow);
  EXPECT_EQ(ranking->GetItemTypeId(0, 500), kGiftboxLimitRow);
  EXPECT_EQ(Text(ranking->total_label()), std::to_string(600 * 1000 - 599 * 600 / 2));
  EXPECT_FALSE(ranking->empty_label()->visible());

  GiftboxRankItemView first(ranking->grid());
  first.SetEntry(0, ranking->ranking()[0]);
  EXPECT_EQ(Text(first.rank_label()), "1");
  EXPECT_EQ(Text(first.user_label()), "giver0");
  EXPECT_EQ(Text(first.value_label()), "1000");
  GiftboxLimitItemView limit(ranking->grid());
  EXPECT_EQ(limit.label()->text(), GetLocalizedString(IDS_GIFTBOX_RANKING_LIMIT));
  RunFor(100);
  SaveScreenshot(view->GetWidget()->GetNativeWindow(), "giftbox_ranking_600");

  // The ranking follows a new gift at once.
  GiftboxPresenter::GetInstance()->NewDanmaku(Combo("giver599", 1, 5000));
  EXPECT_EQ(ranking->ranking()[0].uname, "giver599");
}

TEST_F(GiftboxViewTest, RecordsShowUtc8TimesGuardIconsAndRefreshOnlyOnDemand) {
  DanmakuData guard;
  guard.type = DT_GUARD_BUY;
  guard.uname = "舰长大人";
  guard.gift_num = 1;
  guard.price = 198000;
  guard.guard_level = 3;
  guard.gift_name = "舰长";
  guard.end_time = 1700000000;  // 2023-11-14 22:13:20 UTC
  GiftboxPresenter::GetInstance()->NewDanmaku(guard);
  GiftboxView* view = Open();
  GiftboxRecordsView* records = view->records_view();
  ASSERT_EQ(records->GetItemCount(0), 1);

  CurrentCountGiftView row(records->grid());
  row.SetBounds(0, 0, 560, 30);
  row.SetGiftInfo(0, records->records()[0]);
  EXPECT_EQ(Text(row.time_label()), "11/15 06:13:20");
  EXPECT_EQ(row.gift_label()->text(), base::UTF8ToUTF16("舰长 x1") + GetLocalizedString(IDS_GIFTBOX_GUARD_MONTHS));
  EXPECT_EQ(Text(row.value_label()), "198000");
  EXPECT_FALSE(row.icon()->GetImage().isNull()) << "the built-in guard icon";

  // A new record waits for the tab or the refresh button.
  GiftboxPresenter::GetInstance()->NewDanmaku(Combo("b", 2, 100));
  EXPECT_EQ(records->GetItemCount(0), 1);
  view->tabs()->SelectTabById(view->records_tab_id());
  EXPECT_EQ(records->GetItemCount(0), 2);
  GiftboxPresenter::GetInstance()->NewDanmaku(Combo("c", 3, 100));
  EXPECT_EQ(records->GetItemCount(0), 2);
  records->ButtonPressed(records->refresh_button(), ui::MouseEvent(ui::ET_MOUSE_PRESSED, gfx::Point(), gfx::Point(), 0));
  EXPECT_EQ(records->GetItemCount(0), 3);
  RunFor(100);
  SaveScreenshot(view->GetWidget()->GetNativeWindow(), "giftbox_records");
}

TEST_F(GiftboxViewTest, OneWindowAtATimeAndTheToolbarNotifications) {
  GiftboxView* view = Open();
  EXPECT_TRUE(view->ranking_view()->empty_label()->visible());
  ShowGiftboxWindow();
  EXPECT_EQ(GiftboxView::GetShown(), view);
  EXPECT_EQ(notifications_.types, std::vector<int>{orvelle::NOTIFICATION_GIFTBOX_SHOWN});
  views::Widget* widget = view->GetWidget();
  widget->Close();
  RunUntil([] { return GiftboxView::GetShown() == nullptr; });
  EXPECT_EQ(GiftboxView::GetShown(), nullptr);
  EXPECT_EQ(notifications_.types,
            (std::vector<int>{orvelle::NOTIFICATION_GIFTBOX_SHOWN, orvelle::NOTIFICATION_GIFTBOX_CLOSED}));
}

}  // namespace
