// The battle panel's task and record tabs and the settlement window's
// contributors under the test display, with a real service core over a
// real orvelle-site: what the site seeded, the row heights and texts, the
// loading, empty and failed states, and the further pages asked for as a
// list is scrolled to its end (the site's request log).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/melee/melee_ui_presenter.h"
#include "orvelle/orvelle/ui/controls/grid_item_view.h"
#include "orvelle/orvelle/ui/controls/navigation_bar.h"
#include "orvelle/orvelle/ui/controls/press_counter_test_util.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_state_label.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_assist_rank_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_golden.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_panel_window.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_record_list_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_reward_carousel_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/image_download.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_image_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/image_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_settlement_window.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_text_image_button.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_task_list_view.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/secret_core_impl.h"
#include "tests/support/signed_in_core.h"
#include "tests/support/site_process.h"
#include "ui/views/controls/label.h"
#include "ui/views/widget/widget.h"

namespace {

using json = nlohmann::json;

// Makes one task in the shape the "tasks" seed takes. |finished| is separate from the count, so a
// task can stand at 2 of 2 and still be unfinished.
json Task(const std::string& title, const std::string& desc, int kind, int finished, int progress, int target) {
  return {{"title", title}, {"desc", desc}, {"task_kind", kind}, {"finished", finished}, {"progress", progress},
          {"target", target}};
}

// The pictures of the views (avatars, icons) come through the test's core.
secret::SecretCore* g_picture_core = nullptr;
// A free function cannot reach the fixture, so the core comes to it through the global above. It
// returns null outside the span between SetUp() and TearDown().
secret::DanmakuQinaService* PictureService() {
  return g_picture_core ? g_picture_core->danmaku_qina_service() : nullptr;
}

class MeleePanelWindowTest : public orvelle_test::SignedInSiteTest<ProgramWindowTest> {
 protected:
  void SetUp() override {
    // The base class comes first: the site and the core used below are its members. The reset then
    // clears the battle data and the request log, so the page counts in a test start from nothing.
    SignedInSiteTest::SetUp();
    site_->Admin("POST", "/admin/battle/reset");
    g_picture_core = core_.get();
    SetImageDownloadServiceGetter(&PictureService);
  }
  void TearDown() override {
    // The getter and the pointer go before the base class tears down, so no picture is fetched
    // through a core that is on its way out.
    SetImageDownloadServiceGetter(nullptr);
    g_picture_core = nullptr;
    SignedInSiteTest::TearDown();
  }

  void Seed(const std::string& what, const json& body) {
    // A fatal assertion in a helper leaves only the helper. The calling test is marked as failed
    // but runs on, and its later waits may fail as well.
    ASSERT_EQ(site_->Admin("POST", "/admin/battle/rooms/" + std::to_string(site_->demo_room_id()) + "/" + what, body)
                  .code(),
              0);
  }

  // The panel in a window of its own with the test's service core.
  MeleePanelView* OpenPanel(int task_open = 1) {
    MeleePanelView::Entry entry;
    entry.task_open = task_open;
    entry.season_name = "第三赛季";
    entry.today_match_limit = -1;
    auto* widget = new views::Widget;
    views::Widget::InitParams params;
    // The test's core is handed over explicitly; with null the lists would fall back to the
    // program's own service core.
    auto* panel = new MeleePanelView(entry, core_.get());
    OrvelleWidgetDelegate::ShowWindow(panel, widget, params, true, true);
    // The result is not checked here. If the window does not appear, the caller's own expectations
    // have to show it.
    RunUntil([&] { return widget->IsVisible(); });
    return panel;
  }

  // The settlement window in a window of its own with the test's core.
  MeleeSettlementView* OpenSettlement(const MeleeSettlement& settlement, int pk_id) {
    auto* widget = new views::Widget;
    views::Widget::InitParams params;
    params.opacity = views::Widget::InitParams::TRANSLUCENT_WINDOW;
    auto* view = new MeleeSettlementView(settlement, pk_id, core_.get());
    OrvelleWidgetDelegate::ShowWindow(view, widget, params, true, true);
    RunUntil([&] { return widget->IsVisible(); });
    return view;
  }

  // The |key| of every |op| request the site heard, in order.
  std::vector<int> Asked(const std::string& op, const char* key) {
    std::vector<int> values;
    // The log covers everything since the last reset, so requests of several panels opened in one
    // test add up. Each matching entry must carry |key| as a number among its arguments.
    const json log = site_->Admin("GET", "/admin/battle/requests").data();
    for (const json& entry : log["requests"]) {
      if (entry["op"] == op)
        values.push_back(entry["args"][key].get<int>());
    }
    return values;
  }
  std::vector<int> RecordPagesAsked() { return Asked("GetBattlePanelRecords", "page"); }

  // Scrolls the list to its end, as the user drags the bar down.
  void ScrollToEnd(MeleeListView* list) {
    ScrollViewWithFloatingScrollbar* scroll = list->grid()->GetScrollView();
    // The grid's full height is at least as large as the greatest offset the bar can have, so the
    // end is reached without working out the height of the visible part. The thumb-drag reason
    // sends the change down the same path as a user's drag.
    scroll->SetScrollBarOffset(true, list->grid()->height(), ScrollViewWithFloatingScrollbar::kReasonThumbDrag);
    RunFor(100);
  }

};

TEST_F(MeleePanelWindowTest, TheTabsFollowTaskOpenWithTheInfoTabSelected) {
  // The three records cover a win, a draw and a loss, and the middle one has no best assist. They
  // are shown only in the second pass, where the records tab is chosen.
  Seed("records", {{"records",
                    {{{"date", "2026-12-01"}, {"opponent_name", "星河"}, {"result", 1}, {"best_assist", "助攻王"}},
                     {{"date", "2026-11-30"}, {"opponent_name", "北辰"}, {"result", 0}, {"best_assist", ""}},
                     {{"date", "2026-11-29"}, {"opponent_name", "南风"}, {"result", -1}, {"best_assist", "次席"}}}}});
  for (int task_open : {1, 0}) {
    MeleePanelView* panel = OpenPanel(task_open);
    // Info and records are there in both passes; the task tab makes the third. Without it the task
    // list is null and the task tab's id is -1.
    EXPECT_EQ(panel->tabs()->GetTabCount(), task_open ? 3 : 2);
    EXPECT_EQ(panel->task_list() != nullptr, task_open == 1);
    EXPECT_NE(panel->record_list(), nullptr);
    EXPECT_EQ(panel->tabs()->GetSelectedTabId(), panel->info_tab());
    EXPECT_EQ(panel->task_tab() != -1, task_open == 1);
    if (!task_open) {
      panel->tabs()->SelectTabById(panel->record_tab());
      ASSERT_TRUE(RunUntil([&] { return panel->record_list()->records().size() == 3u; }, 15000));
      RunFor(100);
      // The comparison returns an empty string when the picture matches, so a failure prints its
      // own description.
      EXPECT_EQ(CompareWithGolden(PaintView(panel), "panel_record_tab"), "");
    }
    ASSERT_TRUE(CloseAndWait(panel->GetWidget(), CloseWay::kClose));
  }
}

// Battles end while the panel stays open: the records tab, chosen again,
// asks for its first page anew and shows them; its rows stay meanwhile.
TEST_F(MeleePanelWindowTest, TheRecordsChosenAgainShowTheBattlesFoughtSince) {
  Seed("records", {{"count", 3}});
  MeleePanelView* panel = OpenPanel(/*task_open=*/0);
  MeleeRecordListView* records = panel->record_list();
  panel->tabs()->SelectTabById(panel->record_tab());
  ASSERT_TRUE(RunUntil([&] { return records->records().size() == 3u; }, 15000));
  // A seed replaces the records of the one before: the site now holds 4, not 3 + 4 = 7, which is
  // what the wait below counts on.
  Seed("records", {{"count", 4}});
  // The list asks again when its tab is selected, so another tab has to be selected in between.
  panel->tabs()->SelectTabById(panel->info_tab());
  panel->tabs()->SelectTabById(panel->record_tab());
  // Checked before the message loop runs again, while the second answer cannot have been handled
  // yet. Checking after the wait would miss a loading text that came and went.
  EXPECT_EQ(records->state_label()->visible(), false) << "the rows gave way to the loading text";
  ASSERT_TRUE(RunUntil([&] { return records->records().size() == 4u; }, 15000));
  // Both requests are for page 1. A list that took the second selection for further paging would
  // have asked for page 2.
  EXPECT_EQ(RecordPagesAsked(), (std::vector<int>{1, 1}));
  ASSERT_TRUE(CloseAndWait(panel->GetWidget(), CloseWay::kClose));
}

// A battle ends while the panel stays open: the day's count under the match
// button is the site's again, and a count that reached the limit closes the
// button for the day.
TEST_F(MeleePanelWindowTest, TheDailyCountFollowsEachBattleThatEnds) {
  // Built by hand because OpenPanel() sets the limit to -1, and this test needs a real limit to
  // count against.
  MeleePanelView::Entry entry;
  entry.today_match_count = 0;
  entry.today_match_limit = 10;
  auto* widget = new views::Widget;
  views::Widget::InitParams params;
  auto* panel = new MeleePanelView(entry, core_.get());
  OrvelleWidgetDelegate::ShowWindow(panel, widget, params, true, true);
  ASSERT_TRUE(RunUntil([&] { return widget->IsVisible(); }));
  EXPECT_EQ(panel->daily_label()->text(), u"每日大乱斗\n0/10");
  // Two battles on either side of the limit: 1 of 10 leaves the button enabled, 10 of 10 disables
  // it.
  const struct {
    int count;
    const char16_t* label;
    bool enabled;
  } battles[] = {{1, u"每日大乱斗\n1/10", true}, {10, u"每日大乱斗\n10/10", false}};
  for (const auto& battle : battles) {
    // The site's count has to change before the statuses are sent, since the panel asks for it
    // when the battle ends.
    Seed("season", {{"today_match_count", battle.count}, {"today_match_limit", 10}});
    // Going from preparing to ready is what the panel takes for the end of a battle. The matching
    // to ready pair further down has the same last status but must cause no request.
    panel->OnMeleeStatusChanged(kessamo::MeleeUIPresenter::kPreparing);
    panel->OnMeleeStatusChanged(kessamo::MeleeUIPresenter::kReady);
    ASSERT_TRUE(RunUntil([&] { return panel->daily_label()->text() == battle.label; }, 15000))
        << base::UTF16ToUTF8(panel->daily_label()->text());
    EXPECT_EQ(panel->match_button()->enabled(), battle.enabled) << battle.count;
  }
  // A cancelled match is no battle: nothing is asked.
  const size_t asked = Asked("GetBattlePanelEntry", "room_id").size();
  panel->OnMeleeStatusChanged(kessamo::MeleeUIPresenter::kMatching);
  panel->OnMeleeStatusChanged(kessamo::MeleeUIPresenter::kReady);
  // A request that should not happen cannot be waited for, so the loop runs for a fixed time and
  // the log must then be as long as before.
  RunFor(300);
  EXPECT_EQ(Asked("GetBattlePanelEntry", "room_id").size(), asked);
  ASSERT_TRUE(CloseAndWait(widget, CloseWay::kClose));
}

// The panel stands over the window that opened it and leaves it usable:
// a click beside the panel reaches that window (its menu, its live button).
TEST_F(MeleePanelWindowTest, TheWindowUnderThePanelStillTakesClicks) {
  views::View* contents = nullptr;
  views::Widget* owner = ShowHostWindow(gfx::Rect(0, 0, 1000, 700), &contents);
  auto* counter = new PressCounter;
  contents->AddChildView(counter);
  // The counter fills the host window, so a click anywhere beside the panel lands on it and is
  // counted.
  counter->SetBounds(0, 0, 1000, 700);
  MeleePanelView::Entry entry;
  entry.today_match_limit = -1;
  ShowMeleePanelWindow(owner->GetNativeView(), entry);
  MeleePanelView* panel = MeleePanelView::current();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(RunUntil([&] { return OnScreen(panel->GetWidget()->GetNativeWindow()); }));
  RunFor(200);
  const gfx::Rect bounds = panel->GetWidget()->GetWindowBoundsInScreen();
  // Makes sure that the click at (100, 100) falls left of the panel. The host window starts at the
  // screen's origin, so screen and window positions agree.
  ASSERT_GT(bounds.x(), 150) << "the panel stands over the middle of its owner";
  // The click goes through the window system instead of straight to a view, so a panel that
  // blocked its owner would be noticed.
  ASSERT_TRUE(XdoTool("mousemove 100 100 click 1"));
  EXPECT_TRUE(RunUntil([&] { return counter->presses() == 1; }));
  EXPECT_TRUE(panel->GetWidget()->IsVisible());
  // The panel is closed before the window it stands over, so that its own closing is what is
  // waited for.
  ASSERT_TRUE(CloseAndWait(panel->GetWidget(), CloseWay::kClose));
  ASSERT_TRUE(CloseAndWait(owner, CloseWay::kClose));
}

// The settlement over the main window is its painted contents alone: the
// band above the body and the half button below it stay see-through, with
// no edge of the window drawn around them.
TEST_F(MeleePanelWindowTest, TheSettlementWindowHasNoEdgeAroundItsSeeThroughBands) {
  views::View* contents = nullptr;
  views::Widget* main = ShowHostWindow(gfx::Rect(0, 0, 1000, 700), &contents);
  // Set before the settlement opens, so that it has a main window to stand over. The lambda holds
  // a bare pointer to the host, which is why the provider is taken away again before that window
  // closes.
  OrvelleWidgetDelegate::SetMainWindowProvider([main] { return main->GetNativeWindow(); });
  MeleeSettlement settlement;
  settlement.result = 1;
  ShowMeleeSettlementWindow(settlement, 1);
  ASSERT_NE(MeleeSettlementView::current(), nullptr);
  views::Widget* widget = MeleeSettlementView::current()->GetWidget();
  ASSERT_TRUE(RunUntil([&] { return OnScreen(widget->GetNativeWindow()); }));
  RunFor(200);
  SaveScreenshot(widget->GetNativeWindow(), "melee_settlement_over_main");
  // The sum is 420, the height of the painted parts alone. A frame around them would make the
  // window larger than 613 by 420.
  EXPECT_EQ(widget->GetWindowBoundsInScreen().size(), gfx::Size(613, 54 + 16 + 350));
  ASSERT_TRUE(CloseAndWait(widget, CloseWay::kClose));
  OrvelleWidgetDelegate::SetMainWindowProvider(nullptr);
  ASSERT_TRUE(CloseAndWait(main, CloseWay::kClose));
}

TEST_F(MeleePanelWindowTest, TasksShowOnTwoCardsWithTheirHeightsAndProgress) {
  // Each task has its own case: finished; at 2 of 2 but unfinished; at 1 of 2 with a description
  // too long for one line; and one of kind 10. Only the third may show a count.
  Seed("tasks", {{"daily",
                  {Task("每日首战", "完成1场大乱斗", 1, 1, 1, 1), Task("连战", "完成3场", 1, 0, 2, 2),
                   Task("连胜", "连胜两场，" + std::string(120, 'w'), 1, 0, 1, 2)}},
                 {"season", {Task("绝杀高手", "以绝杀获胜一次", 10, 0, 0, 1)}}});
  MeleePanelView* panel = OpenPanel();
  MeleeTaskListView* tasks = panel->task_list();
  panel->tabs()->SelectTabById(panel->task_tab());
  ASSERT_TRUE(RunUntil([&] { return tasks->season_tasks().size() == 1u; }, 15000));
  RunFor(100);
  EXPECT_FALSE(tasks->state_label()->visible());
  EXPECT_EQ(tasks->GetSectionHeaderHeight(0), 32);
  EXPECT_EQ(tasks->GetSectionHeaderHeight(1), 44) << "the second card starts 12 pixels lower";
  EXPECT_EQ(tasks->GetItemSizeAt(0, 0).height(), 50);
  EXPECT_EQ(tasks->GetItemSizeAt(0, 2).height(), 65) << "a description of two lines";
  EXPECT_EQ(tasks->GetItemTypeId(0, 2), MeleeTaskListView::kTallTask);

  std::vector<MeleeTaskItemView*> rows;
  // The shown views mix section headers with rows. Headers are left out before the cast, which
  // would be invalid for them, and the rows keep their order across both sections, so index 3 is
  // the season task.
  for (GridItemView* view : tasks->grid()->GetShownViews()) {
    if (!view->is_header())
      rows.push_back(static_cast<MeleeTaskItemView*>(view));
  }
  // Fatal, because the lines below index up to rows[3].
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0]->state()->text(), u"已完成");
  EXPECT_FALSE(rows[0]->progress()->visible());
  EXPECT_EQ(rows[1]->state()->text(), u"未完成");
  EXPECT_FALSE(rows[1]->progress()->visible()) << "2/2 not yet finished shows no count";
  EXPECT_TRUE(rows[2]->progress()->visible());
  EXPECT_EQ(rows[2]->progress()->text(), u"1/2");
  EXPECT_FALSE(rows[3]->progress()->visible()) << "kind 10 never counts";
  EXPECT_EQ(CompareWithGolden(PaintView(panel), "panel_task_tab"), "");
  SaveScreenshot(panel->GetWidget()->GetNativeWindow(), "melee_panel_tasks");
  ASSERT_TRUE(CloseAndWait(panel->GetWidget(), CloseWay::kClose));

  struct Case {
    const char* name;
    // A null fault means that the request is answered normally, which with the empty seed below
    // gives the empty state.
    json fault;
    int state;
  };
  // The two failures differ in kind: one is an HTTP status, the other a code set by the site. Both
  // must end in the failed state. Each fault serves one request, so it does not spill over into
  // the next case.
  const Case cases[] = {{"empty", nullptr, MeleeListView::kEmpty},
                        {"failed", {{"path", "/api/battle/tasks"}, {"status", 500}, {"times", 1}}, MeleeListView::kFailed},
                        {"code", {{"path", "/api/battle/tasks"}, {"code", 6299}, {"times", 1}}, MeleeListView::kFailed}};
  Seed("tasks", {{"daily", json::array()}, {"season", json::array()}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fault must be in place before the panel opens, because the list sends its first request
    // as soon as it is added to the window. For the same reason the task tab need not be selected
    // here.
    if (!c.fault.is_null())
      site_->Admin("POST", "/admin/faults", c.fault);
    panel = OpenPanel();
    tasks = panel->task_list();
    ASSERT_TRUE(RunUntil([&] { return tasks->state_label()->state() == c.state; }, 15000));
    EXPECT_TRUE(tasks->state_label()->visible());
    EXPECT_FALSE(tasks->grid()->GetScrollView()->visible());
    ASSERT_TRUE(CloseAndWait(panel->GetWidget(), CloseWay::kClose));
  }
}

TEST_F(MeleePanelWindowTest, RecordsLoadPageByPageAsTheTableScrollsToItsEnd) {
  // One written record and 24 generated ones make 25, which at ten a page gives three pages: 10,
  // 20, then 25 rows. The written one has a result outside -1 to 1, no best assist, and an
  // opponent id of 4294967301, which does not fit in 32 bits.
  Seed("records", {{"records", {{{"date", "2026-12-16"}, {"opponent_name", "乱入者"}, {"opponent_uid", 4294967301},
                                  {"result", 2}, {"best_assist", ""}}}},
                   {"count", 24}});
  MeleePanelView* panel = OpenPanel();
  MeleeRecordListView* records = panel->record_list();
  panel->tabs()->SelectTabById(panel->record_tab());
  ASSERT_TRUE(RunUntil([&] { return records->records().size() == 10u; }, 15000));
  RunFor(100);
  EXPECT_EQ(records->total_page(), 3);
  // The first record's row is the second of the shown views. at() throws if the grid shows fewer
  // than two.
  auto* first = static_cast<MeleeRecordItemView*>(records->grid()->GetShownViews().at(1));
  EXPECT_EQ(first->best_assist()->text(), u"--");
  EXPECT_EQ(first->result_image(), IDR_MELEE_RESULT_OTHER);
  EXPECT_EQ(MeleeRecordResultImage(1), IDR_MELEE_RESULT_WIN);
  EXPECT_EQ(MeleeRecordResultImage(0), IDR_MELEE_RESULT_DRAW);
  EXPECT_EQ(MeleeRecordResultImage(-1), IDR_MELEE_RESULT_LOSS);
  SaveScreenshot(panel->GetWidget()->GetNativeWindow(), "melee_panel_records");

  ScrollToEnd(records);
  ASSERT_TRUE(RunUntil([&] { return records->records().size() == 20u; }, 15000));
  ScrollToEnd(records);
  ASSERT_TRUE(RunUntil([&] { return records->records().size() == 25u; }, 15000));
  // The third page was the last, so this scroll must add nothing to the log. The fixed wait gives
  // a wrong request time to arrive.
  ScrollToEnd(records);
  RunFor(300);
  EXPECT_EQ(RecordPagesAsked(), (std::vector<int>{1, 2, 3})) << "nothing after the last page";
  ASSERT_TRUE(CloseAndWait(panel->GetWidget(), CloseWay::kClose));

  // One page: scrolling asks for nothing more. A second page that arrives
  // after the panel closed is dropped.
  site_->Admin("POST", "/admin/battle/reset");
  Seed("records", {{"count", 3}});
  panel = OpenPanel();
  records = panel->record_list();
  panel->tabs()->SelectTabById(panel->record_tab());
  ASSERT_TRUE(RunUntil([&] { return records->records().size() == 3u; }, 15000));
  ScrollToEnd(records);
  RunFor(300);
  // The reset above emptied the log too; otherwise the pages of the first panel would still stand
  // before this one.
  EXPECT_EQ(RecordPagesAsked(), (std::vector<int>{1}));
  ASSERT_TRUE(CloseAndWait(panel->GetWidget(), CloseWay::kClose));

  site_->Admin("POST", "/admin/battle/reset");
  Seed("records", {{"count", 15}});
  panel = OpenPanel();
  records = panel->record_list();
  panel->tabs()->SelectTabById(panel->record_tab());
  ASSERT_TRUE(RunUntil([&] { return records->records().size() == 10u; }, 15000));
  // Placed after the first page has arrived, so that the delay falls on the request for the
  // second.
  site_->Admin("POST", "/admin/faults", {{"path", "/api/battle/records"}, {"delay_ms", 500}, {"times", 1}});
  ScrollToEnd(records);
  // Waits until the site has heard the request, not until the rows grow: the panel must close
  // while the answer is still held back.
  ASSERT_TRUE(RunUntil([&] { return RecordPagesAsked().size() == 2u; }, 15000));
  ASSERT_TRUE(CloseAndWait(panel->GetWidget(), CloseWay::kClose));
  // Longer than the delay of 500 ms, so the late answer comes in while the test still runs and
  // would show any use of the closed list.
  RunFor(800);
  EXPECT_EQ(MeleePanelView::current(), nullptr);

  // No records: the empty text; a failed first page: the failure text.
  site_->Admin("POST", "/admin/battle/reset");
  // The reset left no records, so the first pass gets an empty page. The second meets the same
  // site with one failing request.
  for (bool fail : {false, true}) {
    if (fail)
      site_->Admin("POST", "/admin/faults", {{"path", "/api/battle/records"}, {"status", 500}, {"times", 1}});
    panel = OpenPanel();
    records = panel->record_list();
    const int want = fail ? MeleeListView::kFailed : MeleeListView::kEmpty;
    ASSERT_TRUE(RunUntil([&] { return records->state_label()->state() == want; }, 15000)) << fail;
    EXPECT_TRUE(records->state_label()->visible());
    ASSERT_TRUE(CloseAndWait(panel->GetWidget(), CloseWay::kClose));
  }
}

TEST_F(MeleePanelWindowTest, ContributorsRankWithMedalsAndPageUntilTheSiteHasNoMore) {
  // Contributors belong to a battle, so a match is made first and its id is used for both the seed
  // and the window.
  const int pk = site_->Admin("POST", "/admin/battle/rooms/" + std::to_string(site_->demo_room_id()) + "/match")
                     .data()["pk_id"];
  ASSERT_GT(pk, 0);
  // Twelve contributors are two more than a first page of ten, so a single further page completes
  // the list.
  ASSERT_EQ(site_->Admin("POST", "/admin/battle/" + std::to_string(pk) + "/contributors", {{"count", 12}}).code(), 0);
  MeleeSettlement settlement;
  settlement.result = 1;
  settlement.gain_name = "战力";
  settlement.headline = "恭喜获胜";
  settlement.face_url = site_->base_url() + "/static/avatar/1.jpg";
  settlement.rank_name = "黄金";
  settlement.star = 2;
  settlement.bonus_score = 5;
  settlement.task_score = 8;
  const std::string icon = site_->base_url() + "/static/files/battle_opponent.png";
  for (int i = 0; i < 5; ++i)
    settlement.rewards.push_back({"7天", "奖励" + std::to_string(i + 1), icon});
  // The lottery is marked open but no page is given for it, which is why the button is expected to
  // be missing below.
  settlement.lottery_open = 1;
  MeleeSettlementView* view = OpenSettlement(settlement, pk);
  MeleeAssistRankView* ranks = view->assist_rank();
  ASSERT_TRUE(RunUntil([&] { return ranks->entries().size() == 10u; }, 15000));
  RunFor(100);
  const gfx::Size with_rewards = view->GetPreferredSize();
  EXPECT_EQ(with_rewards.width(), 613);
  EXPECT_GE(with_rewards.height(), 510);
  EXPECT_EQ(view->GetWidget()->GetWindowBoundsInScreen().size(), view->GetPreferredSize());
  // The rewards: their icons come from the site, two a page; the last of
  // three pages holds the fifth alone and no next button.
  MeleeRewardCarouselView* rewards = view->rewards();
  ASSERT_NE(rewards, nullptr);
  EXPECT_EQ(rewards->page_count(), 3) << "five rewards, two a page";
  // Tells whether a picture has been drawn, not merely requested: the view is painted alone on a
  // transparent canvas, and the pixel at its centre must no longer be fully transparent.
  auto icon_shown = [](KessamoImageView* view) {
    gfx::Canvas canvas(view->size(), 1.0f, false);
    // Painting a view shifts the canvas by the view's position in its parent. The opposite shift
    // cancels that, so the icon lands at the origin of a canvas of its own size.
    canvas.Translate(-view->bounds().OffsetFromOrigin());
    view->Paint(&canvas);
    const SkBitmap painted = canvas.ExtractImageRep().sk_bitmap();
    return SkColorGetA(painted.getColor(painted.width() / 2, painted.height() / 2)) > 0;
  };
  ASSERT_TRUE(RunUntil([&] { return icon_shown(rewards->item(1)->icon()); }, 15000))
      << "no reward icon in " << rewards->item(1)->icon()->bounds().ToString() << " " << icon;
  EXPECT_EQ(rewards->item(0)->icon()->size(), gfx::Size(48, 48));
  EXPECT_FALSE(rewards->previous_button()->visible());
  // The breakdown: the avatar row with the headline, the rank row, then the
  // points, every row whole in the box: the window is as much taller than
  // 510 as the rows need, and nothing is left to scroll to.
  MeleeScoreDetailView* detail = view->score_detail();
  ASSERT_NE(detail->avatar(), nullptr);
  EXPECT_EQ(detail->headline()->text(), u"恭喜获胜");
  EXPECT_EQ(detail->rank_text()->text(), u"黄金 x 2");
  // The strict comparisons ask for a gap: bottom() is the first line past a view, so two rows that
  // merely touched would fail.
  EXPECT_LT(detail->avatar()->bounds().bottom(), detail->rank_icon()->y());
  EXPECT_LT(detail->rank_caption()->bounds().bottom(), detail->rows()[0].first->y());
  EXPECT_LT(detail->rows()[0].first->bounds().bottom(), detail->divider()->y());
  EXPECT_LT(detail->divider()->bounds().bottom(), detail->rows()[1].first->y());
  ScrollViewWithFloatingScrollbar* scroll = detail->GetScrollView();
  EXPECT_LE(detail->height(), scroll->GetContentsBounds().height()) << "the box cuts the breakdown";
  for (const auto& [caption, value] : detail->rows()) {
    // Caption and value are joined into one rectangle and moved into the scroll view's
    // coordinates, so a row counts as whole only if both parts lie inside the visible box.
    gfx::Rect row = caption->bounds();
    row.Union(value->bounds());
    views::View::ConvertRectToTarget(detail, scroll, &row);
    EXPECT_TRUE(scroll->GetContentsBounds().Contains(row)) << base::UTF16ToUTF8(caption->text()) << " at " << row.ToString();
  }
  // Only one reward icon was waited for above. The other pictures get this time to arrive before
  // the window is compared.
  RunFor(300);
  EXPECT_EQ(CompareWithGolden(PaintView(view), "settlement_rewards"), "");
  // Two presses lead from page 0 to page 2. The two item views are reused for each page, so there
  // the first holds the fifth reward and the second is hidden.
  for (int press = 0; press < 2; ++press)
    rewards->ButtonPressed(rewards->next_button(), ui::MouseEvent(ui::ET_MOUSE_RELEASED, {}, {}, 0));
  EXPECT_EQ(rewards->page(), 2);
  EXPECT_TRUE(rewards->item(0)->visible());
  EXPECT_EQ(rewards->item(0)->name()->text(), u"奖励5");
  EXPECT_FALSE(rewards->item(1)->visible());
  EXPECT_FALSE(rewards->next_button()->visible());
  EXPECT_TRUE(rewards->previous_button()->visible());
  EXPECT_EQ(view->lottery_button(), nullptr) << "no lottery without its page";
  EXPECT_TRUE(view->thanks_hint()->visible());
  std::vector<GridItemView*> rows = ranks->grid()->GetShownViews();
  ASSERT_GE(rows.size(), 4u);
  // The medals stand in for the rank number in the top rows; the fourth row is the first one
  // checked for its number as text.
  EXPECT_EQ(static_cast<MeleeAssistRankItemView*>(rows[0])->medal_image(), IDR_MELEE_MEDAL_GOLD);
  EXPECT_EQ(static_cast<MeleeAssistRankItemView*>(rows[2])->medal_image(), IDR_MELEE_MEDAL_BRONZE);
  EXPECT_EQ(static_cast<MeleeAssistRankItemView*>(rows[3])->rank()->text(), u"4");
  EXPECT_EQ(static_cast<MeleeAssistRankItemView*>(rows[0])->score()->text(), u"120");
  SaveScreenshot(view->GetWidget()->GetNativeWindow(), "melee_settlement_contributors");

  ScrollToEnd(ranks);
  ASSERT_TRUE(RunUntil([&] { return ranks->entries().size() == 12u; }, 15000));
  // Zero has two roles: sent in a request it asks for the start of the ranking, and received in an
  // answer it means that nothing is left. The log therefore holds 0 and 10, and no second 0.
  EXPECT_EQ(ranks->next_value(), 0);
  ScrollToEnd(ranks);
  RunFor(300);
  EXPECT_EQ(Asked("GetBattleAssistRank", "value"), (std::vector<int>{0, 10})) << "paging value 0 stops";
  ASSERT_TRUE(CloseAndWait(view->GetWidget(), CloseWay::kClose));

  // Nobody contributed: the empty text and no hint; a failed first page
  // keeps the hint hidden too.
  ASSERT_EQ(site_->Admin("POST", "/admin/battle/" + std::to_string(pk) + "/contributors", json::object()).code(), 0);
  // With no rewards the settlement has no reward box, which the height checked below depends on.
  settlement.rewards.clear();
  for (bool fail : {false, true}) {
    if (fail)
      site_->Admin("POST", "/admin/faults", {{"path", "/api/battle/assist-rank"}, {"status", 500}, {"times", 1}});
    view = OpenSettlement(settlement, pk);
    const int want = fail ? MeleeListView::kFailed : MeleeListView::kEmpty;
    ASSERT_TRUE(RunUntil([&] { return view->assist_rank()->state_label()->state() == want; }, 15000)) << fail;
    EXPECT_FALSE(view->thanks_hint()->visible());
    // Without the reward box and its gap (100 px) the info box has 10 px
    // more of the window's 90 px less, and the window grows less for the
    // breakdown.
    EXPECT_EQ(view->GetPreferredSize(), gfx::Size(613, with_rewards.height() - 100));
    EXPECT_LE(view->score_detail()->height(), view->score_detail()->GetScrollView()->GetContentsBounds().height());
    // Only the empty list is compared with a stored picture; the failed one is checked by its
    // state and the layout.
    if (!fail) {
      RunFor(100);
      EXPECT_EQ(CompareWithGolden(PaintView(view), "settlement_no_rewards"), "");
    }
    ASSERT_TRUE(CloseAndWait(view->GetWidget(), CloseWay::kClose));
  }
}

}  // namespace
