// The title bar in a real window on the test display: where it drags the
// window, what its buttons execute, the guide notifications, and the user
// info bubble that opens on hovering the avatar and closes once the pointer
// has left.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/thread_task_runner_handle.h"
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
#include "orvelle/orvelle/ui/preview/kessamo_obs_floating_preview_control.h"
#include "orvelle/orvelle/ui/titlebar/orvelle_user_info_frame.h"
#include "orvelle/orvelle/ui/titlebar/title_bar_menu.h"
#include "orvelle/orvelle/ui/titlebar/titlebar_buttons.h"
#include "orvelle/orvelle/ui/titlebar/titlebar_commands.h"
#include "orvelle/orvelle/ui/titlebar/titlebar_view.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/room_info_store.h"
#include "secret/public/user_context.h"
#include "secret/secret_core_impl.h"
#include "ui/gfx/codec/png_codec.h"
#include "ui/views/controls/button/label_button.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/widget/widget.h"
#include "ui/views/window/hit_test.h"

namespace {

constexpr int kBarHeight = 48;

// A main window holding nothing but the title bar at its top.
class BarWindow : public OrvelleWidgetDelegate {
 public:
  // The delegate is given no icon. The bar is added here but gets its bounds only in Layout.
  explicit BarWindow(secret::SecretCore* secret_core) : OrvelleWidgetDelegate(gfx::ImageSkia(), u"标题栏测试", 1) {
    bar_ = new TitleBarView(secret_core);
    AddChildView(bar_);
  }
  TitleBarView* bar() const { return bar_; }
  void Layout() override { bar_->SetBounds(0, 0, width(), kBarHeight); }

 private:
  TitleBarView* bar_;
};

// A service core that is not signed in and talks to no site: the stores
// the title bar and the bubble read.
class OfflineSecretCore {
 public:
  // mkdtemp replaces the X's in place, so the pattern has to be a writable array; the result is
  // copied into profile_dir_ before the array goes away.
  OfflineSecretCore() {
    char pattern[] = "/tmp/titlebar_profile_XXXXXX";
    profile_dir_ = mkdtemp(pattern);
    secret::SecretCoreImpl::Options options;
    // A loopback address, so that no request can reach the real site.
    options.site_url = "http://127.0.0.1:9";
    core_ = new secret::SecretCoreImpl(options);
    core_->Initialize(base::ThreadTaskRunnerHandle::Get(), profile_dir_, nullptr);
  }
  ~OfflineSecretCore() {
    // The core's last reference goes only after this body, so Shutdown has to end its work before
    // the profile directory is deleted.
    core_->Shutdown();
    std::filesystem::remove_all(profile_dir_);
  }
  secret::SecretCore* get() const { return core_.get(); }

 private:
  std::string profile_dir_;
  scoped_refptr<secret::SecretCoreImpl> core_;
};

// A one-colour picture as encoded bytes, the form in which the user context takes an avatar.
std::string PngOfColour(SkColor colour) {
  SkBitmap bitmap;
  bitmap.allocN32Pixels(16, 16, true);
  bitmap.eraseColor(colour);
  std::vector<unsigned char> png;
  EXPECT_TRUE(gfx::PNGCodec::Encode(bitmap, &png));
  return std::string(png.begin(), png.end());
}

// A missing bitmap gives 0, fully transparent, so a comparison with an opaque colour fails instead
// of crashing.
SkColor CentreColour(const gfx::ImageSkia& image) {
  const SkBitmap* bitmap = image.bitmap();
  return bitmap ? bitmap->getColor(bitmap->width() / 2, bitmap->height() / 2) : 0;
}

struct Executed {
  int id;
  int data;  // the int the command carried, or -1
};

// Keeps the types in order of arrival, so a test can check both how often and in which order they
// were sent.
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
  // Built from the size alone, so it starts at 0,0 like the widget coordinates that the contents
  // are converted to.
  const gfx::Rect window(bubble->GetWidget()->GetWindowBoundsInScreen().size());
  const gfx::Rect contents = bubble->ConvertRectToWidget(bubble->GetLocalBounds());
  EXPECT_TRUE(window.Contains(contents)) << contents.ToString() << " outside " << window.ToString();
  // Without this check a bubble with no rows would pass, as the loop below would run zero times.
  ASSERT_GT(bubble->child_count(), 0);
  for (int i = 0; i < bubble->child_count(); ++i) {
    const views::View* row = bubble->child_at(i);
    SCOPED_TRACE(i);
    EXPECT_FALSE(row->bounds().IsEmpty());
    EXPECT_TRUE(bubble->GetLocalBounds().Contains(row->bounds()))
        << row->bounds().ToString() << " outside " << bubble->GetLocalBounds().ToString();
  }
}

// Shows a BarWindow on the display and drives it with the real pointer. Commands and page openings
// end up in executed_ and pages_ instead of the application object and the browser.
class TitleBarTest : public ProgramWindowTest {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY"))
      GTEST_SKIP() << "needs the test display";
    ProgramWindowTest::SetUp();
    // The hooks are process-wide and hold an unretained pointer to this fixture, so TearDown has
    // to clear them before the fixture is destroyed.
    SetTitleBarCommandRunnerForTesting(base::Bind(&TitleBarTest::OnCommand, base::Unretained(this)));
    SetTitleBarPageOpenerForTesting(base::Bind(&TitleBarTest::OnPage, base::Unretained(this)));
    // Created before the window, which is handed a raw pointer to it.
    secret_core_ = std::make_unique<OfflineSecretCore>();
    window_ = new BarWindow(secret_core_->get());
    auto* widget = new views::Widget;
    views::Widget::InitParams params;
    params.bounds = gfx::Rect(40, 40, 900, 500);
    params.native_widget = new OrvelleNativeWidget(widget);
    OrvelleWidgetDelegate::ShowWindow(window_, widget, params, true, true);
    ASSERT_TRUE(RunUntil([widget] { return widget->IsVisible(); }));
    RunFor(200);
  }

  void TearDown() override {
    // Null callbacks switch both functions back to their normal targets and drop the pointers to
    // this fixture.
    SetTitleBarCommandRunnerForTesting(base::Callback<void(int, CommandParams*)>());
    SetTitleBarPageOpenerForTesting(base::Callback<void(const std::string&)>());
    ProgramWindowTest::TearDown();
    // Released last because the views were given a raw pointer to the core. After a skipped SetUp
    // it is still null, which reset accepts.
    secret_core_.reset();
  }

  void OnCommand(int id, CommandParams* params) {
    // A command without an int is recorded as -1, which keeps it apart from one that carries 0.
    const int* data = CommandData<int>(params);
    executed_.push_back({id, data ? *data : -1});
  }
  void OnPage(const std::string& url) { pages_.push_back(url); }

  TitleBarView* bar() const { return window_->bar(); }

  // Takes screen coordinates. The wait runs the message loop so that the hover changes arrive
  // before the test goes on. A failed ASSERT leaves only this helper, not the calling test.
  void MoveTo(const gfx::Point& screen_point) {
    ASSERT_TRUE(XdoTool("mousemove " + std::to_string(screen_point.x()) + " " + std::to_string(screen_point.y())));
    RunFor(150);
  }
  // Moves first and then presses the left button, so the view is hovered before it is clicked, as
  // with a real user.
  void Click(views::View* view) {
    MoveTo(view->GetBoundsInScreen().CenterPoint());
    ASSERT_TRUE(XdoTool("click 1"));
    RunFor(150);
  }

  // Declared before the core, and therefore destroyed after it.
  NotificationService notification_service_;
  std::unique_ptr<OfflineSecretCore> secret_core_;
  BarWindow* window_ = nullptr;
  std::vector<Executed> executed_;
  std::vector<std::string> pages_;
};

TEST_F(TitleBarTest, EmptyPartsDragTheWindowAndButtonsDoNot) {
  // The middle of the bar, which the layout has to keep free of buttons for this test to hold.
  const gfx::Point gap(bar()->width() / 2, kBarHeight / 2);
  EXPECT_EQ(bar()->NonClientHitTest(gap), HTCAPTION);
  // Relies on the button ids being consecutive from kMenuId to kCloseId.
  for (int id = TitleBarView::kMenuId; id <= TitleBarView::kCloseId; ++id) {
    SCOPED_TRACE(id);
    views::View* button = bar()->window_button(id);
    // bounds() is relative to the parent, so the centre can be passed to the bar's hit test as it
    // is only for buttons lying directly in the bar.
    gfx::Point centre = button->bounds().CenterPoint();
    // HTNOWHERE means the bar does not claim the point as caption, so a press there does not drag
    // the window.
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
    // Cleared for each case, so that a size of 1 below proves that this click ran exactly one
    // command.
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
  // The plain numbers are the values of the three types registered above. Comparing whole vectors
  // also checks their order and that none is sent twice.
  EXPECT_EQ(recorder.types, (std::vector<int>{54, 56, 58}));

  // The notification carries a pointer to an int: 1 reports the guide as open, and 0 further down
  // as closed.
  const int open = 1;
  orvelle::Notify<orvelle::NOTIFICATION_NOVICE_GUIDE_PAGE>(&open);
  EXPECT_TRUE(bar()->guide_open());
  EXPECT_EQ(static_cast<views::LabelButton*>(bar()->guide_button())->GetText(),
            GetLocalizedString(IDS_MAIN_TITLEBAR_GUIDE_CLOSE));
  executed_.clear();
  // The same button now carries 3 instead of the 1 it sent while the guide was closed.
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
  // Kept to be compared with current() later: a bubble that closed and opened again would be a
  // different object.
  TitleBarUserInfoView* bubble = TitleBarUserInfoView::current();
  EXPECT_TRUE(avatar->bubble_shown()) << "the arrow points up while the bubble is open";
  ASSERT_TRUE(RunUntil([bubble] { return bubble->GetWidget()->IsVisible(); }));

  // Down from the avatar into the bubble: the gap belongs to the hot zone.
  const gfx::Rect bubble_bounds = bubble->GetWidget()->GetWindowBoundsInScreen();
  const gfx::Rect avatar_bounds = avatar->GetBoundsInScreen();
  // Halfway between the avatar's bottom and the bubble's top: with 80 and 90 the pointer rests at
  // y = 85. MoveTo waits 150 ms, longer than the 100 ms between checks, so a check should fall
  // while the pointer is in the gap.
  MoveTo(gfx::Point(avatar_bounds.CenterPoint().x(), (avatar_bounds.bottom() + bubble_bounds.y()) / 2));
  MoveTo(bubble_bounds.CenterPoint());
  // Three check intervals give the bubble several chances to close wrongly while the pointer is
  // inside it.
  RunFor(3 * TitleBarUserInfoView::kLeaveCheckIntervalMs);
  EXPECT_EQ(TitleBarUserInfoView::current(), bubble) << "the bubble closed or a second one opened";
  SaveScreenshot(bubble->GetWidget()->GetNativeWindow(), "user_info_bubble");
  ExpectRowsInside(bubble);
  EXPECT_EQ(bubble->value_label(0)->text(), u"0");

  // Sideways out of both: closed at the next check.
  MoveTo(gfx::Point(bubble_bounds.right() + 200, bubble_bounds.y() + 40));
  // From here on the bubble pointer must not be used, since the object may be gone; only current()
  // and the avatar are asked.
  ASSERT_TRUE(RunUntil([] { return TitleBarUserInfoView::current() == nullptr; }, 1000));
  EXPECT_FALSE(avatar->bubble_shown());
  // The bubble opens on a state change, so the button has to be back to normal for the next hover
  // to open it again.
  EXPECT_EQ(avatar->state(), views::CustomButton::STATE_NORMAL);
}

TEST_F(TitleBarTest, MonitorItemsNameIndexSizeAndPosition) {
  EXPECT_EQ(FormatMonitorItem(1, gfx::Rect(1920, 0, 1920, 1080)),
            GetLocalizedString(IDS_MAIN_TITLEBAR_MENU_MONITOR) + u": 1, 1920*1080, 1920,0");
  // The list starts out empty and is filled only by a refresh, here without building a menu.
  RefreshTitleBarMonitorList();
  ASSERT_FALSE(TitleBarMonitorList().empty());
  EXPECT_EQ(TitleBarMonitorList()[0].size(), gfx::Size(1280, 800)) << "the test display's one screen";
}

TEST_F(TitleBarTest, MenuItemsRunTheirCommandsAndAMonitorOpensThePreviewOverIt) {
  TitleBarMenu menu(nullptr);
  // Build is called for its side effect of filling the monitor list. No menu runner takes the
  // root, so it is deleted here.
  delete menu.Build();
  const struct {
    int item;
    int command;  // -1: nothing runs
  } kCases[] = {
      {1, IDC_SHOW_COPYABLE_NOTICE}, {2, IDC_CHECK_FOR_UPDATES}, {3, IDC_OPEN_LOG_FOLDER},
      {0, -1},                       {4, -1},                    {kTitleBarMenuLastMonitorId + 1, -1},
  };
  // Item 0 is the submenu's parent, 4 belongs to no item and 101 lies just past the monitor range;
  // none of them may run a command.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.item);
    executed_.clear();
    menu.ExecuteCommand(c.item);
    if (c.command < 0) {
      EXPECT_TRUE(executed_.empty());
      continue;
    }
    ASSERT_EQ(executed_.size(), 1u);
    EXPECT_EQ(executed_[0].id, c.command);
  }

  // Only one monitor: a later monitor's item does nothing.
  menu.ExecuteCommand(kTitleBarMenuFirstMonitorId + 1);
  EXPECT_TRUE(KessamoOBSFloatingPreviewControl::All().empty());
  // Id 50 is index 0, the one screen of the test display.
  menu.ExecuteCommand(kTitleBarMenuFirstMonitorId);
  ASSERT_EQ(KessamoOBSFloatingPreviewControl::All().size(), 1u);
  views::Widget* preview = KessamoOBSFloatingPreviewControl::All()[0]->GetWidget();
  ASSERT_TRUE(RunUntil([preview] { return preview->IsVisible(); }));
  // The preview has to cover the monitor exactly, position as well as size.
  EXPECT_EQ(preview->GetWindowBoundsInScreen(), TitleBarMonitorList()[0]);
  // Closed at once, so that the preview window does not outlive this test.
  preview->CloseNow();
}

TEST_F(TitleBarTest, ARoomInfoUpdateRestartsTheRoomConnection) {
  Recorder recorder;
  NotificationRegistrar registrar;
  registrar.Add(&recorder, orvelle::NOTIFICATION_ROOM_MESSAGE_RECONNECT, NotificationService::AllSources());
  // The recorder listens only for the reconnect type, so this notification itself does not show up
  // in the list. The check follows without running the message loop, so the reconnect has to be
  // sent synchronously.
  orvelle::Notify<orvelle::NOTIFICATION_DEFERRED_71>();
  EXPECT_EQ(recorder.types, (std::vector<int>{orvelle::NOTIFICATION_ROOM_MESSAGE_RECONNECT}));
}

TEST_F(TitleBarTest, AnAvatarUpdateShowsTheNewPictureAndABrokenOneKeepsIt) {
  views::ImageView* avatar = bar()->avatar_button()->avatar_view();
  secret::UserContext* user = secret_core_->get()->user_context();
  // The avatar is stored first and announced second, because the notification carries no picture
  // and the listener has to fetch it.
  user->set_avatar(PngOfColour(SK_ColorRED));
  orvelle::Notify<orvelle::NOTIFICATION_USER_AVATAR_UPDATED>();
  EXPECT_EQ(CentreColour(avatar->GetImage()), SK_ColorRED);

  // Bytes that cannot be decoded; the red picture from the step before has to stay.
  user->set_avatar("not an image");
  orvelle::Notify<orvelle::NOTIFICATION_USER_AVATAR_UPDATED>();
  EXPECT_EQ(CentreColour(avatar->GetImage()), SK_ColorRED) << "a broken update replaced the picture";
}

TEST_F(TitleBarTest, TheBubbleCountsInTensOfThousandsUntilAnUpdateWritesPlainNumbers) {
  secret::RoomInfoStore* room = secret_core_->get()->room_info();
  room->set_fans_count(12345);
  room->set_guard_count(9999);
  room->set_level_score(40);
  // A score equal to the next level's leaves 0 points to earn, and the label names level 3 + 1 =
  // 4.
  room->set_next_level_score(40);
  room->set_up_level(3);
  auto* bubble = new TitleBarUserInfoView(nullptr, secret_core_->get());
  views::View holder;
  // The contents are read only after the bubble has a parent. The holder owns it from here and
  // deletes it at the end of the test.
  holder.AddChildView(bubble);
  // 12345 is shown as 1.2 tens of thousands, while 9999 stays below the limit of 10000 and is
  // written out.
  EXPECT_EQ(bubble->value_label(1)->text(), u"1.2\u4E07");
  EXPECT_EQ(bubble->value_label(2)->text(), u"9999");
  EXPECT_EQ(bubble->points_label()->text(), u"还需0积分升级到UP.4") << "the level is reached";

  room->set_fans_count(123456);
  orvelle::Notify<orvelle::NOTIFICATION_DEFERRED_71>();
  // After the update the full figure appears, not the 12.3 tens of thousands that FormatCount
  // would give for 123456.
  EXPECT_EQ(bubble->value_label(1)->text(), u"123456");
  EXPECT_EQ(bubble->value_label(2)->text(), u"9999");
}

TEST_F(TitleBarTest, TheBubbleButtonsOpenTheRoomAndDataPagesOrAskForANewLogin) {
  // Ends in a slash, while the addresses expected below have just one between host and path, so
  // joining them must not double it.
  setenv("ORVELLE_SITE_URL", "http://127.0.0.1:2280/", 1);
  secret_core_->get()->user_context()->set_room_id(4321);
  auto* bubble = new TitleBarUserInfoView(nullptr, secret_core_->get());
  views::View holder;
  holder.AddChildView(bubble);
  // The bubble has no window here, so a made-up mouse release is handed straight to ButtonPressed
  // instead of moving the pointer.
  const ui::MouseEvent click(ui::ET_MOUSE_RELEASED, gfx::Point(), gfx::Point(), ui::EF_LEFT_MOUSE_BUTTON);
  const std::string room = "http://127.0.0.1:2280/live/4321";
  const std::string data = "http://127.0.0.1:2280/center/p/center/index#/data/overview";
  // Ids 0 to 2 open the room page and 3 the data page, which gives the four entries checked below
  // in that order.
  for (int id = 0; id <= 3; ++id)
    bubble->ButtonPressed(bubble->button(id), click);
  EXPECT_EQ(pages_, (std::vector<std::string>{room, room, room, data}));
  EXPECT_TRUE(executed_.empty());

  bubble->ButtonPressed(bubble->button(4), click);
  ASSERT_EQ(executed_.size(), 1u);
  EXPECT_EQ(executed_[0].id, IDC_RELOGIN_PROMPT);
  // Still the four pages from the loop: asking for a new login opens none.
  EXPECT_EQ(pages_.size(), 4u);
  // The environment belongs to the whole process, so the variable is removed to keep it from later
  // tests.
  unsetenv("ORVELLE_SITE_URL");
}

}  // namespace
