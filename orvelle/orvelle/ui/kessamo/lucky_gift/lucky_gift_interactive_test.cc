// The lucky gift windows under the test display, with a real service core
// over a real orvelle-site: the main page's cards and ticker, its empty
// and failed states, the record tabs with their footers and paging, the
// ticker's steps on a hand-run task runner, the award notice and the web
// windows' sizes, colours and closing events (their pages load in the
// real program's end-to-end test). The cards, the rules, a records page and
// the notice are painted offscreen and compared with their goldens, kept at
// half size.
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_record_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/strings/utf_string_conversions.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/ui/controls/grid_item_view.h"
#include "orvelle/orvelle/ui/controls/grid_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/controls/view_golden.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "orvelle/orvelle/ui/kessamo/lucky_gift/controls/lucky_gift_controls.h"
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_award_notice_view.h"
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_record/award_record_pages.h"
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_web_view.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/user_context.h"
#include "secret/secret_core_impl.h"
#include "tests/support/signed_in_core.h"
#include "tests/support/site_process.h"
#include "ui/base/events/event.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/font_list.h"
#include "ui/views/background.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/widget/widget.h"
#include "ui/views/window/hit_test.h"

namespace {

constexpr char kGoldens[] = "orvelle/orvelle/ui/kessamo/lucky_gift/testdata/golden";
constexpr int kGoldenShrink = 2;

// |view| painted offscreen against its golden |name|; the ticker, which
// moves on its own every 3 s, is left out of the picture.
std::string CompareWithGolden(views::View* view, const std::string& name, views::View* ticker = nullptr) {
  // A ticker is only hidden for the moment of painting and shown again below, so the checks that
  // follow in the same window still find it visible.
  if (ticker)
    ticker->SetVisible(false);
  // This is the four-argument overload for a painted picture, not a call back into this function.
  // The callers compare the result with "", so an empty string means a match and other text
  // describes the difference.
  const std::string problem = CompareWithGolden(PaintView(view), kGoldens, name, kGoldenShrink);
  if (ticker)
    ticker->SetVisible(true);
  return problem;
}

// Lets the expectations compare label texts with plain UTF-8 literals, which also print readably
// when a check fails.
std::string Text(const base::string16& text) {
  return base::UTF16ToUTF8(text);
}

// Runs posted tasks only when the test says so, delays ignored.
class ManualTaskRunner : public base::SingleThreadTaskRunner {
 public:
  // The delay is stored next to the task, not waited for, so a test can check which delay the
  // ticker asked for without spending that time.
  bool PostDelayedTask(const tracked_objects::Location& from_here, const base::Closure& task,
                       base::TimeDelta delay) override {
    tasks_.push_back({task, delay});
    return true;
  }
  // Nestable and non-nestable tasks share one queue, so RunOne() keeps the order in which they
  // were posted.
  bool PostNonNestableDelayedTask(const tracked_objects::Location& from_here, const base::Closure& task,
                                  base::TimeDelta delay) override {
    return PostDelayedTask(from_here, task, delay);
  }
  // The tests post and run tasks on one thread, so the answer is a constant.
  bool RunsTasksOnCurrentThread() const override { return true; }

  // Runs the first task; its delay, or -1 s when there was none.
  base::TimeDelta RunOne() {
    if (tasks_.empty())
      return base::TimeDelta::FromSeconds(-1);
    // The task is copied out and taken off the queue before it runs. A step that posts its
    // successor then leaves exactly that successor queued, and size() counts what is still
    // waiting.
    auto [task, delay] = tasks_.front();
    tasks_.pop_front();
    task.Run();
    return delay;
  }
  size_t size() const { return tasks_.size(); }

 private:
  // Private because the runner is reference counted: it goes away with its last scoped_refptr and
  // cannot be put on the stack or deleted by hand.
  ~ManualTaskRunner() override = default;
  std::deque<std::pair<base::Closure, base::TimeDelta>> tasks_;
};

// One big award as the site's admin call takes it. |value| comes back on the card as the total,
// and the fixed 12345 in value_3 as 1.2万, which shows the rounding to one decimal. The time 0 is
// what the second card shows as 00:00.
nlohmann::json BigAwardJson(int type, int value) {
  return {{"type", type}, {"img", ""}, {"value_1", value}, {"value_2", 2}, {"value_3", 12345}, {"value_4", 4},
          {"time", 0}};
}

// |count| records that differ only in their user name, u0, u1 and so on; tests that need a special
// name overwrite the fields afterwards.
nlohmann::json Records(int count, int type, int64_t time) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < count; ++i)
    list.push_back({{"type", type}, {"time", time}, {"gift_id", 1}, {"count", 3}, {"user_value", 20000},
                    {"anchor_value", 7}, {"uname", "u" + std::to_string(i)}, {"anchor_name", "主播"}});
  return list;
}

// The fixture for tests that need a signed-in service core and a running site. A test seeds the
// site first and opens its window after that, because the window asks for its awards as it comes
// up.
class LuckyGiftWindowTest : public orvelle_test::SignedInSiteTest<ProgramWindowTest> {
 protected:
  // |records| is optional: left null, its key is not sent at all, which differs from sending empty
  // lists.
  void Seed(const nlohmann::json& big, const nlohmann::json& normal, const nlohmann::json& records = nullptr) {
    nlohmann::json body = {{"room_id", site_->demo_room_id()}, {"big", big}, {"normal", normal}};
    if (!records.is_null())
      body["records"] = records;
    // An ASSERT failure returns from Seed() only. The calling test goes on and then fails at its
    // own waits.
    ASSERT_EQ(site_->Admin("POST", "/admin/lucky-gift", body).code(), 0);
  }

  // A window of its own (no owner) with the test's service core.
  LuckyGiftRecordView* OpenWindow() {
    auto* widget = new views::Widget;
    views::Widget::InitParams params;
    auto* view = new LuckyGiftRecordView(core_.get());
    OrvelleWidgetDelegate::ShowWindow(view, widget, params, true, true);
    // Waits for the widget to be shown, so that callers can measure, paint and take screenshots at
    // once. The awards may still be on their way, which is why callers wait again for the state
    // they need.
    RunUntil([&] { return widget->IsVisible(); });
    return view;
  }

};

// Opens a fresh window for three, two and one cards in turn, seeding the site anew each time. 25
// normal awards are seeded on purpose, more than the ticker takes, so that its limit is tested
// along with the cards.
TEST_F(LuckyGiftWindowTest, CardsSpreadEvenlyAndTheTickerTakesTwentyLines) {
  nlohmann::json normal = nlohmann::json::array();
  for (int i = 0; i < 25; ++i)
    normal.push_back({{"text", "抽中小电视"}, {"amount", 100 + i}, {"uname", "观众" + std::to_string(i)}});
  for (int cards = 3; cards >= 1; --cards) {
    // The second card gets type 2 and the others type 1, since the two types fill their labels
    // differently: type 1 shows a total, type 2 a time in label 0 and an empty label 1.
    nlohmann::json big = nlohmann::json::array();
    for (int i = 0; i < cards; ++i)
      big.push_back(BigAwardJson(i == 1 ? 2 : 1, 1000 * (i + 1)));
    Seed(big, normal);
    LuckyGiftRecordView* view = OpenWindow();
    ASSERT_TRUE(RunUntil([&] { return view->award_panel()->visible(); }, 15000));
    EXPECT_TRUE(view->presenter()->refresh_timer_for_testing()->IsRunning());
    RunFor(100);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(view->card(i)->visible(), i < cards) << cards;
    // The cards share the span of three with equal gaps.
    const int top = view->card(0)->y();
    // The span starts at 9, so top - 9 is the gap above the first card. It must equal the gap
    // between the two cards, give or take 2 pixels for integer division.
    if (cards == 2) {
      const int gap_above = top - 9;
      EXPECT_GT(view->card(1)->y(), view->card(0)->bounds().bottom());
      EXPECT_NEAR(view->card(1)->y() - view->card(0)->bounds().bottom(), gap_above, 2);
    }
    // A lone card has to start more than half its own height below the start of the span; a card
    // left at the top would start at about 9.
    if (cards == 1) {
      EXPECT_GT(top, 9 + view->card(0)->height() / 2) << "one card sits in the middle";
    }
    EXPECT_EQ(Text(view->card(0)->label(1)->text()), "总价值 1000");
    EXPECT_EQ(Text(view->card(0)->label(4)->text()), "观众 1.2万");
    if (cards >= 2) {
      EXPECT_EQ(Text(view->card(1)->label(0)->text()), "00:00 爆出大奖");
      EXPECT_TRUE(view->card(1)->label(1)->text().empty());
    }
    // The window was sized while loading; it still holds the cards and the ticker.
    gfx::Point ticker_bottom(0, view->ticker()->height());
    // The ticker's own coordinates start at its top left corner, so its lower edge is converted to
    // the window view's before it is compared with that view's height.
    views::View::ConvertPointToTarget(view->ticker(), view, &ticker_bottom);
    EXPECT_GT(view->ticker()->height(), 0);
    EXPECT_LE(ticker_bottom.y(), view->height()) << cards;
    EXPECT_GE(view->ticker()->y(), view->card(cards - 1)->bounds().bottom()) << "the ticker stays below the cards";
    // 20 of the 25 seeded lines are kept, and the amount 100 in the first of them shows that they
    // are taken from the front of the list.
    ASSERT_TRUE(RunUntil([&] { return view->ticker()->items().size() == 20u; }));
    EXPECT_EQ(view->ticker()->notice_list_view()->child_count(), 21) << "20 lines and the copy of the first";
    EXPECT_EQ(Text(view->ticker()->items()[0].right_text), "100");
    SaveScreenshot(view->GetWidget()->GetNativeWindow(), "lucky_gift_cards_" + std::to_string(cards));
    EXPECT_EQ(CompareWithGolden(view->award_panel(), "cards_" + std::to_string(cards), view->ticker()), "");
    // The window is closed before the next round, so each round opens with its own seed and not
    // with the awards of the last one.
    ASSERT_TRUE(CloseAndWait(view->GetWidget(), CloseWay::kClose));
  }
}

// Walks through the first answers that bring up no cards: an empty list, after which the refresh
// timer runs, and a failed request, after which it does not.
TEST_F(LuckyGiftWindowTest, EmptyAndFailedFirstAnswers) {
  Seed(nlohmann::json::array(), nlohmann::json::array());
  LuckyGiftRecordView* view = OpenWindow();
  ASSERT_TRUE(RunUntil([&] { return view->status_view()->state() == kEmpty; }, 15000));
  EXPECT_FALSE(view->award_panel()->visible());
  EXPECT_TRUE(view->presenter()->refresh_timer_for_testing()->IsRunning()) << "the refresh runs while empty";
  // A refresh with awards fills the cards but does not bring the panel up.
  Seed({BigAwardJson(1, 5)}, nlohmann::json::array());
  // The timer is stopped first, so that finding it running again proves that the answer to the
  // forced refresh has been handled. Left running, it would satisfy the wait below at once.
  view->presenter()->refresh_timer_for_testing()->Stop();
  view->presenter()->RefreshNowForTesting();
  ASSERT_TRUE(RunUntil([&] { return view->presenter()->refresh_timer_for_testing()->IsRunning(); }, 15000));
  EXPECT_FALSE(view->award_panel()->visible());
  ASSERT_TRUE(CloseAndWait(view->GetWidget(), CloseWay::kClose));

  // The fault is set for one request only and meets the first request of the window opened next.
  // The earlier window is closed by then, so its refresh cannot use the fault up.
  site_->Admin("POST", "/admin/faults", {{"path", "/api/lucky-gift/awards"}, {"status", 500}, {"times", 1}});
  view = OpenWindow();
  ASSERT_TRUE(RunUntil([&] { return view->status_view()->state() == kFailed; }, 15000));
  EXPECT_FALSE(view->presenter()->refresh_timer_for_testing()->IsRunning()) << "no refresh after a failure";
  ASSERT_TRUE(CloseAndWait(view->GetWidget(), CloseWay::kClose));
}

// Follows one window through its pages: main, records, main again, rules, and from there to the
// records through the ticker. The two ways into the records open different tabs, which the sizes
// of the seeded lists tell apart.
TEST_F(LuckyGiftWindowTest, PagesSwitchByTheHeaderButtonsAndTheTicker) {
  Seed({BigAwardJson(1, 5)}, {{{"text", "a"}, {"amount", 1}, {"uname", "x"}}, {{"text", "b"}, {"amount", 2}, {"uname", "y"}}},
       {{"big", Records(3, 1, 1700000000)}, {"normal", Records(25, 1, 1700000000)}, {"own", Records(2, 3, 1700000000)}});
  LuckyGiftRecordView* view = OpenWindow();
  ASSERT_TRUE(RunUntil([&] { return view->award_panel()->visible(); }, 15000));
  views::Button* records = view->records_button();
  view->ButtonPressed(records, ui::MouseEvent(ui::ET_MOUSE_RELEASED, gfx::Point(), gfx::Point(), 0));
  EXPECT_TRUE(view->records_page()->visible());
  // page(2) is the own tab, whose list was seeded with two records.
  ASSERT_TRUE(RunUntil([&] { return view->records_page()->page(2)->awards().size() == 2u; }, 15000))
      << "the records button opens the own tab";
  view->ButtonPressed(records, ui::MouseEvent(ui::ET_MOUSE_RELEASED, gfx::Point(), gfx::Point(), 0));
  EXPECT_TRUE(view->main_page()->visible()) << "pressed twice: back to the main page";
  view->ButtonPressed(view->rules_button(), ui::MouseEvent(ui::ET_MOUSE_RELEASED, gfx::Point(), gfx::Point(), 0));
  EXPECT_TRUE(view->rules_page()->visible());
  EXPECT_FALSE(view->rules_button()->visible());
  SaveScreenshot(view->GetWidget()->GetNativeWindow(), "lucky_gift_rules");
  EXPECT_EQ(CompareWithGolden(view->rules_page(), "rules"), "");
  // Calls the ticker's click handler directly; how a mouse release becomes this call is tested in
  // TickerTest. It is made from the rules page, so it also shows that the way to the records does
  // not start at the main page only.
  view->OnNoticeClicked();
  EXPECT_TRUE(view->records_page()->visible());
  AwardRecordPage* normal = view->records_page()->page(1);
  ASSERT_TRUE(RunUntil([&] { return normal->awards().size() == 10u; }, 15000)) << "the ticker opens the normal tab";
  // The 25 seeded records come 10 to a page, so 10 + 10 + 5 make three pages.
  EXPECT_EQ(normal->total_page(), 3);
  SaveScreenshot(view->GetWidget()->GetNativeWindow(), "lucky_gift_window_records");
  EXPECT_EQ(CompareWithGolden(view->records_page(), "records_normal"), "");
  ASSERT_TRUE(CloseAndWait(view->GetWidget(), CloseWay::kClose));
}

// Tests the record tabs without the window around them, which gives them a fixed size and lets a
// test select a tab directly.
class RecordPagesTest : public LuckyGiftWindowTest {
 protected:
  // The tabs in a window of their own.
  LuckyGiftRecordTabsView* OpenTabs() {
    auto* widget = new views::Widget;
    views::Widget::InitParams params;
    params.bounds = gfx::Rect(0, 0, 480, 420);
    widget->Init(params);
    tabs_ = new LuckyGiftRecordTabsView(core_.get());
    // The tabs build their bar and pages when they are added to a parent, so page() and
    // SelectTab() are of use only from here on.
    widget->SetContentsView(tabs_);
    widget->Show();
    RunUntil([&] { return widget->IsVisible(); });
    widget_ = widget;
    return tabs_;
  }
  void TearDown() override {
    // The widget goes first, while the service core that its pages were given still exists. It is
    // null when a test fails before OpenTabs().
    if (widget_)
      widget_->CloseNow();
    LuckyGiftWindowTest::TearDown();
  }
  int FooterState(AwardRecordPage* page) { return page->footer_state(); }

  LuckyGiftRecordTabsView* tabs_ = nullptr;
  views::Widget* widget_ = nullptr;
};

// Runs the three tabs one after the other: a list that fits on one page, a list of three pages
// with a failure in between, and the own list with its two kinds of rows.
TEST_F(RecordPagesTest, FootersPagingAndTimesOnTheComputersClock) {
  // 23:30 UTC on 2023-11-14, on a UTC machine, as the comments tab shows
  // it (not 07:30 of the 15th, the site's zone).
  setenv("TZ", "UTC", 1);
  // Makes the C library read TZ again, so that the conversion to local time uses the zone set just
  // above.
  tzset();
  // 1700000000 is 22:13:20 UTC on that day, and 4600 s (1:16:40) more make it 23:30:00.
  const int64_t late = 1700004600;
  Seed(nlohmann::json::array(), nlohmann::json::array(),
       {{"big", Records(4, 1, late)}, {"normal", Records(25, 1, late)}, {"own", {Records(1, 1, late)[0], Records(1, 3, late)[0]}}});
  LuckyGiftRecordTabsView* tabs = OpenTabs();
  RunFor(200);
  // The first tab counts as selected as soon as it is added, but its id is not stored yet, so no
  // page matches the selection and no request goes out.
  EXPECT_TRUE(tabs->page(0)->awards().empty()) << "adding the first tab loads nothing";

  tabs->SelectTab(1);
  AwardRecordPage* big = tabs->page(0);
  ASSERT_TRUE(RunUntil([&] { return big->awards().size() == 4u; }, 15000));
  EXPECT_EQ(FooterState(big), kFooterNoMore) << "one page: no more at once";
  // LoadMore() returns before any request, because the current page 1 is already the total of 1.
  big->LoadMore(0);
  EXPECT_FALSE(big->loading_more()) << "never asks for page 2";
  RunFor(100);
  std::vector<GridItemView*> rows = big->grid()->GetShownViews();
  // Four records and the footer, which is a grid item of its own.
  ASSERT_GE(rows.size(), 5u);
  std::vector<OrvelleLabel*> labels;
  for (views::View* v = rows[0]; v;) {
    // The first two labels of a record row are its date and time.
    std::function<void(views::View*)> collect = [&](views::View* view) {
      for (int i = 0; i < view->child_count(); ++i) {
        if (auto* label = dynamic_cast<OrvelleLabel*>(view->child_at(i)))
          labels.push_back(label);
        collect(view->child_at(i));
      }
    };
    collect(v);
    v = nullptr;
  }
  ASSERT_GE(labels.size(), 2u);
  EXPECT_EQ(Text(labels[0]->text()), "11-14");
  EXPECT_EQ(Text(labels[1]->text()), "23:30");

  tabs->SelectTab(2);
  AwardRecordPage* normal = tabs->page(1);
  ASSERT_TRUE(RunUntil([&] { return normal->awards().size() == 10u; }, 15000));
  // Page 1 of 3 is loaded, so the footer still promises more.
  EXPECT_EQ(FooterState(normal), kFooterMore);
  // A failed next page marks the footer; the next try asks for the same page.
  site_->Admin("POST", "/admin/faults", {{"path", "/api/lucky-gift/award-list"}, {"status", 500}, {"times", 1}});
  // The 5 is the row that goes to the top of the list once the next page has arrived; it does not
  // choose the page.
  normal->LoadMore(5);
  EXPECT_TRUE(normal->loading_more());
  // The second call finds loading_more() set and returns. Had it sent a request too, that one
  // would have passed the single fault and added ten records.
  normal->LoadMore(5);  // one at a time
  ASSERT_TRUE(RunUntil([&] { return !normal->loading_more(); }, 15000));
  EXPECT_EQ(FooterState(normal), kFooterFailed);
  // The page number moves only after a successful answer, so the next call asks for page 2 again
  // and no page is skipped.
  EXPECT_EQ(normal->current_page(), 1);
  normal->LoadMore(5);
  ASSERT_TRUE(RunUntil([&] { return normal->awards().size() == 20u; }, 15000));
  EXPECT_EQ(normal->current_page(), 2);
  // The third page holds the remaining 5 records, 20 + 5 = 25, and as page 3 of 3 it turns the
  // footer to no more.
  normal->LoadMore(5);
  ASSERT_TRUE(RunUntil([&] { return normal->awards().size() == 25u; }, 15000));
  EXPECT_EQ(FooterState(normal), kFooterNoMore);
  // Selecting the tab again starts over.
  tabs->SelectTab(2);
  // The count falls from 25 to 10 because a first page replaces the list, while later pages are
  // appended to it.
  ASSERT_TRUE(RunUntil([&] { return normal->awards().size() == 10u; }, 15000));

  tabs->SelectTab(3);
  AwardRecordPage* own = tabs->page(2);
  ASSERT_TRUE(RunUntil([&] { return own->awards().size() == 2u; }, 15000));
  EXPECT_EQ(own->GetItemTypeId(0, 0), AwardRecordPage::kRecordRow);
  EXPECT_EQ(own->GetItemTypeId(0, 1), AwardRecordPage::kOtherRow) << "type 3 is an other row";
  // Index 2 lies just past the two awards, which is where the footer sits.
  EXPECT_EQ(own->GetItemTypeId(0, 2), own->FooterTypeId());
}

// A name longer than its column is elided in its middle: it keeps its
// first character and shows that it goes on; it was centred and cut off at
// both ends.
TEST_F(RecordPagesTest, LongNamesKeepTheirStartAndShowThatTheyGoOn) {
  const std::string user = "一位名字特别特别特别长的热心观众朋友";
  const std::string anchor = "名字也特别特别特别长的主播大人";
  nlohmann::json big = Records(1, 1, 1700000000);
  big[0]["uname"] = user;
  big[0]["anchor_name"] = anchor;
  // Only the big list has a record, so the first shown row is the one with the long names.
  Seed(nlohmann::json::array(), nlohmann::json::array(), {{"big", big}, {"normal", nlohmann::json::array()}});
  LuckyGiftRecordTabsView* tabs = OpenTabs();
  tabs->SelectTab(1);
  AwardRecordPage* page = tabs->page(0);
  ASSERT_TRUE(RunUntil([&] { return page->awards().size() == 1u; }, 15000));
  RunFor(100);
  std::vector<GridItemView*> rows = page->grid()->GetShownViews();
  ASSERT_FALSE(rows.empty());
  std::vector<OrvelleLabel*> labels;
  std::function<void(views::View*)> collect = [&](views::View* view) {
    for (int i = 0; i < view->child_count(); ++i) {
      if (auto* label = dynamic_cast<OrvelleLabel*>(view->child_at(i)))
        labels.push_back(label);
      collect(view->child_at(i));
    }
  };
  collect(rows[0]);
  for (const std::string& name : {user, anchor}) {
    SCOPED_TRACE(name);
    // The label still holds the full name as its text; the shortening happens only in the string
    // worked out for painting, so the label can be found by the whole name.
    auto it = std::find_if(labels.begin(), labels.end(), [&](OrvelleLabel* l) { return Text(l->text()) == name; });
    ASSERT_NE(it, labels.end());
    base::string16 painted;
    gfx::Rect bounds;
    int flags = 0;
    (*it)->CalculateDrawStringParams(&painted, &bounds, &flags);
    // The painted string must fit the label's contents, otherwise it would still be clipped at its
    // edges. The first character and the ellipsis are checked separately below.
    EXPECT_LE(gfx::Canvas::GetStringWidth(painted, gfx::FontList((*it)->font())), (*it)->GetContentsBounds().width());
    EXPECT_EQ(painted.front(), (*it)->text().front());
    EXPECT_NE(painted.find(u'\u2026'), base::string16::npos) << Text(painted);
  }
}

// The ticker needs neither the site nor a signed-in user, so these tests run on the plain window
// fixture.
class TickerTest : public ProgramWindowTest {};

// Drives the ticker by hand: each RunOne() runs one posted task, and the queue's size shows
// whether a further step is waiting.
TEST_F(TickerTest, StepsWrapsAndNewLinesCancelTheWaitingStep) {
  auto* widget = new views::Widget;
  views::Widget::InitParams params;
  params.bounds = gfx::Rect(0, 0, 300, 40);
  widget->Init(params);
  auto* root = new views::View;
  widget->SetContentsView(root);
  struct Clicks : AnimatedNoticeViewDelegate {
    void OnNoticeClicked() override { ++count; }
    int count = 0;
  } clicks;
  auto* ticker = new AnimatedNoticeView(&clicks);
  root->AddChildView(ticker);
  ticker->SetBounds(0, 0, 300, 20);
  scoped_refptr<ManualTaskRunner> runner = base::MakeRefCounted<ManualTaskRunner>();
  // Set before the first lines are given, so that their update is queued here and not on the real
  // message loop.
  ticker->set_task_runner_for_testing(runner);

  ticker->SetNoticeItems({{u"A", u"1"}, {u"B", u"2"}});
  ASSERT_EQ(runner->size(), 1u);
  EXPECT_EQ(runner->RunOne(), base::TimeDelta());  // the update
  views::View* list = ticker->notice_list_view();
  // Two lines and the copy of the first one after them.
  ASSERT_EQ(list->child_count(), 3);
  const int line = list->child_at(0)->height();
  ASSERT_GT(line, 0);
  EXPECT_EQ(list->y(), 0);

  std::vector<int> tops;
  for (int step = 0; step < 4; ++step) {
    EXPECT_EQ(runner->RunOne(), base::TimeDelta::FromSeconds(3)) << "a step every 3 seconds";
    // Without this the move would still be under way and y() would be somewhere between two lines.
    ticker->bounds_animator()->Cancel();  // ends the move at its target
    tops.push_back(list->y());
  }
  // A, B, the copy of A, which gives way to A at 0 without a jump, then B.
  EXPECT_EQ(tops, (std::vector<int>{-line, 0, -line, 0}));

  // New lines cancel the waiting step; after the update the first line is up.
  ASSERT_EQ(runner->size(), 1u);
  ticker->SetNoticeItems({{u"C", u"3"}});
  // Cancelling does not take the old step out of the queue: it stays in front as a task without
  // effect, and the update for C waits behind it.
  ASSERT_EQ(runner->size(), 2u);
  runner->RunOne();  // the old step: dropped
  EXPECT_EQ(list->child_count(), 3) << "nothing ran yet";
  runner->RunOne();
  EXPECT_EQ(list->child_count(), 1) << "one line, standing still";
  // A single line has no copy and posts no step, so nothing is left to run.
  EXPECT_EQ(runner->size(), 0u);

  // Only a left release over the ticker is a click.
  const gfx::Point inside(10, 5);
  // Right button inside, then left button far below the 20 pixel high ticker: each release fails
  // one of the two conditions, and the counter must stay at 0.
  ticker->OnMouseReleased(ui::MouseEvent(ui::ET_MOUSE_RELEASED, inside, inside, ui::EF_RIGHT_MOUSE_BUTTON));
  ticker->OnMouseReleased(ui::MouseEvent(ui::ET_MOUSE_RELEASED, gfx::Point(10, 500), gfx::Point(10, 500),
                                         ui::EF_LEFT_MOUSE_BUTTON));
  EXPECT_EQ(clicks.count, 0);
  ticker->OnMouseReleased(ui::MouseEvent(ui::ET_MOUSE_RELEASED, inside, inside, ui::EF_LEFT_MOUSE_BUTTON));
  EXPECT_EQ(clicks.count, 1);
  // Closes the window before |clicks| goes out of scope, as the ticker was given a pointer to it.
  widget->CloseNow();
}

TEST_F(TickerTest, FormatsTakeTheirArgumentsInOrderAndNeverAsFormats) {
  // The first argument looks like a format itself. It must come out as it is, and the second
  // argument must land in its own place, not in the inserted %ls.
  EXPECT_EQ(Text(FormatLocalized(IDS_LUCKY_GIFT_TICKER_LINE, {u"%ls", u"b"})), "%ls b");
  // With no argument left, the placeholder stays in the text.
  EXPECT_EQ(Text(FormatLocalized(IDS_LUCKY_GIFT_CARD_TOTAL, {})), "总价值 %ls");
  const base::string16 long_name(40, u'名');
  const base::string16 cut = ElideToSampleWidths(long_name, 6);
  EXPECT_LT(cut.size(), long_name.size());
  EXPECT_EQ(cut.back(), u'…');
  // A text that fits the given width comes back unchanged, without an ellipsis.
  EXPECT_EQ(ElideToSampleWidths(u"短", 2), u"短");
}

class NoticeAndWebTest : public ProgramWindowTest {};

// Shows one notice and then asks for a second while the first is open. The long user name and gift
// name are there to make the paragraph shorten them.
TEST_F(NoticeAndWebTest, TheNoticeFillsItsFormatsAndASecondOnlyActivates) {
  LuckyGiftAwardNotice notice;
  notice.coin = u"520";
  notice.user_name = base::string16(30, u'长');
  notice.start_time = u"20:00";
  notice.end_time = u"20:05";
  notice.gift_name = u"非常非常长的礼物名字";
  ShowLuckyGiftAwardNoticeWindow(nullptr, notice);
  LuckyGiftAwardNoticeView* view = LuckyGiftAwardNoticeView::GetShown();
  ASSERT_TRUE(view && view->GetWidget());
  RunUntil([&] { return view->GetWidget()->IsVisible(); });
  EXPECT_EQ(Text(view->coin_label()->text()), "获得 520 金瓜子");
  const std::string paragraph = Text(view->paragraph_label()->text());
  EXPECT_NE(paragraph.find("…"), std::string::npos) << paragraph;
  EXPECT_NE(paragraph.find("20:00 至 20:05"), std::string::npos) << paragraph;
  EXPECT_EQ(paragraph.find(Text(notice.user_name)), std::string::npos) << "the name is cut";
  notice.coin = u"1";
  ShowLuckyGiftAwardNoticeWindow(nullptr, notice);
  // Same view, same text: the second request changes nothing in the open notice.
  EXPECT_EQ(LuckyGiftAwardNoticeView::GetShown(), view);
  EXPECT_EQ(Text(view->coin_label()->text()), "获得 520 金瓜子") << "the open notice keeps its text";
  // The header drags the window; the close button does not.
  const gfx::Point header = view->header()->bounds().CenterPoint();
  gfx::Point in_widget = header;
  views::View::ConvertPointToWidget(view, &in_widget);
  // HTCAPTION is what lets the window system drag the window by this point, while HTCLIENT below
  // leaves the close button its clicks.
  EXPECT_EQ(view->NonClientHitTest(in_widget), HTCAPTION);
  gfx::Point close = view->close_button()->bounds().CenterPoint();
  views::View::ConvertPointToWidget(view, &close);
  EXPECT_EQ(view->NonClientHitTest(close), HTCLIENT);
  SaveScreenshot(view->GetWidget()->GetNativeWindow(), "lucky_gift_notice_window");
  EXPECT_EQ(CompareWithGolden(view, "notice"), "");
  view->ButtonPressed(view->close_button(), ui::MouseEvent(ui::ET_MOUSE_RELEASED, gfx::Point(), gfx::Point(), 0));
  // GetShown() has to become null once the window has closed, since a later notice opens a new
  // window only then.
  ASSERT_TRUE(RunUntil([] { return !LuckyGiftAwardNoticeView::GetShown(); }));
}

// In pc_ui the first two fields are the width and height before DPI scaling and the third is the
// background as a hex colour. The test reads them back from the views and then sends closing
// events by hand.
TEST_F(NoticeAndWebTest, WebWindowsTakeTheirSizeAndColourAndCloseOnTheirOwnEvent) {
  const std::string site = "http://127.0.0.1:2280";
  // The windows compare an address with the site set here, so this must come before the first one
  // is opened.
  setenv("ORVELLE_SITE_URL", site.c_str(), 1);
  ShowLuckyGiftInfoWindow(nullptr, "http://elsewhere.example/page?pc_ui=290,320,ffffff,0");
  EXPECT_FALSE(LuckyGiftInfoView::GetShown()) << "a page outside the site opens nothing";

  ShowLuckyGiftInfoWindow(nullptr, site + "/page/lucky-gift?pc_ui=290,320,ffffff,0");
  LuckyGiftInfoView* info = LuckyGiftInfoView::GetShown();
  ASSERT_TRUE(info && info->GetWidget());
  EXPECT_EQ(info->GetPreferredSize(), gfx::Size(GetLengthByDPIScale(290), GetLengthByDPIScale(320)));
  RunUntil([&] { return info->GetWidget()->IsVisible(); });
  EXPECT_EQ(info->background()->get_color(), SkColorSetRGB(0xFF, 0xFF, 0xFF));
  ShowLuckyGiftInfoWindow(nullptr, site + "/page/lucky-gift?pc_ui=100,100,000000,0");
  // The information window ignores the second address and keeps the width 290; the award window
  // below behaves differently and takes the new one.
  EXPECT_EQ(LuckyGiftInfoView::GetShown(), info);
  EXPECT_EQ(info->params().width, "290") << "a second information page only activates";

  ShowLuckyGiftAwardWindow(nullptr, site + "/page/lucky-gift/award?pc_ui=300,200,,0");
  LuckyGiftAwardView* award = LuckyGiftAwardView::GetShown();
  ASSERT_TRUE(award && award->GetWidget());
  RunUntil([&] { return award->GetWidget()->IsVisible(); });
  EXPECT_EQ(award->background()->get_color(), SkColor(0xFFBC3428)) << "an empty colour keeps the default";
  ShowLuckyGiftAwardWindow(nullptr, site + "/page/lucky-gift/award?pc_ui=310,210,00ff00,0");
  EXPECT_EQ(LuckyGiftAwardView::GetShown(), award);
  EXPECT_EQ(award->params().width, "310") << "a second award page loads its address";

  // A 404 shows the failure placeholder.
  award->OnLoadEnd(site, 404);
  EXPECT_EQ(award->status_view()->state(), kFailed);
  EXPECT_TRUE(award->page()->hidden());

  // Each closing event closes only its own window; other names nothing.
  for (const char* name : {"luckygiftinfoclosed", "LuckyGiftInfoClose", "LuckyGiftInfoClosed2", "LuckyGiftAwardClosed"})
    info->OnWebMessage(name, nullptr);
  // The names must match exactly, case included, and an event meant for the information window
  // leaves the award window open.
  award->OnWebMessage("LuckyGiftInfoClosed", nullptr);
  // Gives a close that was started by mistake time to finish, so that the check below would notice
  // it.
  RunFor(100);
  EXPECT_TRUE(LuckyGiftInfoView::GetShown() && LuckyGiftAwardView::GetShown());
  info->OnWebMessage("LuckyGiftInfoClosed", nullptr);
  ASSERT_TRUE(RunUntil([] { return !LuckyGiftInfoView::GetShown(); }));
  EXPECT_TRUE(LuckyGiftAwardView::GetShown());
  award->OnWebMessage("LuckyGiftAwardClosed", nullptr);
  ASSERT_TRUE(RunUntil([] { return !LuckyGiftAwardView::GetShown(); }));
}

}  // namespace
