/*
 * Drives a ToolBarView through notifications and direct calls, then checks its buttons, bubble
 * text, width and outgoing traffic. The fixture gives the toolbar a presenter that records request
 * names and swaps the application command runner for one that records ids, so what the toolbar
 * asks for ends up in two vectors. Input goes in through Notify or the view's own On... and New...
 * methods, and results are read back through its accessors. The table-driven tests keep one
 * toolbar across their rows, so the order of the rows is part of what they check.
 */
#include "orvelle/orvelle/ui/toolbar/toolbar_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/files/file_path.h"
#include "base/message_loop/message_loop.h"
#include "base/notification/notification_service.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/obs/live_streaming_error_details.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/orvelle_label_button.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/toolbar/toolbar_giftbox_button.h"
#include "orvelle/orvelle/ui/toolbar/toolbar_record_live_button.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/resource/resource_bundle.h"

namespace {

using orvelle::Notify;

// Records requests and answers none of them, so a test plays the reply itself by calling the
// matching On... method. The vector keeps order and duplicates: comparing it with a complete list
// also catches an extra or repeated request.
class CountingPresenter : public ToolBarPresenter {
 public:
  std::vector<std::string> requests;
  void RequestColiveEntrance() override { requests.push_back("colive"); }
  void RequestLuckyGiftInfo() override { requests.push_back("lucky_gift"); }
  void RequestBattleEntrance() override { requests.push_back("battle"); }
  void RequestActivityInfo() override { requests.push_back("activity"); }
  void RequestBattleStartInfo() override { requests.push_back("battle_start"); }
  void RequestBattlePanelEntry() override { requests.push_back("battle_panel"); }
};

// Builds a fresh toolbar for each test, with text and images from the real resource bundle. The
// bundle must exist before the toolbar and outlive it, which fixes the order of steps in SetUp and
// TearDown.
class ToolBarViewTest : public testing::Test {
 protected:
  void SetUp() override {
    // The resources are read from the build output, so the tests need this variable in the
    // environment. Without it the fatal assertion leaves SetUp before a toolbar exists.
    const char* build_dir = std::getenv("ORVELLE_BUILD_DIR");
    ASSERT_TRUE(build_dir);
    ui::ResourceBundle::SetResourcesDirectory(base::FilePath(std::string(build_dir) + "/out"));
    // The return value is the locale actually loaded, so a fallback to another language fails here
    // and not later in a text comparison.
    ASSERT_EQ("zh-CN", ui::ResourceBundle::InitSharedInstanceWithLocale("zh-CN"));
    auto presenter = std::make_unique<CountingPresenter>();
    // Take the raw pointer before the move: afterwards the toolbar owns the presenter and the
    // local unique_ptr is null.
    presenter_ = presenter.get();
    toolbar_ = new ToolBarView(std::move(presenter));
    root_.AddChildView(toolbar_);
    // Unretained keeps no hold on the fixture, so TearDown has to replace this callback before the
    // fixture goes away.
    orvelle::SetApplicationCommandRunnerForTesting(
        base::Bind(&ToolBarViewTest::RecordCommand, base::Unretained(this)));
  }

  void TearDown() override {
    orvelle::SetApplicationCommandRunnerForTesting(base::Callback<void(int, CommandParams*)>());
    // Passing true deletes the toolbar, and with it the presenter, while the resource bundle still
    // exists. toolbar_ and presenter_ dangle from here on.
    root_.RemoveAllChildViews(true);
    ui::ResourceBundle::CleanupSharedInstance();
  }

  void RecordCommand(int id, CommandParams* params) { commands_.push_back(id); }

  // The loop and the notification service are declared before root_, so they are built before any
  // view and destroyed after the view tree.
  base::MessageLoop loop_{base::MessageLoop::TYPE_UI};
  NotificationService service_;
  views::View root_;
  ToolBarView* toolbar_ = nullptr;
  CountingPresenter* presenter_ = nullptr;
  std::vector<int> commands_;
};

// What one main button must show after an event. The text is held as a resource id and looked up
// at the comparison, so the table does not depend on the wording.
struct ButtonState {
  bool enabled;
  int text_id;
  bool timer_running;
};

struct OutputEventCase {
  // Reported through SCOPED_TRACE, so a failure inside the loop names its row.
  const char* name;
  // A closure, because the notification type is a template argument and the payloads differ; this
  // lets unlike events share one table.
  std::function<void()> send;
  // Selects which of the two main buttons the row checks; the other one is not looked at.
  bool is_record;
  ButtonState expected;
};

TEST_F(ToolBarViewTest, OutputEventsSetTheTextsAndStatesOfTheMainButtons) {
  // Shared by the stopped and the start-failed row. The lambdas capture it by reference, so it
  // must live until the loop is done.
  orvelle::RecordingStatusDetails stopped{"/tmp/recording.mkv", 0, u""};
  LiveStreamingErrorDetails error;
  error.error_message = u"推流失败";
  error.error_code = {1, 3};
  // The bool payloads are passed by address and so need named variables. In these rows true marks
  // a restart: a closed room with true still shows the closing text on a disabled button, with
  // false it returns to the start text.
  const bool no = false;
  const bool yes = true;
  // Run in order: each row starts from the state the rows above left.
  const OutputEventCase cases[] = {
      {"recording starting", [] { Notify<orvelle::NOTIFICATION_RECORDING_STARTING>(); }, true,
       {false, IDS_TOOLBAR_RECORDING_STARTING, false}},
      {"recording started", [] { Notify<orvelle::NOTIFICATION_RECORDING_STARTED>(); }, true,
       {true, IDS_TOOLBAR_STOP_RECORDING, true}},
      {"recording stopping", [] { Notify<orvelle::NOTIFICATION_RECORDING_STOPPING>(); }, true,
       {false, IDS_TOOLBAR_RECORDING_STOPPING, false}},
      {"recording stopped", [&] { Notify<orvelle::NOTIFICATION_RECORDING_STOPPED>(&stopped); }, true,
       {true, IDS_TOOLBAR_START_RECORDING, false}},
      {"recording start failed", [&] { Notify<orvelle::NOTIFICATION_RECORDING_START_FAILED>(&stopped); }, true,
       {true, IDS_TOOLBAR_START_RECORDING, false}},
      {"start busy", [] { Notify<orvelle::NOTIFICATION_START_STREAMING_BUSY>(); }, false,
       {false, IDS_TOOLBAR_LIVE_BUSY, false}},
      {"start idle", [] { Notify<orvelle::NOTIFICATION_START_STREAMING_IDLE>(); }, false,
       {true, IDS_TOOLBAR_START_LIVE, false}},
      {"igniting", [&] { Notify<orvelle::NOTIFICATION_STREAMING_IGNITING>(&no); }, false,
       {false, IDS_TOOLBAR_LIVE_CONNECTING, false}},
      {"started", [&] { Notify<orvelle::NOTIFICATION_STREAMING_STARTED>(&no); }, false,
       {true, IDS_TOOLBAR_STOP_LIVE, true}},
      {"restarted keeps the timer", [&] { Notify<orvelle::NOTIFICATION_STREAMING_STARTED>(&yes); }, false,
       {true, IDS_TOOLBAR_STOP_LIVE, true}},
      {"stopping", [] { Notify<orvelle::NOTIFICATION_STREAMING_STOPPING>(); }, false,
       {false, IDS_TOOLBAR_LIVE_STOPPING, false}},
      {"room closing for a restart", [&] { Notify<orvelle::NOTIFICATION_LIVE_ROOM_CLOSED>(&yes); }, false,
       {false, IDS_TOOLBAR_LIVE_ROOM_CLOSING, false}},
      {"room closed", [&] { Notify<orvelle::NOTIFICATION_LIVE_ROOM_CLOSED>(&no); }, false,
       {true, IDS_TOOLBAR_START_LIVE, false}},
      {"started again", [&] { Notify<orvelle::NOTIFICATION_STREAMING_STARTED>(&no); }, false,
       {true, IDS_TOOLBAR_STOP_LIVE, true}},
      {"error", [&] { Notify<orvelle::NOTIFICATION_STREAMING_ERROR>(&error); }, false,
       {true, IDS_TOOLBAR_START_LIVE, false}},
  };
  for (const OutputEventCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.send();
    ToolBarRecordLiveButton* button = c.is_record ? toolbar_->record_button() : toolbar_->live_button();
    EXPECT_EQ(button->enabled(), c.expected.enabled);
    EXPECT_EQ(button->GetText(), GetLocalizedString(c.expected.text_id));
    EXPECT_EQ(button->IsTimerRunning(), c.expected.timer_running);
  }
  // The error row is the last to run, so its message must have replaced any bubble from the
  // recording rows.
  EXPECT_EQ(toolbar_->last_bubble_text(), u"推流失败");
}

TEST_F(ToolBarViewTest, AReconnectShowsItsAttemptUntilTheStreamIsBack) {
  const bool no = false;
  const bool yes = true;
  Notify<orvelle::NOTIFICATION_STREAMING_STARTED>(&no);
  // One attempt with a single digit and one with two, so the number is checked at both lengths.
  for (const int attempt : {1, 12}) {
    // Set the count before sending: the notification carries no payload, so the number in the text
    // cannot come from it.
    orvelle::OutputController::GetInstance()->set_reconnect_attempt_for_testing(attempt);
    Notify<orvelle::NOTIFICATION_OUTPUT_STATUS_36>();
    std::u16string expected = GetLocalizedString(IDS_TOOLBAR_LIVE_RECONNECTING_ATTEMPT);
    // Swaps the two characters of the placeholder for the number, so attempt 12 puts "12" where
    // "%d" stood. If the localized text had no placeholder, find would return npos and replace
    // would throw.
    expected.replace(expected.find(u"%d"), 2, base::UTF8ToUTF16(std::to_string(attempt)));
    EXPECT_EQ(toolbar_->live_button()->GetText(), expected);
    // Still live: the button stops the stream and the clock runs on.
    EXPECT_TRUE(toolbar_->live_button()->enabled());
    EXPECT_TRUE(toolbar_->live_button()->IsTimerRunning());
  }
  // The controller is a singleton that outlives this test, so the count is put back to 0 for
  // whatever runs next.
  orvelle::OutputController::GetInstance()->set_reconnect_attempt_for_testing(0);
  // True reports a restart of the running stream: the reconnect text must give way to the stop
  // text while the clock goes on.
  Notify<orvelle::NOTIFICATION_STREAMING_STARTED>(&yes);
  EXPECT_EQ(toolbar_->live_button()->GetText(), GetLocalizedString(IDS_TOOLBAR_STOP_LIVE));
  EXPECT_TRUE(toolbar_->live_button()->IsTimerRunning());
}

TEST_F(ToolBarViewTest, RecordingNoticeNamesTheFileOrSaysItIsMissing) {
  // With code 0 and a path, the notice is the saved text, a line break and the path.
  orvelle::RecordingStatusDetails saved{"/tmp/a.mkv", 0, u""};
  Notify<orvelle::NOTIFICATION_RECORDING_STOPPED>(&saved);
  EXPECT_EQ(toolbar_->last_bubble_text(), GetLocalizedString(IDS_TOOLBAR_RECORDING_SAVED) + u"\r\n/tmp/a.mkv");

  // With an empty path there is no file to name. The error message leads, then the ended text, a
  // blank line and the missing-file text.
  orvelle::RecordingStatusDetails failed{"", 1, u"磁盘已满"};
  Notify<orvelle::NOTIFICATION_RECORDING_START_FAILED>(&failed);
  EXPECT_EQ(toolbar_->last_bubble_text(), u"磁盘已满\r\n" + GetLocalizedString(IDS_TOOLBAR_RECORDING_ENDED) +
                                              u"\n\n" + GetLocalizedString(IDS_TOOLBAR_RECORDING_FILE_MISSING));
}

TEST_F(ToolBarViewTest, StartRequestBubbleIsFollowedUpOnceWhenTheRoomInfoArrives) {
  // No start request is pending yet, so the room info must pass without a bubble. The same
  // notification after the request below does show one.
  Notify<orvelle::NOTIFICATION_DEFERRED_71>();
  EXPECT_TRUE(toolbar_->last_bubble_text().empty());
  Notify<orvelle::NOTIFICATION_START_STREAMING_REQUESTED>();
  EXPECT_EQ(toolbar_->last_bubble_text(), GetLocalizedString(IDS_TOOLBAR_ROOM_INFO_FETCHING));
  Notify<orvelle::NOTIFICATION_DEFERRED_71>();
  EXPECT_EQ(toolbar_->last_bubble_text(), GetLocalizedString(IDS_TOOLBAR_ROOM_INFO_READY));
}

TEST_F(ToolBarViewTest, RoomMessageReconnectRefreshesTheFourEntrances) {
  Notify<orvelle::NOTIFICATION_ROOM_MESSAGE_RECONNECT>();
  // The list covers the whole life of the toolbar, so this also shows that building it sent no
  // request and that a reconnect asks for neither battle_start nor battle_panel.
  EXPECT_EQ(presenter_->requests, (std::vector<std::string>{"colive", "lucky_gift", "battle", "activity"}));
}

TEST_F(ToolBarViewTest, EntrancesFollowThePresenterAndHiddenOnesKeepTheirWidth) {
  secret::LiveStreamingService::LuckyGiftInfo info;
  info.status = 2;
  info.url = "http://127.0.0.1/lucky";
  info.title = "幸运礼物";
  toolbar_->OnLuckyGiftInfo(true, info, nullptr);
  EXPECT_TRUE(toolbar_->lucky_gift_button()->visible());
  EXPECT_EQ(toolbar_->lucky_gift_button()->GetText(), u"幸运礼物");
  // Status 2 has no page: a click opens the native window.
  EXPECT_TRUE(toolbar_->lucky_gift_url().empty());
  // Same URL and title with another status: the URL is now kept, so it is the status that decides
  // whether a click has a page.
  info.status = 1;
  toolbar_->OnLuckyGiftInfo(true, info, nullptr);
  EXPECT_EQ(toolbar_->lucky_gift_url(), "http://127.0.0.1/lucky");
  // Measured while the button is visible, to compare with the width once it is hidden. Equal
  // widths mean the neighbours do not shift when an entrance comes or goes.
  const int width_shown = toolbar_->GetPreferredSize().width();
  // False hides the button although info still describes a usable entry.
  toolbar_->OnLuckyGiftInfo(false, info, nullptr);
  EXPECT_EQ(toolbar_->GetPreferredSize().width(), width_shown);
  EXPECT_FALSE(toolbar_->lucky_gift_button()->visible());

  // The entrance needs both flags: true with false stays hidden, true with true shows it, and
  // false with false hides it again.
  toolbar_->OnColiveEntrance(true, false);
  EXPECT_FALSE(toolbar_->colive_button()->visible());
  toolbar_->OnColiveEntrance(true, true);
  EXPECT_TRUE(toolbar_->colive_button()->visible());
  toolbar_->OnColiveEntrance(false, false);
  EXPECT_FALSE(toolbar_->colive_button()->visible());

  toolbar_->OnBattleEntrance(true, true);
  EXPECT_TRUE(toolbar_->battle_button()->visible());
  toolbar_->OnBattleEntrance(true, false);
  EXPECT_FALSE(toolbar_->battle_button()->visible());
}

TEST_F(ToolBarViewTest, BattleStartGoesOnToThePanelEntryOnlyWhenSignedUp) {
  secret::LiveStreamingService::BattleStartInfo info;
  info.signed_up = 1;
  // The presenter never answers, so the test delivers the reply. With signed_up at 1 the toolbar
  // must ask for the panel entry next, and nothing else.
  toolbar_->OnBattleStartInfo(true, 0, "", info);
  EXPECT_EQ(presenter_->requests, std::vector<std::string>{"battle_panel"});
  // The second reply ends the chain: a successful entry, even a default-constructed one, runs the
  // command that opens the window.
  toolbar_->OnBattlePanelEntry(true, 0, "", secret::LiveStreamingService::BattlePanelEntryInfo());
  EXPECT_EQ(commands_, std::vector<int>{IDC_SHOW_MELEE});
}

}  // namespace

namespace {

// Whether |button| shows the image |id| of the resource bundle in its
// normal state.
bool ShowsImage(views::LabelButton* button, int id) {
  const gfx::ImageSkia* expected = GetImageSkiaNamed(id);
  const gfx::ImageSkia shown = button->GetImage(views::CustomButton::STATE_NORMAL);
  // Compares the shared backing store and not the pixels, so two ids whose pictures look alike
  // still count as different. A null image for the id gives false.
  return expected && shown.BackedBySameObjectAs(*expected);
}

// Takes the type as well as the coin flag, so that a message that is no gift can carry the gold
// flag and show that the flag alone lights nothing.
DanmakuData Gift(int type, int coin_is_gold) {
  DanmakuData gift;
  gift.type = type;
  gift.coin_is_gold = coin_is_gold;
  return gift;
}

// The light needs three things at once: a gift message, gold coins and a closed box. Opening the
// box clears it, and so does closing it.
TEST_F(ToolBarViewTest, GoldGiftsLightTheGiftBoxButtonUntilTheBoxOpens) {
  ToolBarGiftboxButton* button = toolbar_->giftbox_button();
  EXPECT_TRUE(ShowsImage(button, IDR_TOOLBAR_GIFTBOX));
  struct Step {
    const char* what;
    std::function<void()> act;
    // The state after act has run, which also depends on the steps before it.
    bool lit;
  } steps[] = {
      {"a comment", [&] { button->NewDanmaku(Gift(DT_DANMU_MSG, 1)); }, false},
      {"a silver gift", [&] { button->NewDanmaku(Gift(DT_SEND_GIFT, 0)); }, false},
      {"a gold gift", [&] { button->NewDanmaku(Gift(DT_SEND_GIFT, 1)); }, true},
      {"another gold gift", [&] { button->NewDanmaku(Gift(DT_SEND_GIFT, 1)); }, true},
      {"the box opens", [] { Notify<orvelle::NOTIFICATION_GIFTBOX_SHOWN>(); }, false},
      {"a gold gift while it is open", [&] { button->NewDanmaku(Gift(DT_SEND_GIFT, 1)); }, false},
      {"the box closes", [] { Notify<orvelle::NOTIFICATION_GIFTBOX_CLOSED>(); }, false},
      {"a gold gift after it closed", [&] { button->NewDanmaku(Gift(DT_SEND_GIFT, 1)); }, true},
      {"closing clears the light too", [] { Notify<orvelle::NOTIFICATION_GIFTBOX_CLOSED>(); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    // The flag and the picture are checked separately, since either could change without the
    // other.
    EXPECT_EQ(button->new_gift(), step.lit);
    EXPECT_TRUE(ShowsImage(button, step.lit ? IDR_TOOLBAR_GIFTBOX_NEW : IDR_TOOLBAR_GIFTBOX));
  }
}

TEST_F(ToolBarViewTest, TheRoomSwitchesTheBattleEntrance) {
  MeleeDanmakuData entrance;
  entrance.dt = DT_PK_BATTLE_ENTRANCE;
  const int width = toolbar_->GetPreferredSize().width();
  // Repeated values check that a second identical message changes nothing; the last true leaves
  // the entrance open for the check after the loop.
  for (const bool open : {true, true, false, false, true}) {
    entrance.is_open = open;
    toolbar_->NewMeleeDanmaku(entrance);
    EXPECT_EQ(toolbar_->battle_button()->visible(), open);
    EXPECT_EQ(toolbar_->GetPreferredSize().width(), width);
  }
  MeleeDanmakuData other;
  // A battle message of another kind must leave the entrance as it is, which is visible at this
  // point.
  other.dt = DT_PK_BATTLE_START;
  toolbar_->NewMeleeDanmaku(other);
  EXPECT_TRUE(toolbar_->battle_button()->visible());
}

// Output events that come while co-streaming runs (the stream restarts
// into the co-streaming output) leave both main buttons disabled.
TEST_F(ToolBarViewTest, CoStreamingKeepsRecordAndLiveDisabledUntilItEnds) {
  const bool yes = true;
  toolbar_->OnColiveAttemptStarted();
  EXPECT_FALSE(toolbar_->record_button()->enabled());
  EXPECT_FALSE(toolbar_->live_button()->enabled());
  // These events would normally enable both buttons, as the output event table shows. During
  // co-streaming the live text still changes, but the buttons stay disabled.
  Notify<orvelle::NOTIFICATION_STREAMING_STARTED>(&yes);
  Notify<orvelle::NOTIFICATION_RECORDING_STARTED>();
  EXPECT_FALSE(toolbar_->live_button()->enabled());
  EXPECT_EQ(toolbar_->live_button()->GetText(), GetLocalizedString(IDS_TOOLBAR_STOP_LIVE));
  EXPECT_FALSE(toolbar_->record_button()->enabled());

  // No further output event is sent, so this call alone has to bring both buttons back.
  toolbar_->OnColiveAttemptEnded();
  EXPECT_TRUE(toolbar_->record_button()->enabled());
  // The controller is ready (no stream runs in this test): live is usable.
  EXPECT_TRUE(toolbar_->live_button()->enabled());
}

}  // namespace
