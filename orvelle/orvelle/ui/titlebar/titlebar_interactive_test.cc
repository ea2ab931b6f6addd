// The title bar in a real window on the test display: where it drags the
// window, what its buttons execute, the guide notifications, and the user
// info bubble that opens on hovering the avatar and closes once the pointer
// has left.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/bind.h"
#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/notification/notification_service.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "orvelle/orvelle/ui/titlebar/orvelle_user_info_frame.h"
#include "orvelle/orvelle/ui/titlebar/title_bar_menu.h"
#include "orvelle/orvelle/ui/titlebar/titlebar_buttons.h"
#include "orvelle/orvelle/ui/titlebar/titlebar_commands.h"
#include "orvelle/orvelle/ui/titlebar/titlebar_view.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/controls/button/label_button.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/widget/widget.h"
#include "ui/views/window/hit_test.h"

namespace {

constexpr int kBarHeight = 48;

// A main window holding nothing but the title bar at its top.
class BarWindow : public OrvelleWidgetDelegate {
 public:
  BarWindow() : OrvelleWidgetDelegate(gfx::ImageSkia(), u"标题栏测试", 1) {
    bar_ = new TitleBarView(nullptr);
    AddChildView(bar_);
  }
  TitleBarView* bar() const { return bar_; }
  void Layout() override { bar_->SetBounds(0, 0, width(), kBarHeight); }

 private:
  TitleBarView* bar_;
};

struct Executed {
  int id;
  int data;  // the int the command carried, or -1
};

class Recorder : public NotificationObserver {
 public:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override {
    types.push_back(type);
  }
  std::vector<int> types;
};

// Every row of the bubble is drawn whole: inside the contents, and the
// contents inside the bubble's window.
void ExpectRowsInside(TitleBarUserInfoView* bubble) {
  const gfx::Rect window(bubble->GetWidget()->GetWindowBoundsInScreen().size());
  const gfx::Rect contents = bubble->ConvertRectToWidget(bubble->GetLocalBounds());
  EXPECT_TRUE(window.Contains(contents)) << contents.ToString() << " outside " << window.ToString();
  ASSERT_GT(bubble->child_count(), 0);
  for (int i = 0; i < bubble->child_count(); ++i) {
    const views::View* row = bubble->child_at(i);
    SCOPED_TRACE(i);
    EXPECT_FALSE(row->bounds().IsEmpty());
    EXPECT_TRUE(bubble->GetLocalBounds().Contains(row->bounds()))
        << row->bounds().ToString() << " outside " << bubble->GetLocalBounds().ToString();
  }
}

class TitleBarTest : public ProgramWindowTest {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY"))
      GTEST_SKIP() << "needs the test display";
    ProgramWindowTest::SetUp();
    SetTitleBarCommandRunnerForTesting(base::Bind(&TitleBarTest::OnCommand, base::Unretained(this)));
    SetTitleBarPageOpenerForTesting(base::Bind(&TitleBarTest::OnPage, base::Unretained(this)));
    window_ = new BarWindow;
    auto* widget = new views::Widget;
    views::Widget::InitParams params;
    params.bounds = gfx::Rect(40, 40, 900, 500);
    params.native_widget = new OrvelleNativeWidget(widget);
    OrvelleWidgetDelegate::ShowWindow(window_, widget, params, true, true);
    ASSERT_TRUE(RunUntil([widget] { return widget->IsVisible(); }));
    RunFor(200);
  }

  void TearDown() override {
    SetTitleBarCommandRunnerForTesting(base::Callback<void(int, CommandParams*)>());
    SetTitleBarPageOpenerForTesting(base::Callback<void(const std::string&)>());
    ProgramWindowTest::TearDown();
  }

  void OnCommand(int id, CommandParams* params) {
    const int* data = CommandData<int>(params);
    executed_.push_back({id, data ? *data : -1});
  }
  void OnPage(const std::string& url) { pages_.push_back(url); }

  TitleBarView* bar() const { return window_->bar(); }

  void MoveTo(const gfx::Point& screen_point) {
    ASSERT_TRUE(XdoTool("mousemove " + std::to_string(screen_point.x()) + " " + std::to_string(screen_point.y())));
    RunFor(150);
  }
  void Click(views::View* view) {
    MoveTo(view->GetBoundsInScreen().CenterPoint());
    ASSERT_TRUE(XdoTool("click 1"));
    RunFor(150);
  }

  NotificationService notification_service_;
  BarWindow* window_ = nullptr;
  std::vector<Executed> executed_;
  std::vector<std::string> pages_;
};

TEST_F(TitleBarTest, EmptyPartsDragTheWindowAndButtonsDoNot) {
  const gfx::Point gap(bar()->width() / 2, kBarHeight / 2);
  EXPECT_EQ(bar()->NonClientHitTest(gap), HTCAPTION);
  for (int id = TitleBarView::kMenuId; id <= TitleBarView::kCloseId; ++id) {
    SCOPED_TRACE(id);
    views::View* button = bar()->window_button(id);
    gfx::Point centre = button->bounds().CenterPoint();
    EXPECT_EQ(bar()->NonClientHitTest(centre), HTNOWHERE);
  }
  EXPECT_EQ(bar()->NonClientHitTest(bar()->guide_button()->bounds().CenterPoint()), HTNOWHERE);
  // The buttons run from left to right to the bar's right edge.
  EXPECT_EQ(bar()->window_button(TitleBarView::kCloseId)->bounds().right(), bar()->width());
  EXPECT_FALSE(bar()->avatar_button()->avatar_view()->GetImage().isNull()) << "no default avatar";
  SaveScreenshot(window_->GetWidget()->GetNativeWindow(), "titlebar");
}

TEST_F(TitleBarTest, TheButtonsExecuteTheWindowCommands) {
  const struct {
    int button;
    int command;
    int data;
  } kCases[] = {
      {TitleBarView::kSettingsId, IDC_SHOW_SETTINGS, 0},
      {TitleBarView::kMinimizeId, IDC_MINIMIZE_MAIN_WINDOW, -1},
      {TitleBarView::kMaximizeId, IDC_MAXIMIZE_MAIN_WINDOW, -1},
      {TitleBarView::kCloseId, IDC_CLOSE_MAIN_WINDOW, -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.button);
    executed_.clear();
    Click(bar()->window_button(c.button));
    ASSERT_EQ(executed_.size(), 1u);
    EXPECT_EQ(executed_[0].id, c.command);
    EXPECT_EQ(executed_[0].data, c.data);
  }
}

TEST_F(TitleBarTest, TheGuideButtonFollowsTheGuideAndClosesTheCommentPopups) {
  Recorder recorder;
  NotificationRegistrar registrar;
  for (int type : {orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_54, orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_56,
                   orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_58})
    registrar.Add(&recorder, type, NotificationService::AllSources());

  Click(bar()->guide_button());
  ASSERT_EQ(executed_.size(), 1u);
  EXPECT_EQ(executed_[0].id, IDC_SHOW_NOVICE_GUIDE);
  EXPECT_EQ(executed_[0].data, 1);
  EXPECT_EQ(recorder.types, (std::vector<int>{54, 56, 58}));

  const int open = 1;
  orvelle::Notify<orvelle::NOTIFICATION_NOVICE_GUIDE_PAGE>(&open);
  EXPECT_TRUE(bar()->guide_open());
  EXPECT_EQ(static_cast<views::LabelButton*>(bar()->guide_button())->GetText(),
            GetLocalizedString(IDS_MAIN_TITLEBAR_GUIDE_CLOSE));
  executed_.clear();
  Click(bar()->guide_button());
  ASSERT_EQ(executed_.size(), 1u);
  EXPECT_EQ(executed_[0].data, 3) << "an open guide is asked to close";

  const int closed = 0;
  orvelle::Notify<orvelle::NOTIFICATION_NOVICE_GUIDE_PAGE>(&closed);
  EXPECT_FALSE(bar()->guide_open());
  EXPECT_EQ(static_cast<views::LabelButton*>(bar()->guide_button())->GetText(),
            GetLocalizedString(IDS_MAIN_TITLEBAR_GUIDE));
}

TEST_F(TitleBarTest, HoveringTheAvatarOpensOneBubbleThatClosesOnceThePointerLeaves) {
  TitleBarAvatarButton* avatar = bar()->avatar_button();
  MoveTo(avatar->GetBoundsInScreen().CenterPoint());
  ASSERT_TRUE(RunUntil([] { return TitleBarUserInfoView::current() != nullptr; }));
  TitleBarUserInfoView* bubble = TitleBarUserInfoView::current();
  EXPECT_TRUE(avatar->bubble_shown()) << "the arrow points up while the bubble is open";
  ASSERT_TRUE(RunUntil([bubble] { return bubble->GetWidget()->IsVisible(); }));

  // Down from the avatar into the bubble: the gap belongs to the hot zone.
  const gfx::Rect bubble_bounds = bubble->GetWidget()->GetWindowBoundsInScreen();
  const gfx::Rect avatar_bounds = avatar->GetBoundsInScreen();
  MoveTo(gfx::Point(avatar_bounds.CenterPoint().x(), (avatar_bounds.bottom() + bubble_bounds.y()) / 2));
  MoveTo(bubble_bounds.CenterPoint());
  RunFor(3 * TitleBarUserInfoView::kLeaveCheckIntervalMs);
  EXPECT_EQ(TitleBarUserInfoView::current(), bubble) << "the bubble closed or a second one opened";
  SaveScreenshot(bubble->GetWidget()->GetNativeWindow(), "user_info_bubble");
  ExpectRowsInside(bubble);
  EXPECT_EQ(bubble->value_label(0)->text(), u"0");

  // Sideways out of both: closed at the next check.
  MoveTo(gfx::Point(bubble_bounds.right() + 200, bubble_bounds.y() + 40));
  ASSERT_TRUE(RunUntil([] { return TitleBarUserInfoView::current() == nullptr; }, 1000));
  EXPECT_FALSE(avatar->bubble_shown());
  EXPECT_EQ(avatar->state(), views::CustomButton::STATE_NORMAL);
}

TEST_F(TitleBarTest, MonitorItemsNameIndexSizeAndPosition) {
  EXPECT_EQ(FormatMonitorItem(1, gfx::Rect(1920, 0, 1920, 1080)),
            GetLocalizedString(IDS_MAIN_TITLEBAR_MENU_MONITOR) + u": 1, 1920*1080, 1920,0");
  RefreshTitleBarMonitorList();
  ASSERT_FALSE(TitleBarMonitorList().empty());
  EXPECT_EQ(TitleBarMonitorList()[0].size(), gfx::Size(1280, 800)) << "the test display's one screen";
}

}  // namespace
