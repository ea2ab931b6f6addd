// The co-streaming boxes and the invitation toast under the test display,
// driven with xdotool: a box over a box takes the clicks of the one below
// until it closes; the toast counts its 15 seconds down in the bottom-right
// corner and refuses when they run out, unless a reason is being chosen. The record lists, whose rows are
// made only for the part of the list on screen, against golden images.
#include <gtest/gtest.h>

#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "base/logging.h"
#include "base/notification/notification_service.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"
#include "orvelle/orvelle/ui/controls/press_counter_test_util.h"
#include "orvelle/orvelle/ui/controls/view_golden.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_message_box.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_notify_box.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_opt_view.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_record_lists.h"
#include "ui/gfx/screen.h"
#include "ui/views/widget/widget.h"

namespace {

std::mutex g_lines_mutex;
std::vector<std::string>* g_lines = nullptr;

bool KeepColiveLines(int, const char*, int, size_t start, const std::string& message) {
  std::lock_guard<std::mutex> lock(g_lines_mutex);
  if (g_lines && message.find("Co-streaming ", start) != std::string::npos)
    g_lines->push_back(message.substr(start));
  return false;
}

struct Point {
  int x = -1;
  int y = -1;
};

class ColiveViewsInteractiveTest : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    std::lock_guard<std::mutex> lock(g_lines_mutex);
    g_lines = &lines_;
    logging::SetLogMessageHandler(&KeepColiveLines);
  }
  void TearDown() override {
    logging::SetLogMessageHandler(nullptr);
    {
      std::lock_guard<std::mutex> lock(g_lines_mutex);
      g_lines = nullptr;
    }
    ProgramWindowTest::TearDown();
  }

  // The places of every "<prefix>X,Y" logged so far, in order.
  std::vector<Point> Places(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(g_lines_mutex);
    std::vector<Point> places;
    const std::regex pattern(prefix + "(-?\\d+),(-?\\d+)");
    for (const std::string& line : lines_) {
      std::smatch match;
      if (std::regex_search(line, match, pattern))
        places.push_back({std::stoi(match[1]), std::stoi(match[2])});
    }
    return places;
  }
  bool Logged(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_lines_mutex);
    for (const std::string& line : lines_) {
      if (line.find(text) != std::string::npos)
        return true;
    }
    return false;
  }
  bool Click(Point p) {
    return XdoTool("mousemove --sync " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
  }
  // |list| filling a window of the records popup's list size at 100 %: its
  // rows are made only for the part on screen.
  views::Widget* ShowList(views::View* list) {
    views::View* contents = nullptr;
    views::Widget* host = ShowHostWindow(gfx::Rect(40, 40, 320, 520), &contents);
    contents->AddChildView(list);
    list->SetBoundsRect(contents->GetLocalBounds());
    return host;
  }
  // An operate view filling a window of the co-streaming picture's size.
  ColiveOperateView* ShowOperateWindow(views::Widget** host) {
    views::View* contents = nullptr;
    *host = ShowHostWindow(gfx::Rect(40, 40, 960, 540), &contents);
    auto* operate = new ColiveOperateView(nullptr);
    contents->AddChildView(operate);
    operate->SetBounds(0, 0, 960, 540);
    return operate;
  }
  static gfx::Point ScreenCentre(views::View* view) {
    gfx::Point centre = view->GetLocalBounds().CenterPoint();
    views::View::ConvertPointToScreen(view, &centre);
    return centre;
  }

  std::vector<std::string> lines_;
};

TEST_F(ColiveViewsInteractiveTest, ABoxOverABoxTakesItsClicksUntilItCloses) {
  views::View* contents = nullptr;
  views::Widget* host = ShowHostWindow(gfx::Rect(40, 40, 560, 360), &contents);
  auto* below = new PressCounter;
  contents->AddChildView(below);
  below->SetBounds(0, 300, 100, 60);
  const gfx::Point below_centre = ScreenCentre(below);
  ASSERT_TRUE(ShowColiveCommonMessageBoxOn(L"提示", L"四个按钮", L"a,b,c,d", host));
  ASSERT_EQ(ColiveMessageBox::open_boxes().size(), 1u);
  ColiveMessageBox* lower = ColiveMessageBox::open_boxes()[0];
  ASSERT_TRUE(RunUntil([&] { return lower->GetWidget() && lower->GetWidget()->IsVisible(); }));
  const std::vector<Point> lower_buttons = Places("Co-streaming box 1 button \\d+ at ");
  ASSERT_EQ(lower_buttons.size(), 4u) << "a,b,c,d makes four buttons";

  // The upper box, moved off the lower one so that a click there reaches it.
  ASSERT_TRUE(ShowColiveCommonMessageBoxOn(L"提示", L"上面的", L"好", lower->GetWidget()));
  ASSERT_EQ(ColiveMessageBox::open_boxes().size(), 2u);
  ColiveMessageBox* upper = ColiveMessageBox::open_boxes()[1];
  ASSERT_TRUE(RunUntil([&] { return upper->GetWidget() && upper->GetWidget()->IsVisible(); }));
  const gfx::Rect lower_bounds = lower->GetWidget()->GetWindowBoundsInScreen();
  gfx::Rect moved = upper->GetWidget()->GetWindowBoundsInScreen();
  moved.set_origin(gfx::Point(lower_bounds.right() + 20, lower_bounds.y()));
  upper->GetWidget()->SetBounds(moved);
  RunFor(300);

  ASSERT_TRUE(Click(lower_buttons[2]));
  RunFor(500);
  EXPECT_EQ(ColiveMessageBox::open_boxes().size(), 2u) << "the lower box is disabled";
  ASSERT_TRUE(Click({below_centre.x(), below_centre.y()}));
  RunFor(500);
  EXPECT_EQ(below->presses(), 0) << "the window below both boxes is disabled";

  const gfx::Point upper_button = ScreenCentre(upper->button_for_testing(0));
  ASSERT_TRUE(Click({upper_button.x(), upper_button.y()}));
  ASSERT_TRUE(RunUntil([] { return ColiveMessageBox::open_boxes().size() == 1u; }));
  RunFor(300);
  ASSERT_TRUE(Click(lower_buttons[2]));
  EXPECT_TRUE(RunUntil([] { return ColiveMessageBox::open_boxes().empty(); }))
      << "the lower box takes clicks again once the upper one is gone";
  RunFor(300);
  ASSERT_TRUE(Click({below_centre.x(), below_centre.y()}));
  EXPECT_TRUE(RunUntil([&] { return below->presses() == 1; })) << "the window takes clicks once no box is open";
  host->CloseNow();
}

TEST_F(ColiveViewsInteractiveTest, TheInvitationToastCountsDownAndRefusesWhenTheTimeRunsOut) {
  orvelle::ColiveController::InviteInfo first;
  first.invite_id = 7;
  first.uname = "对面主播";
  ShowColiveNotifyBox(1, first);
  ColiveToastContentView* toast = GetColiveToast(1);
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->countdown(), 15);
  const gfx::Rect work_area = gfx::Screen::GetNativeScreen()->GetPrimaryDisplay().work_area();
  ASSERT_TRUE(RunUntil([&] { return toast->GetWidget() && toast->GetWidget()->IsVisible(); }));
  const gfx::Rect bounds = toast->GetWidget()->GetWindowBoundsInScreen();
  EXPECT_EQ(bounds.right(), work_area.right() - 10);
  EXPECT_EQ(bounds.bottom(), work_area.bottom() - 10);
  ASSERT_TRUE(RunUntil([&] { return toast->countdown() == 14; }, 3000));

  // The next invitation takes the place of the first: one toast at a time.
  orvelle::ColiveController::InviteInfo second = first;
  second.invite_id = 8;
  ShowColiveNotifyBox(1, second);
  ASSERT_NE(GetColiveToast(1), nullptr);
  EXPECT_EQ(GetColiveToast(1)->info().invite_id, 8);
  EXPECT_EQ(GetColiveToast(1)->countdown(), 15);
  EXPECT_EQ(GetColiveToast(1)->GetWidget()->GetWindowBoundsInScreen(), bounds);

  // Unanswered for 15 seconds: refused with the reason "no answer".
  ASSERT_TRUE(RunUntil([] { return GetColiveToast(1) == nullptr; }, 20000));
  EXPECT_TRUE(Logged("Co-streaming invitation 8 refused with reason 5"));
  EXPECT_FALSE(Logged("Co-streaming invitation 7 refused"));

  // The time runs out while the reason is being chosen: the toast waits, and
  // the chosen reason is what the inviter learns. The box stands above the
  // toast, its countdown in sight.
  orvelle::ColiveController::InviteInfo third = first;
  third.invite_id = 9;
  ShowColiveNotifyBox(1, third);
  ColiveToastContentView* asking = GetColiveToast(1);
  ASSERT_TRUE(RunUntil([&] { return asking->GetWidget() && asking->GetWidget()->IsVisible(); }));
  ShowColiveRefuseReasonBox(third.invite_id);
  ASSERT_FALSE(Places("Co-streaming refuse box button 1 at ").empty());
  const int toast_top = asking->GetWidget()->GetWindowBoundsInScreen().y();
  EXPECT_LT(Places("Co-streaming refuse box button 1 at ").back().y, toast_top);
  ASSERT_TRUE(RunUntil([&] { return Logged("Co-streaming invitation 9 waits for its refusal's reason"); }, 20000));
  EXPECT_EQ(GetColiveToast(1), asking);
  RunFor(300);
  ASSERT_TRUE(Click(Places("Co-streaming refuse reason 3 at ").back()));
  RunFor(200);
  ASSERT_TRUE(Click(Places("Co-streaming refuse box button 1 at ").back()));
  EXPECT_TRUE(RunUntil([&] { return Logged("Co-streaming invitation 9 refused with reason 3"); }));
  EXPECT_FALSE(Logged("Co-streaming invitation 9 refused with reason 5"));
}

constexpr char kGoldens[] = "orvelle/orvelle/ui/kessamo/colive/testdata/golden";

orvelle::ColivePKRecord PKRecord(const std::string& name, int result) {
  orvelle::ColivePKRecord record;
  record.name = name;
  record.result = result;
  record.ring_color = static_cast<int32_t>(0xFFFB7299);
  return record;
}

orvelle::ColiveInvitationRecord Invitation(const std::string& name, bool accepted) {
  orvelle::ColiveInvitationRecord record;
  record.name = name;
  record.first_status = accepted;
  return record;
}

TEST_F(ColiveViewsInteractiveTest, ThePKRecordsShowTheirStatisticsAndARowAPK) {
  auto* list = new ColivePKRecordListView(nullptr);
  views::Widget* host = ShowList(list);
  orvelle::PKRecordsDetailsPresenter::PKListRateInfo rate;
  rate.count = 3;
  rate.win_count = 1;
  rate.win_rate = "33.3%";
  list->OnPKList(true, rate, {PKRecord("对手一", 0), PKRecord("对手二", 1), PKRecord("对手三", 2)});
  ASSERT_EQ(list->state(), ColiveRecordListBase::kRows);
  RunFor(300);
  EXPECT_EQ(CompareWithGolden(PaintView(list), kGoldens, "pk_records"), "");
  // No PK yet: zero counts over the empty text.
  list->OnPKList(true, rate, {});
  RunFor(300);
  EXPECT_EQ(CompareWithGolden(PaintView(list), kGoldens, "pk_records_empty"), "");
  host->CloseNow();
}

TEST_F(ColiveViewsInteractiveTest, TheReceivedInvitationsShowWhetherEachWasAccepted) {
  auto* list = new ColiveInvitationListView(nullptr);
  views::Widget* host = ShowList(list);
  list->OnBeInvitedList(true, {Invitation("接受过的主播", true), Invitation("拒绝过的主播", false)});
  ASSERT_EQ(list->state(), ColiveRecordListBase::kRows);
  RunFor(300);
  EXPECT_EQ(CompareWithGolden(PaintView(list), kGoldens, "received_invitations"), "");
  host->CloseNow();
}

// The co-streaming window's floating parts stand over that window, not over
// the program's other windows: raised again (a new page shows them), they
// stay under a window standing above the co-streaming window, such as a
// notice over the main window, which keeps taking its clicks.
TEST_F(ColiveViewsInteractiveTest, RaisedFloatingPartsStayUnderAWindowAboveTheirOwn) {
  NotificationService notifications;
  views::Widget* host = nullptr;
  ColiveOperateView* operate = ShowOperateWindow(&host);
  operate->AttachFloatingParts();
  operate->OnJoinMicStatusChanged(orvelle::ColiveUIPresenter::kIdle);
  ASSERT_EQ(operate->page(), ColiveOperateView::kPageStart);
  RunFor(300);

  views::View* above_contents = nullptr;
  views::Widget* above = ShowHostWindow(gfx::Rect(300, 200, 360, 150), &above_contents);
  auto* counter = new PressCounter;
  above_contents->AddChildView(counter);
  counter->SetBounds(0, 0, 360, 150);
  operate->RaiseFloatingParts();
  RunFor(300);
  // Over the start page, which fills the right half of the window.
  ASSERT_TRUE(Click({600, 275}));
  EXPECT_TRUE(RunUntil([&] { return counter->presses() == 1; })) << "the start page took the click";
  above->CloseNow();
  host->CloseNow();
}

// The session's end is told in the window, which closes itself after its
// countdown: a window put away comes back to tell it.
TEST_F(ColiveViewsInteractiveTest, ASessionsEndBringsBackTheWindowPutAway) {
  NotificationService notifications;
  views::Widget* host = nullptr;
  ColiveOperateView* operate = ShowOperateWindow(&host);
  operate->OnJoinMicStatusChanged(orvelle::ColiveUIPresenter::kIdle);
  RunFor(300);

  // Hidden (as with the main window in the tray).
  host->Hide();
  ASSERT_TRUE(RunUntil([&] { return !host->IsVisible(); }));
  operate->OnJoinMicStatusChanged(orvelle::ColiveUIPresenter::kRemoteEscaped);
  EXPECT_TRUE(operate->notice_visible());
  EXPECT_TRUE(RunUntil([&] { return host->IsVisible(); })) << "the end was told in a hidden window";

  // Minimised, where the desktop minimises windows (a bare display does
  // not always).
  auto minimise = [&] {
    operate->OnJoinMicStatusChanged(orvelle::ColiveUIPresenter::kIdle);
    host->Minimize();
    return RunUntil([&] { return host->IsMinimized(); });
  };
  const int ends[] = {orvelle::ColiveUIPresenter::kRemoteEscaped, orvelle::ColiveUIPresenter::kInterruptedHere,
                      orvelle::ColiveUIPresenter::kException};
  for (int end : ends) {
    SCOPED_TRACE(end);
    if (!minimise()) {
      host->CloseNow();
      GTEST_SKIP() << "this desktop does not minimise the window";
    }
    operate->OnJoinMicStatusChanged(end);
    EXPECT_TRUE(RunUntil([&] { return !host->IsMinimized() && host->IsVisible(); }))
        << "the end was told in a minimised window";
  }
  if (!minimise()) {
    host->CloseNow();
    GTEST_SKIP() << "this desktop does not minimise the window";
  }
  // Any other step leaves the window where the streamer put it.
  operate->OnJoinMicStatusChanged(orvelle::ColiveUIPresenter::kLinked);
  RunFor(500);
  EXPECT_TRUE(host->IsMinimized());
  host->CloseNow();
}

}  // namespace
