// The gift box window under the test display: the ranking with 600 givers,
// the records with their icons and times on the computer's clock (as the
// comments tab shows them) on a machine far from the site's zone,
// when each tab refreshes, and the notifications the toolbar follows.
#include "orvelle/orvelle/ui/kessamo/giftbox/giftbox_view.h"

#include <gtest/gtest.h>

#include <algorithm>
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
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/controls/paint_test_util.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "orvelle/orvelle/ui/kessamo/giftbox/giftbox_lists.h"
#include "orvelle/orvelle/ui/kessamo/giftbox/giftbox_rows.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/widget/widget.h"

namespace {

// Keeps the types of the shown and closed notifications in the order they arrive, so a test can
// compare the whole sequence and notice a repeated one.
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

// A finished combo of one gift. Tests vary the giver, the count and the price; the gift's id and
// name stay the same, and so does the end time unless a test passes its own.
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
  // The zone is set before any window exists, and tzset makes the C library take it up. The
  // presenter is a singleton shared by all tests in the process, so it is emptied here and again
  // in TearDown; otherwise gifts of one test would count in the next.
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

  // Returns once the window is visible. Gifts that the records tab should hold from the start must
  // reach the presenter before this call, because that list does not follow later ones. The
  // pointer is good only until the window closes.
  GiftboxView* Open() {
    ShowGiftboxWindow();
    GiftboxView* view = GiftboxView::GetShown();
    EXPECT_TRUE(view && view->GetWidget());
    RunUntil([&] { return view->GetWidget()->IsVisible(); });
    return view;
  }

  static std::string Text(OrvelleLabel* label) { return base::UTF16ToUTF8(label->text()); }

  // Declared before notifications_, so it is built first and destroyed last: the observer
  // registers in its constructor and its registrar unregisters when destroyed, and both need the
  // service.
  NotificationService notification_service_;
  GiftboxNotifications notifications_;
};

TEST_F(GiftboxViewTest, SixHundredGiversShowFiveHundredRowsAndTheLimitRow) {
  // Prices fall from 1000 for giver0 to 401 for giver599. No two are equal, so the expected order
  // does not depend on how ties are broken.
  for (int i = 0; i < 600; ++i)
    GiftboxPresenter::GetInstance()->NewDanmaku(Combo("giver" + std::to_string(i), 1, 1000 - i));
  GiftboxView* view = Open();
  GiftboxRankingView* ranking = view->ranking_view();
  // 500 ranking rows at indexes 0 to 499, and the limit row after them at index 500.
  EXPECT_EQ(ranking->GetItemCount(0), 501);
  EXPECT_EQ(ranking->GetItemTypeId(0, 499), kGiftboxRankRow);
  EXPECT_EQ(ranking->GetItemTypeId(0, 500), kGiftboxLimitRow);
  // 600000 - 179700 = 420300. The total counts all 600 givers, including the 100 that have no row.
  EXPECT_EQ(Text(ranking->total_label()), std::to_string(600 * 1000 - 599 * 600 / 2));
  EXPECT_FALSE(ranking->empty_label()->visible());

  // A row built on the stack and filled by hand, so its labels can be read without finding the row
  // that the grid itself made.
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
  // giver599 had 401, the lowest value and outside the listed 500. Another 5000 lifts it over
  // giver0's 1000, with no refresh asked for.
  EXPECT_EQ(ranking->ranking()[0].uname, "giver599");
}

TEST_F(GiftboxViewTest, RecordsShowLocalTimesGuardIconsAndRefreshOnlyOnDemand) {
  DanmakuData guard;
  guard.type = DT_GUARD_BUY;
  guard.uname = "舰长大人";
  guard.gift_num = 1;
  guard.price = 198000;
  guard.guard_level = 3;
  guard.gift_name = "舰长";
  guard.end_time = 1700000000;  // 2023-11-14 22:13:20 UTC, 14:13:20 in Los Angeles
  // Handed over before the window opens, so the records tab has it when it first loads.
  GiftboxPresenter::GetInstance()->NewDanmaku(guard);
  GiftboxView* view = Open();
  GiftboxRecordsView* records = view->records_view();
  ASSERT_EQ(records->GetItemCount(0), 1);

  CurrentCountGiftView row(records->grid());
  row.SetBounds(0, 0, 560, 30);
  row.SetGiftInfo(0, records->records()[0]);
  // In November Los Angeles is eight hours behind UTC, so 22:13:20 becomes 14:13:20. A row that
  // used UTC or the site's zone would show another hour.
  EXPECT_EQ(Text(row.time_label()), "11/14 14:13:20");
  // A guard purchase counts months, so the localized unit follows the count of 1.
  EXPECT_EQ(row.gift_label()->text(), base::UTF8ToUTF16("舰长 x1") + GetLocalizedString(IDS_GIFTBOX_GUARD_MONTHS));
  EXPECT_EQ(Text(row.value_label()), "198000");
  EXPECT_FALSE(row.icon()->GetImage().isNull()) << "the built-in guard icon";

  // A new record waits for the tab or the refresh button.
  GiftboxPresenter::GetInstance()->NewDanmaku(Combo("b", 2, 100));
  // Still 1: the tab shows the records it took at its last refresh, not the presenter's current
  // ones.
  EXPECT_EQ(records->GetItemCount(0), 1);
  // Selecting the tab reaches GiftboxView::OnTabSelected, which refreshes the records and brings
  // the count to 2.
  view->tabs()->SelectTabById(view->records_tab_id());
  EXPECT_EQ(records->GetItemCount(0), 2);
  GiftboxPresenter::GetInstance()->NewDanmaku(Combo("c", 3, 100));
  // Being the selected tab is not enough for the list to follow; the third record appears only
  // after the button's handler has run.
  EXPECT_EQ(records->GetItemCount(0), 2);
  records->ButtonPressed(records->refresh_button(), ui::MouseEvent(ui::ET_MOUSE_PRESSED, gfx::Point(), gfx::Point(), 0));
  EXPECT_EQ(records->GetItemCount(0), 3);
  RunFor(100);
  SaveScreenshot(view->GetWidget()->GetNativeWindow(), "giftbox_records");
}

TEST_F(GiftboxViewTest, OneWindowAtATimeAndTheToolbarNotifications) {
  GiftboxView* view = Open();
  EXPECT_TRUE(view->ranking_view()->empty_label()->visible());
  // With a window open this takes the activating branch: the view stays the same, and the list of
  // notifications still holds a single shown entry.
  ShowGiftboxWindow();
  EXPECT_EQ(GiftboxView::GetShown(), view);
  EXPECT_EQ(notifications_.types, std::vector<int>{orvelle::NOTIFICATION_GIFTBOX_SHOWN});
  views::Widget* widget = view->GetWidget();
  widget->Close();
  // Close() finishes later, from the message loop, so the test runs the loop until the view's
  // destructor has cleared the pointer. After this, view and widget must not be used.
  RunUntil([] { return GiftboxView::GetShown() == nullptr; });
  EXPECT_EQ(GiftboxView::GetShown(), nullptr);
  EXPECT_EQ(notifications_.types,
            (std::vector<int>{orvelle::NOTIFICATION_GIFTBOX_SHOWN, orvelle::NOTIFICATION_GIFTBOX_CLOSED}));
}

// A main window away from the screen's middle: the gift box opens over the
// main window's middle, as the program's other windows do, no longer over
// the screen's middle (where the live button of a centred main window is).
TEST_F(GiftboxViewTest, OpensOverTheMiddleOfTheMainWindow) {
  auto* main_view = new OrvelleWidgetDelegate(gfx::ImageSkia(), u"主窗口", 7);
  auto* main = new views::Widget;
  views::Widget::InitParams params;
  // Its centre is (20 + 450, 40 + 350) = (470, 390). The box must also fit the work area there, or
  // it would be shifted and the centres would differ.
  params.bounds = gfx::Rect(20, 40, 900, 700);
  params.native_widget = new OrvelleNativeWidget(main);
  OrvelleWidgetDelegate::ShowWindow(main_view, main, params, true, false);
  ASSERT_TRUE(RunUntil([main] { return main->IsVisible(); }));
  OrvelleWidgetDelegate::SetMainWindowProvider([main] { return main->GetNativeWindow(); });
  GiftboxView* view = Open();
  const gfx::Rect box = view->GetWidget()->GetWindowBoundsInScreen();
  const gfx::Rect main_bounds = main->GetWindowBoundsInScreen();
  // Taken back before the windows close and before the check, since the provider captures main and
  // would otherwise outlive it.
  OrvelleWidgetDelegate::SetMainWindowProvider(nullptr);
  EXPECT_EQ(main_bounds.CenterPoint(), box.CenterPoint()) << box.ToString() << " over " << main_bounds.ToString();
  view->GetWidget()->CloseNow();
  main->CloseNow();
}

// Whether |bitmap| holds text ink (a pixel darker than the row's light
// grounds) in the columns [left, right).
bool InkIn(const SkBitmap& bitmap, int left, int right) {
  for (int y = 0; y < bitmap.height(); ++y) {
    // The range is cut to the bitmap, and an empty range finds no ink. The gap check in the test
    // below therefore matters: it makes sure there are at least 8 columns to search between two
    // cells.
    for (int x = std::max(0, left); x < std::min(right, bitmap.width()); ++x) {
      const SkColor color = bitmap.getColor(x, y);
      // Only opaque pixels with red below 192 count, so the faint edges of smoothed letters and
      // the pale row grounds do not.
      if (SkColorGetA(color) == 0xFF && SkColorGetR(color) < 0xC0)
        return true;
    }
  }
  return false;
}

TEST_F(GiftboxViewTest, LongNamesEndWithAnEllipsisBeforeTheNextColumn) {
  const std::string long_name = "一位名字特别特别特别长的观众朋友送来的礼物";
  DanmakuData gift = Combo(long_name, 1, 100);
  gift.gift_name = "一个名字也非常非常长的礼物";
  GiftboxPresenter::GetInstance()->NewDanmaku(gift);
  GiftboxView* view = Open();
  GiftboxRecordsView* records = view->records_view();
  GiftboxRankingView* ranking = view->ranking_view();
  // The ranking gets its layout while its tab is in front, then the records get theirs after the
  // switch. The rows below take their widths from the two headers, so both headers must have been
  // laid out.
  RunFor(50);
  view->tabs()->SelectTabById(view->records_tab_id());
  RunFor(50);
  ASSERT_EQ(records->GetItemCount(0), 1);
  ASSERT_GT(records->header()->width(), 0);
  ASSERT_GT(ranking->header()->width(), 0);

  CurrentCountGiftView record(records->grid());
  // As wide as the header and starting at 0, so the x of a cell can be compared directly with the
  // x of its caption.
  record.SetBounds(0, 0, records->header()->width(), 30);
  record.SetGiftInfo(1, records->records()[0]);
  GiftboxRankItemView rank(ranking->grid());
  rank.SetBounds(0, 0, ranking->header()->width(), 30);
  rank.SetEntry(0, ranking->ranking()[0]);
  rank.Layout();

  // Each caption stands over the column it names.
  views::View* record_captions = records->header();
  ASSERT_EQ(record_captions->child_count(), 4);
  EXPECT_EQ(record_captions->child_at(0)->x(), record.user_label()->x());
  EXPECT_EQ(record_captions->child_at(1)->x(), record.icon()->x()) << "礼物 over the gift's icon";
  EXPECT_EQ(record_captions->child_at(2)->x(), record.value_label()->x());
  EXPECT_EQ(record_captions->child_at(3)->x(), record.time_label()->x());
  views::View* rank_captions = ranking->header();
  // Three captions for four cells, as the gap between rank and giver has none.
  ASSERT_EQ(rank_captions->child_count(), 3);
  EXPECT_EQ(rank_captions->child_at(1)->x(), rank.user_label()->x());
  EXPECT_EQ(rank_captions->child_at(2)->x(), rank.value_label()->x());
  // Each entry pairs a label with the view that begins the next column. For the giver of a record
  // that is the gift's icon, not the gift's text.
  const struct {
    const char* name;
    views::View* row;
    OrvelleLabel* label;
    views::View* next;  // what the next column starts with
  } cells[] = {
      {"giver of a record", &record, record.user_label(), record.icon()},
      {"gift of a record", &record, record.gift_label(), record.value_label()},
      {"giver in the ranking", &rank, rank.user_label(), rank.value_label()},
  };
  for (const auto& c : cells) {
    EXPECT_LE(c.label->bounds().right() + 8, c.next->x()) << c.name << ": the cell keeps a gap to the next column";
    const SkBitmap bitmap = orvelle_test::PaintOffscreen(c.row);
    // Without this check, a label that painted nothing would pass the one after it.
    EXPECT_TRUE(InkIn(bitmap, c.label->x(), c.label->bounds().right())) << c.name << ": the name shows";
    EXPECT_FALSE(InkIn(bitmap, c.label->bounds().right(), c.next->x())) << c.name << ": the name runs into the next column";
  }
  RunFor(100);
  SaveScreenshot(view->GetWidget()->GetNativeWindow(), "giftbox_long_names_records");
  view->tabs()->SelectTabById(view->ranking_tab_id());
  RunFor(100);
  SaveScreenshot(view->GetWidget()->GetNativeWindow(), "giftbox_long_names_ranking");
}

}  // namespace
