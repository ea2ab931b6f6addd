// The live area chooser under the test display: pages of 16, the search
// across categories, the recent areas and what confirm saves, with a real
// service core over a real orvelle-site for the recent-area request.
#include "orvelle/orvelle/ui/kessamo/live_partition/live_partition_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <tuple>
#include <vector>

#include "base/bind.h"
#include "base/notification/notification_service.h"
#include "base/strings/utf_string_conversions.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/kessamo/user_info/user_info_service.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_capsule_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_search_list_view.h"
#include "orvelle/orvelle/ui/kessamo/live_partition/tab_pane_partition_view.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/room_info_store.h"
#include "secret/secret_core_impl.h"
#include "tests/support/site_process.h"
#include "ui/gfx/font_list.h"
#include "ui/views/widget/widget.h"

namespace {

using Areas = std::vector<secret::LiveStreamingService::AreaListInfo>;
using orvelle_test::SiteProcess;

// |counts| sub-areas per category; ids are category * 100 + position.
Areas MakeAreas(std::initializer_list<int> counts) {
  // Names and ids share one number, so a test can go from text to id at a glance: the third
  // category's 18th area is 3 * 100 + 18, id "318" and name "区318". A count above 100 would run
  // into the next category's ids, since position 101 of category 1 is already 201.
  Areas areas;
  int category = 1;
  for (int count : counts) {
    secret::LiveStreamingService::AreaListInfo info;
    info.id = category;
    info.name = "分类" + std::to_string(category);
    for (int i = 1; i <= count; ++i) {
      secret::LiveStreamingService::AreaInfo area;
      area.id = std::to_string(category * 100 + i);
      area.parent_id = std::to_string(category);
      area.name = "区" + std::to_string(category * 100 + i);
      info.list.push_back(area);
    }
    areas.push_back(info);
    ++category;
  }
  return areas;
}

// Each test gets its own service core, data folder and recorders, while the site process is shared
// by the whole suite, so what one test stores on the site is still there for the next. The
// chooser's callbacks write into the fixture's members, which the tests then compare.
class LivePartitionTest : public ProgramWindowTest {
 protected:
  static void SetUpTestSuite() {
    ProgramWindowTest::SetUpTestSuite();
    site_ = new SiteProcess();
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  void SetUp() override {
    ProgramWindowTest::SetUp();
    ASSERT_TRUE(site_->ok()) << site_->error();
    // mkdtemp writes the folder's final name over the X's, so the pattern has to be a writable
    // array and not a string literal.
    char pattern[] = "/tmp/live_partition_XXXXXX";
    dir_ = mkdtemp(pattern);
    secret::SecretCoreImpl::Options options;
    options.site_url = site_->base_url();
    core_ = base::MakeRefCounted<secret::SecretCoreImpl>(options);
    core_->Initialize(base::ThreadTaskRunnerHandle::Get(), dir_, nullptr);
    token_ = site_->Login();
    core_->SetLoginInfo(false, site_->demo_uid(), SiteProcess::kDemoUser, token_, "", time(nullptr) + 3600, "", "",
                        false);
    // The chooser starts from these values. Area 101 is the first area of the first category in
    // every list MakeAreas builds here, and the title comes back in what confirm saves.
    core_->user_context()->set_room_id(site_->demo_room_id());
    core_->room_info()->set_title("我的直播间");
    core_->room_info()->set_area_id(101);
  }

  void TearDown() override {
    ProgramWindowTest::TearDown();
    // The core goes down after the base class's teardown, because a presenter holds it only as a
    // bare pointer.
    core_->Shutdown();
  }

  // Opens the chooser with callbacks that record into the fixture, waits until it is visible and
  // returns its contents. The view belongs to the window, so the pointer is good only while that
  // window is open. |colive_idle| is bound by value and stays the answer for this window.
  LivePartitionView* Open(bool colive_idle = true) {
    LivePartitionView::Dependencies deps;
    deps.secret_core = core_.get();
    deps.update_room_info = base::Bind(
        [](std::vector<std::tuple<std::string, int, std::string>>* saved, const std::string& title, int id,
           const std::string& name) { saved->emplace_back(title, id, name); },
        &saved_);
    deps.request_area_list = base::Bind([](int* count) { ++*count; }, &area_list_requests_);
    deps.is_colive_idle = base::Bind([](bool idle) { return idle; }, colive_idle);
    // Only the message id is kept; the title is dropped.
    deps.show_message = base::Bind([](std::vector<int>* shown, int title, int message) { shown->push_back(message); },
                                   &messages_);
    ShowLivePartitionWindow(nullptr, OrvelleWidgetDelegate::ClosingCallback(), std::move(deps));
    LivePartitionWindow* window = LivePartitionWindow::GetShown();
    // An ASSERT cannot be used here, since it returns without a value and this method has to
    // return a view.
    EXPECT_TRUE(window && window->GetWidget());
    RunUntil([&] { return window->GetWidget()->IsVisible(); });
    return window->contents();
  }

  // Plays the part of the user info service by announcing |areas| to every observer. Callers can
  // pass a temporary, because the presenter copies the list while it handles the notification.
  void SendAreas(const Areas& areas) {
    orvelle::Notify<orvelle::NOTIFICATION_LIVE_AREA_CHANGED>(&areas);
    RunFor(50);  // the panes fill their pages in posted tasks
  }

  static std::string Text(const base::string16& text) { return base::UTF16ToUTF8(text); }

  static SiteProcess* site_;
  // Carries the notifications between SendAreas and the presenter. It is declared before |core_|
  // and so destroyed after it.
  NotificationService notification_service_;
  std::string dir_;
  std::string token_;
  scoped_refptr<secret::SecretCoreImpl> core_;
  // One entry per successful confirm: title, area id, area name.
  std::vector<std::tuple<std::string, int, std::string>> saved_;
  std::vector<int> messages_;
  int area_list_requests_ = 0;
};

SiteProcess* LivePartitionTest::site_ = nullptr;

// Tests both sides of the page limit: 16 areas fit one page exactly, while the 17th opens a
// second.
TEST_F(LivePartitionTest, PagesOfSixteen) {
  LivePartitionView* view = Open();
  EXPECT_EQ(area_list_requests_, 1);
  // Until a list arrives the loading view stands in for the tabs; the announcement swaps the two.
  EXPECT_TRUE(view->loading_view()->visible());
  SendAreas(MakeAreas({16, 17}));
  EXPECT_FALSE(view->loading_view()->visible());
  EXPECT_TRUE(view->tab_container()->visible());
  ASSERT_EQ(view->panes().size(), 2u);

  TabPanePartitionView* sixteen = view->panes()[0].second;
  // One page shows no page number.
  EXPECT_EQ(Text(sixteen->page_label()->text()), "");
  EXPECT_FALSE(sixteen->previous_button()->visible());
  EXPECT_FALSE(sixteen->next_button()->visible());

  TabPanePartitionView* seventeen = view->panes()[1].second;
  // On the first of two pages only the forward button shows, and on the last only the backward
  // one.
  EXPECT_EQ(Text(seventeen->page_label()->text()), "1/2");
  EXPECT_FALSE(seventeen->previous_button()->visible());
  EXPECT_TRUE(seventeen->next_button()->visible());
  seventeen->ButtonPressed(seventeen->next_button(), ui::MouseEvent(ui::ET_MOUSE_PRESSED, {}, {}, 0));
  RunFor(50);
  EXPECT_EQ(Text(seventeen->page_label()->text()), "2/2");
  int shown = 0;
  // Page two holds 17 - 16 = 1 area. Visibility is what counts, since a button in the list need
  // not be shown.
  for (KessamoCapsuleButton* button : seventeen->buttons())
    shown += button->visible();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(seventeen->previous_button()->visible());
  EXPECT_FALSE(seventeen->next_button()->visible());

  // The room's area (101) is the current one, marked in its pane.
  EXPECT_EQ(Text(view->current_area_label()->text()), "区101");
  EXPECT_TRUE(sixteen->buttons()[0]->selected());
}

// The site has six categories; every tab lies inside the strip, where the
// pointer reaches it.
TEST_F(LivePartitionTest, EveryCategorysTabFitsTheStripAndTakesAClick) {
  LivePartitionView* view = Open();
  SendAreas(MakeAreas({3, 3, 3, 3, 3, 3}));
  ASSERT_EQ(view->panes().size(), 6u);
  // Strip and tabs are both taken in screen coordinates, so they can be compared directly and the
  // tab's centre can be handed to the pointer tool as it is.
  const gfx::Rect strip = view->tabs()->GetBoundsInScreen();
  SaveScreenshot(view->GetWidget()->GetNativeWindow(), "live_partition_six_tabs");
  for (const auto& [item, pane] : view->panes()) {
    const gfx::Rect tab = item->GetBoundsInScreen();
    SCOPED_TRACE(tab.ToString() + " in " + strip.ToString());
    EXPECT_TRUE(strip.Contains(tab));
    // Tabs may shrink to fit six in the strip, but not below half the width they ask for.
    EXPECT_GE(tab.width(), item->GetPreferredSize().width() / 2);
    const gfx::Point centre = tab.CenterPoint();
    // A real pointer click, which proves that nothing covers the tab; calling the handler directly
    // would not show that.
    ASSERT_TRUE(XdoTool("mousemove --sync " + std::to_string(centre.x()) + " " + std::to_string(centre.y()) +
                        " click 1"));
    // The click arrives through the display server, so its effects are waited for and not checked
    // at once.
    EXPECT_TRUE(RunUntil([&] { return view->tabs()->GetSelectedTabId() == item->id(); }));
    EXPECT_TRUE(RunUntil([&] { return pane->visible(); }));
  }
}

// The contents scrolls in the window's flat scroll view: a window shorter
// than the contents shows the vertical bar beside it, and wheel turns bring
// the hint at the bottom into view.
TEST_F(LivePartitionTest, AWindowTooShortForTheContentsScrollsIt) {
  LivePartitionView* view = Open();
  SendAreas(MakeAreas({20, 3}));
  OrvelleScrollView* scroll = view->GetScrollView();
  ASSERT_EQ(scroll->contents(), view);
  EXPECT_STREQ(scroll->GetClassName(), "OrvelleScrollView");
  views::Widget* widget = view->GetWidget();
  const gfx::Rect bounds = widget->GetWindowBoundsInScreen();
  // Only the height changes; place and width stay, so any change in the contents' width comes from
  // the bar.
  widget->SetBounds(gfx::Rect(bounds.x(), bounds.y(), bounds.width(), 360));
  ASSERT_TRUE(RunUntil([&] { return scroll->GetContentsBounds().height() < view->height(); }));
  EXPECT_TRUE(scroll->vertical_scroll_bar()->visible());
  // The bar takes its room from the contents instead of lying over them.
  EXPECT_EQ(view->width(), scroll->GetContentsBounds().width() - scroll->GetScrollBarWidth());
  SaveScreenshot(widget->GetNativeWindow(), "live_partition_short_window");

  // Over the first row of area buttons, below the search box's native edit.
  const gfx::Rect pane = view->panes()[0].second->GetBoundsInScreen();
  const gfx::Point over(pane.CenterPoint().x(), pane.y() + 15);
  // The detour to another point makes the second move a real one even if the pointer already
  // rested on the target.
  ASSERT_TRUE(XdoTool("mousemove --sync 1000 700 mousemove --sync " + std::to_string(over.x()) + " " +
                      std::to_string(over.y())));
  RunFor(100);
  // Button 5 is one wheel notch downwards; ten of them are meant to be enough to reach the end.
  ASSERT_TRUE(XdoTool("click --repeat 10 --delay 30 5"));
  // The end is reached when the lower edge of the visible part meets the view's full height.
  EXPECT_TRUE(RunUntil([&] { return scroll->GetVisibleRect().bottom() == view->height(); }))
      << scroll->GetVisibleRect().ToString();
}

TEST_F(LivePartitionTest, SearchSelectsTheCategoryAndPageOfTheResult) {
  LivePartitionView* view = Open();
  // The third category needs two pages: 301 to 316 on the first and 317 to 320 on the second. Area
  // 318 is therefore the second button of page two, which is what the checks on page() and
  // buttons()[1] rely on.
  SendAreas(MakeAreas({3, 3, 20}));
  view->search_box()->SetText(u"区318");
  // The handler is called directly with the same text, so the search runs at this point without
  // any typing.
  view->ContentsChanged(view->search_box(), u"区318");
  ASSERT_EQ(view->search_box()->GetItemCount(), 1);
  EXPECT_EQ(Text(view->search_box()->GetItemText(0)), "区318");
  view->OnItemSelected(view->search_box(), u"区318", 318, 0);
  // Positions count from zero, so the third category is panes()[2].
  EXPECT_EQ(view->tabs()->GetSelectedItem(), view->panes()[2].first);
  EXPECT_EQ(view->GetChosenAreaId(), 318);
  // The pane turns to the result's page in a posted task, so the loop has to run before its
  // buttons are read.
  RunFor(50);
  TabPanePartitionView* pane = view->panes()[2].second;
  EXPECT_EQ(pane->page(), 2);
  EXPECT_TRUE(pane->buttons()[1]->selected());
  EXPECT_EQ(Text(view->current_area_label()->text()), "区318");

  // No match: one item saying so; choosing it goes back to the first tab.
  view->ContentsChanged(view->search_box(), u"zzzz");
  ASSERT_EQ(view->search_box()->GetItemCount(), 1);
  EXPECT_EQ(view->search_box()->GetItemText(0), GetLocalizedString(IDS_LIVE_PARTITION_NO_MATCH));
  view->OnItemSelected(view->search_box(), view->search_box()->GetItemText(0), 0, 0);
  EXPECT_EQ(view->tabs()->GetSelectedItem(), view->panes()[0].first);
  EXPECT_EQ(view->GetChosenAreaId(), 318) << "the failed search chose nothing";

  // An empty box lists nothing.
  view->ContentsChanged(view->search_box(), u"");
  EXPECT_EQ(view->search_box()->GetItemCount(), 0);
  SaveScreenshot(view->GetWidget()->GetNativeWindow(), "live_partition_search");
}

// Five areas are handed over for three buttons; the last two, 304 and 305, get none. The order of
// the reply is kept, so the second button is 302 with its badge of 1.
TEST_F(LivePartitionTest, RecentAreasFillAtMostThreeButtons) {
  LivePartitionView* view = Open();
  std::vector<ChannelInfo> five = {{301, u"a", 0}, {302, u"b", 1}, {303, u"c", 0}, {304, u"d", 0}, {305, u"e", 0}};
  view->OnMyChooseAreaReady(five);
  for (KessamoCapsuleButton* button : view->recent_buttons())
    EXPECT_TRUE(button->visible());
  EXPECT_EQ(view->recent_buttons()[1]->id(), 302);
  EXPECT_EQ(view->recent_badge(1), 1);
  // 101 is still the room's own area from SetUp.
  EXPECT_EQ(view->GetChosenAreaId(), 101) << "nothing is chosen by the reply";
  view->ButtonPressed(view->recent_buttons()[2], ui::MouseEvent(ui::ET_MOUSE_PRESSED, {}, {}, 0));
  EXPECT_EQ(view->GetChosenAreaId(), 303);
  EXPECT_TRUE(view->recent_buttons()[2]->selected());
  // No area list was sent in this test, so the name can only come from the recent entry itself.
  EXPECT_EQ(Text(view->current_area_label()->text()), "c");
  LivePartitionWindow::GetShown()->GetWidget()->Close();
  // Closing takes effect later. Opening again before the old window is gone could find that one
  // through GetShown.
  RunUntil([] { return !LivePartitionWindow::GetShown(); });

  view = Open();
  // With a single area the two spare buttons have to be hidden, not left empty.
  view->OnMyChooseAreaReady({{301, u"a", 0}});
  EXPECT_TRUE(view->recent_buttons()[0]->visible());
  EXPECT_FALSE(view->recent_buttons()[1]->visible());
  EXPECT_FALSE(view->recent_buttons()[2]->visible());
}

TEST_F(LivePartitionTest, TheSitesRecentAreasArriveThroughTheServiceCore) {
  // The site keeps the areas the room was set to.
  for (int area : {401, 302})
    site_->Call("POST", "/api/room/update", {{"room_id", site_->demo_room_id()}, {"area_id", area}}, token_);
  // The room was set to 401 and then to 302, and the latest comes first: 302 on the first button,
  // 401 on the second.
  LivePartitionView* view = Open();
  // Waiting for the second button means both areas have arrived. The limit is long because the
  // answer comes from another process.
  ASSERT_TRUE(RunUntil([&] { return view->recent_buttons()[1]->visible(); }, 15000));
  EXPECT_EQ(view->recent_buttons()[0]->id(), 302);
  EXPECT_EQ(view->recent_badge(0), 1);
  EXPECT_EQ(view->recent_buttons()[1]->id(), 401);
}

// While co-streaming is busy, confirming the room's present area 101 is still allowed, but moving
// to 202 is refused with a message and nothing more is saved.
TEST_F(LivePartitionTest, ConfirmDuringCoStreamingSavesOnlyAnUnchangedArea) {
  LivePartitionView* view = Open(/*colive_idle=*/false);
  SendAreas(MakeAreas({3, 3}));
  EXPECT_TRUE(view->Commit());
  ASSERT_EQ(saved_.size(), 1u);
  // The room info set in SetUp holds just the id; the name was looked up in the list that was
  // sent.
  EXPECT_EQ(saved_[0], std::make_tuple(std::string("我的直播间"), 101, std::string("区101")));

  view->OnAreaSelected({202, u"区202", 0});
  EXPECT_FALSE(view->Commit());
  EXPECT_EQ(messages_, std::vector<int>{IDS_LIVE_PARTITION_COLIVE_BUSY});
  EXPECT_EQ(saved_.size(), 1u);
}

TEST_F(LivePartitionTest, ConfirmWithoutAnAreaOrWithoutItsName) {
  // Set before the window opens, which is when the chooser takes the room's area. An id of 0
  // counts as no area, so confirm refuses it.
  core_->room_info()->set_area_id(0);
  LivePartitionView* view = Open();
  EXPECT_FALSE(view->Commit());
  EXPECT_EQ(messages_, std::vector<int>{IDS_LIVE_PARTITION_NONE_CHOSEN});
  LivePartitionWindow::GetShown()->GetWidget()->Close();
  RunUntil([] { return !LivePartitionWindow::GetShown(); });

  // An area no list holds: saved with an empty name.
  core_->room_info()->set_area_id(999);
  view = Open();
  // The list holds only 101 to 103, so 999 finds no name and the label stays empty, yet the id is
  // still saved.
  SendAreas(MakeAreas({3}));
  EXPECT_TRUE(view->current_area_label()->text().empty());
  EXPECT_TRUE(view->Commit());
  EXPECT_EQ(saved_.back(), std::make_tuple(std::string("我的直播间"), 999, std::string()));

  // A failed list keeps the loading view with the failure text.
  LivePartitionWindow::GetShown()->GetWidget()->Close();
  RunUntil([] { return !LivePartitionWindow::GetShown(); });
  view = Open();
  // False stands for a request that failed, true for an answer without areas. The presenter logs
  // them differently but reports both to the view as a failure.
  bool empty = false;
  orvelle::Notify<orvelle::NOTIFICATION_LIVE_AREA_INFO_UNAVAILABLE>(&empty);
  EXPECT_TRUE(view->loading_view()->visible());
  EXPECT_EQ(view->loading_label()->text(), GetLocalizedString(IDS_LIVE_PARTITION_LOAD_FAILED));
}

TEST_F(LivePartitionTest, ARecentAreaChipIsAsWideAsItsNameOnEveryOpening) {
  const int area_button_width = GetAreaButtonSize().width();
  // Opened twice, because the width has to come out the same in a new window as in the first.
  for (int opening = 1; opening <= 2; ++opening) {
    LivePartitionView* view = Open();
    // The site's own answer first, then one with a long name.
    RunFor(300);
    // This second reply replaces the first on the buttons, so it must not be overtaken by the
    // site's own.
    view->OnMyChooseAreaReady({{301, u"单机游戏", 0}, {302, u"这是一个名字特别长的分区", 0}});
    // Laid out at once, so that the widths read below belong to the new names.
    view->GetWidget()->GetRootView()->Layout();
    RunFor(50);
    EXPECT_EQ(view->recent_buttons()[1]->text(), u"这是一个名字特别长的分区");
    int shown = 0;
    for (KessamoCapsuleButton* chip : view->recent_buttons()) {
      if (!chip->visible())
        continue;
      ++shown;
      // The name's width in the 12 px font plus one chip height as room at the ends. If an area
      // button were 90 wide, a need of 70 would give a chip of 90 and a need of 160 one of 160.
      const int needed = gfx::FontList(kFontPx12).GetStringWidth(chip->text()) + chip->height();
      EXPECT_EQ(chip->width(), std::max(area_button_width, needed))
          << "opening " << opening << ": \"" << base::UTF16ToUTF8(chip->text())
          << "\" is as wide as an area button, or as its name needs";
      EXPECT_LE(chip->parent()->bounds().right(), view->width()) << "opening " << opening << ": the row fits";
    }
    // Hidden chips are skipped above, so without this count the loop could pass having measured
    // nothing.
    EXPECT_GE(shown, 2);
    SaveScreenshot(view->GetWidget()->GetNativeWindow(), "live_partition_recent_" + std::to_string(opening));
    LivePartitionWindow::GetShown()->GetWidget()->Close();
    RunUntil([] { return !LivePartitionWindow::GetShown(); });
  }
}

}  // namespace
