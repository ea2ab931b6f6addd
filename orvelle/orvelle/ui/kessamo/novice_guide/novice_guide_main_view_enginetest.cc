// The guide over a real engine and UI proxy: which trial source each tab
// leaves in the scene, the phone tab's missing main button, a refused
// commit, what finishing or skipping leaves behind, and the game sub-page
// with real X program windows standing for games.
#include "orvelle/orvelle/ui/kessamo/novice_guide/novice_guide_main_view.h"

#include <gtest/gtest.h>
#include <obs.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/path_service.h"
#include "orvelle/common/orvelle_paths.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/novice_guide/novice_guide_controller.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/novice_guide/novice_guide_pages.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/mobile_receiver_view.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_engine_test.h"
#include "tests/support/test_x_client.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_delegate.h"

namespace {

using orvelle_test::TestXClient;

class GuideContents : public views::WidgetDelegateView {
 public:
  GuideContents() : guide(new NoviceGuideMainView) {
    SetLayoutManager(new views::FillLayout);
    AddChildView(guide);
  }
  NoviceGuideMainView* guide;
};

class NoviceGuideViewTest : public tabarea::test::TabAreaEngineTest {
 protected:
  void SetUp() override {
    TabAreaEngineTest::SetUp();
    if (HasFatalFailure())
      return;
    orvelle::SetApplicationCommandRunnerForTesting(base::Bind(&NoviceGuideViewTest::Record, base::Unretained(this)));
    // The game page's install table lives there; the guide finds it empty.
    char pattern[] = "/tmp/orvelle-guide-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    user_data_ = pattern;
    ASSERT_TRUE(base::PathService::Override(orvelle::DIR_USER_DATA, base::FilePath(user_data_.string())));
    contents_ = new GuideContents;
    ShowInWindow(contents_, gfx::Rect(0, 0, 960, 640));
    ASSERT_TRUE(guide()->built());
  }
  void TearDown() override {
    // The guide leaves the scene as None when its view goes.
    TabAreaEngineTest::TearDown();
    orvelle::SetApplicationCommandRunnerForTesting(base::Callback<void(int, CommandParams*)>());
    base::PathService::RemoveOverride(orvelle::DIR_USER_DATA);
    if (!user_data_.empty())
      std::filesystem::remove_all(user_data_);
  }

  void Record(int id, CommandParams* params) {
    commands_.push_back({id, params && params->data ? *static_cast<int*>(params->data) : -1});
  }

  NoviceGuideMainView* guide() { return contents_->guide; }
  NoviceGuideSubTabPage* GamePage() {
    return static_cast<NoviceGuideSubTabPage*>(guide()->page(NoviceGuideMainView::kGameTab));
  }
  GameTabView* GameTab() { return static_cast<GameTabView*>(GamePage()->sub_page(0)); }
  // The current scene's items of engine id |id|.
  std::vector<obs_proxy::SceneItem*> ItemsOf(const std::string& id) {
    std::vector<obs_proxy::SceneItem*> items;
    for (obs_proxy::SceneItem* item : collection()->current_scene()->GetItems()) {
      if (id == obs_source_get_id(item->GetSource()))
        items.push_back(item);
    }
    return items;
  }
  static std::string Window(obs_proxy::SceneItem* item) {
    obs_data_t* settings = obs_source_get_settings(item->GetSource());
    const std::string window = obs_data_get_string(settings, "window");
    obs_data_release(settings);
    return window;
  }
  void Select(NoviceGuideMainView::Tab tab) {
    guide()->strip()->SelectTabById(guide()->tab_id(tab));
    Pump();
  }
  void PressMainButton() {
    ui::MouseEvent event(ui::ET_MOUSE_RELEASED, gfx::Point(), gfx::Point(), ui::EF_LEFT_MOUSE_BUTTON);
    guide()->ButtonPressed(guide()->main_button(), event);
  }

  // The engine ids of the current scene's items.
  std::vector<std::string> SceneSources() {
    std::vector<std::string> ids;
    for (obs_proxy::SceneItem* item : collection()->current_scene()->GetItems())
      ids.push_back(obs_source_get_id(item->GetSource()));
    return ids;
  }

  struct Command {
    int id, step;
    bool operator==(const Command&) const = default;
  };
  std::vector<Command> commands_;
  GuideContents* contents_ = nullptr;
  std::filesystem::path user_data_;
};

TEST_F(NoviceGuideViewTest, EachTabKeepsItsOwnTrialSourceAndTheAudioTabNone) {
  const std::vector<std::string> before = SceneSources();
  EXPECT_FALSE(guide()->visible());
  guide()->ShowPage(0);
  EXPECT_TRUE(guide()->visible());
  struct Case {
    NoviceGuideMainView::Tab tab;
    const char* source;
    bool main_button;
  } cases[] = {
      {NoviceGuideMainView::kGameTab, "game_capture", true},  // its first sub-page: the game
      {NoviceGuideMainView::kCameraTab, "dshow_input", true},
      {NoviceGuideMainView::kDrawingTab, "dshow_input", true},  // its first sub-page: the camera
      {NoviceGuideMainView::kAudioTab, nullptr, true},
      {NoviceGuideMainView::kPhoneTab, "receiver_source", false},
      {NoviceGuideMainView::kGameTab, "game_capture", true},
  };
  for (const Case& c : cases) {
    Select(c.tab);
    std::vector<std::string> expected = before;
    if (c.source)
      expected.push_back(c.source);
    EXPECT_EQ(SceneSources(), expected) << c.tab;
    EXPECT_EQ(guide()->main_button()->visible(), c.main_button) << c.tab;
    EXPECT_EQ(guide()->link()->visible(), c.main_button) << c.tab;
  }

  // Skipping takes the trial source away.
  guide()->ShowPage(3);
  EXPECT_FALSE(guide()->visible());
  EXPECT_EQ(SceneSources(), before);
}

// The machine's cameras are the source's two test devices. The page sets
// the first on the trial camera at once; after each choice its device box
// takes no other until the engine has opened the one set.
TEST_F(NoviceGuideViewTest, TheCameraPageWaitsForTheEngineBetweenDeviceChoices) {
  struct TestCameras {
    TestCameras() { setenv("ORVELLE_TEST_CAMERAS", "1", 1); }
    ~TestCameras() { unsetenv("ORVELLE_TEST_CAMERAS"); }
  } cameras;
  OrvelleThreadImpl ui_thread(OrvelleThread::UI, base::MessageLoop::current());
  guide()->ShowPage(0);
  Select(NoviceGuideMainView::kCameraTab);
  auto* page = static_cast<CameraTabView*>(guide()->page(NoviceGuideMainView::kCameraTab));
  ASSERT_EQ(page->device_box()->GetItemCount(), 2);
  auto device = [this] {
    obs_data_t* settings = obs_source_get_settings(
        collection()->current_scene()->GetItem(NoviceGuideController::GetInstance()->item_name())->GetSource());
    const std::string id = obs_data_get_string(settings, "video_device_id");
    obs_data_release(settings);
    return id;
  };
  auto expect_applied = [&](const std::string& id) {
    EXPECT_EQ(device(), id);
    EXPECT_TRUE(PumpUntil([page] { return page->device_box()->enabled(); }, 10000)) << id;
    EXPECT_GT(page->resolution_box()->GetItemCount(), 1) << id;
    EXPECT_EQ(page->resolution_box()->selected_index(), 0) << "the device's own choice";
  };
  // Showing the page pumps long enough for the engine to take the first.
  expect_applied("orvelle-test-camera-1");
  page->device_box()->SetSelectedIndex(1);
  page->OnSelectedIndexChanged(page->device_box());
  EXPECT_FALSE(page->device_box()->enabled()) << "enabled before the engine has the second camera";
  expect_applied("orvelle-test-camera-2");
}

// The receiver's statuses only switch the panel; the phone's picture ends
// the guide, keeping the receiver in the scene.
TEST_F(NoviceGuideViewTest, ThePhonePageEndsTheGuideWhenThePhonesPictureFlows) {
  OrvelleThreadImpl ui_thread(OrvelleThread::UI, base::MessageLoop::current());
  guide()->ShowPage(0);
  Select(NoviceGuideMainView::kPhoneTab);
  MobileReceiverView* panel =
      static_cast<NoviceGuideMobileView*>(guide()->page(NoviceGuideMainView::kPhoneTab))->receiver_view();
  // Held, so that it can still be told a status once the guide dropped it.
  std::unique_ptr<obs_source_t, decltype(&obs_source_release)> held(
      obs_source_get_ref(
          collection()->current_scene()->GetItem(NoviceGuideController::GetInstance()->item_name())->GetSource()),
      &obs_source_release);
  obs_source_t* receiver = held.get();
  ASSERT_STREQ(obs_source_get_id(receiver), "receiver_source");
  auto signal = [receiver](int status) {
    calldata_t call;
    calldata_init(&call);
    calldata_set_int(&call, "rtmp_status", status);
    signal_handler_signal(obs_source_get_signal_handler(receiver), "screen_cast_receiver_status", &call);
    calldata_free(&call);
  };
  EXPECT_TRUE(PumpUntil([panel] { return panel->qr_pane()->visible(); })) << "listening shows the code";
  signal(1);
  EXPECT_TRUE(PumpUntil([panel] { return panel->status_pane()->visible() && !panel->qr_pane()->visible(); }));
  signal(2);
  EXPECT_TRUE(PumpUntil([panel] { return panel->qr_pane()->visible(); }));
  EXPECT_TRUE(commands_.empty());
  signal(0);
  EXPECT_TRUE(PumpUntil([this] { return !commands_.empty(); }));
  EXPECT_EQ(commands_, (std::vector<Command>{{IDC_SHOW_NOVICE_GUIDE, 2}}));

  // Another page takes the receiver away and unbinds the panel.
  Select(NoviceGuideMainView::kCameraTab);
  for (const std::string& id : SceneSources())
    EXPECT_NE(id, "receiver_source");
  signal(1);
  Pump();
  EXPECT_TRUE(panel->qr_pane()->visible()) << "a panel without a presenter hears nothing";
}

TEST_F(NoviceGuideViewTest, TheMainButtonEndsTheGuideOnlyWhenThePageAccepts) {
  guide()->ShowPage(0);
  // The drawing page's window sub-page refuses without a chosen window.
  Select(NoviceGuideMainView::kDrawingTab);
  auto* drawing = static_cast<NoviceGuideSubTabPage*>(guide()->page(NoviceGuideMainView::kDrawingTab));
  drawing->strip()->SelectAdjacentTab(drawing->strip()->GetSelectedItem(), 1);
  Pump();
  ASSERT_EQ(drawing->chosen_kind(), 2);
  PressMainButton();
  EXPECT_TRUE(commands_.empty());
  EXPECT_TRUE(guide()->visible());

  // The game page's screen sub-page accepts the screen as it stands.
  Select(NoviceGuideMainView::kGameTab);
  GamePage()->strip()->SelectAdjacentTab(GamePage()->strip()->GetSelectedItem(), 1);
  Pump();
  ASSERT_EQ(GamePage()->chosen_kind(), 1);
  PressMainButton();
  EXPECT_EQ(commands_, (std::vector<Command>{{IDC_SHOW_NOVICE_GUIDE, 2}}));

  // Step 2, as the handler passes it on: the source stays, selected alone.
  const std::string item = NoviceGuideController::GetInstance()->item_name();
  guide()->ShowPage(2);
  Pump();
  EXPECT_FALSE(guide()->visible());
  obs_proxy::SceneItem* kept = collection()->current_scene()->GetItem(item);
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->IsSelected());
  EXPECT_FALSE(NoviceGuideController::GetInstance()->has_source());
}

// The game sub-page shows the buttons of the games whose window is open;
// a chosen game keeps its capture, fitted and adapted.
TEST_F(NoviceGuideViewTest, TheGameSubPageKeepsTheCaptureOfARunningGame) {
  TestXClient game({"炉石传说", "UnityWndClass", "00ff00", "", "200x100", "Hearthstone.exe"});
  ASSERT_TRUE(game.Start());
  guide()->ShowPage(0);
  Select(NoviceGuideMainView::kGameTab);
  ASSERT_EQ(GamePage()->chosen_kind(), 3);
  GameWindowSelectorView* selector = GameTab()->selector();
  for (int id = 1; id <= 6; ++id)
    EXPECT_EQ(selector->game_button(static_cast<GameId>(id))->visible(), id == 6) << id;
  EXPECT_EQ(selector->name_edit(), nullptr);
  EXPECT_EQ(selector->anti_cheat_checkbox(), nullptr);

  ui::MouseEvent click(ui::ET_MOUSE_RELEASED, gfx::Point(), gfx::Point(), ui::EF_LEFT_MOUSE_BUTTON);
  selector->ButtonPressed(selector->game_button(GameId::Hearthstone)->image_button(), click);
  PressMainButton();
  EXPECT_EQ(commands_, (std::vector<Command>{{IDC_SHOW_NOVICE_GUIDE, 2}}));
  EXPECT_EQ(GamePage()->committed_game(), GameId::Hearthstone);
  guide()->ShowPage(2);
  Pump();
  const std::vector<obs_proxy::SceneItem*> captures = ItemsOf("game_capture");
  ASSERT_EQ(captures.size(), 1u);
  EXPECT_EQ(Window(captures[0]), game.Spec());
  EXPECT_TRUE(captures[0]->IsSelected());
  EXPECT_FALSE(NoviceGuideController::GetInstance()->has_source());
}

// Only the lobby client of the two-window game runs: a window capture for
// it and a game capture waiting for the game are both kept, in that order.
TEST_F(NoviceGuideViewTest, ATwoWindowGameKeepsAWindowCaptureThenTheGameCapture) {
  TestXClient client({"League of Legends", "RCLIENT", "0000ff", "", "200x100", "LeagueClientUx.exe"});
  ASSERT_TRUE(client.Start());
  guide()->ShowPage(0);
  Select(NoviceGuideMainView::kGameTab);
  GameWindowSelectorView* selector = GameTab()->selector();
  ASSERT_TRUE(selector->game_button(GameId::Lol)->visible());
  selector->SelectGame(GameId::Lol);
  PressMainButton();
  EXPECT_EQ(commands_, (std::vector<Command>{{IDC_SHOW_NOVICE_GUIDE, 2}}));
  const std::vector<obs_proxy::SceneItem*> windows = ItemsOf("window_capture");
  const std::vector<obs_proxy::SceneItem*> games = ItemsOf("game_capture");
  ASSERT_EQ(windows.size(), 1u);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(Window(windows[0]), client.Spec());
  EXPECT_EQ(Window(games[0]), "League of Legends (TM) Client:RiotWindowClass:League of Legends.exe");
  guide()->ShowPage(2);
}

// A chosen game that does not run is started from the install table, off
// the UI thread: the guide goes on once the start was asked for, keeping
// a window capture for the lobby client and a game capture, both waiting
// for their windows.
TEST_F(NoviceGuideViewTest, AGameThatDoesNotRunIsStartedAndTheGuideGoesOn) {
  std::ofstream(user_data_ / "game_installs.json")
      << R"({"HKEY_CURRENT_USER": {"32": {"SOFTWARE\\Tencent\\LOL": {"setup": "/bin/true"}}}})";
  OrvelleProcessSubThread file_thread(OrvelleThread::FILE);
  ASSERT_TRUE(file_thread.Start());
  guide()->ShowPage(0);
  Select(NoviceGuideMainView::kGameTab);
  GameTab()->selector()->SelectGame(GameId::Lol);
  PressMainButton();
  EXPECT_TRUE(commands_.empty()) << "the guide went on before the game's start was asked for";
  EXPECT_TRUE(PumpUntil([this] { return !commands_.empty(); }));
  EXPECT_EQ(commands_, (std::vector<Command>{{IDC_SHOW_NOVICE_GUIDE, 2}}));
  EXPECT_EQ(GamePage()->committed_game(), GameId::Lol);
  const std::vector<obs_proxy::SceneItem*> windows = ItemsOf("window_capture");
  const std::vector<obs_proxy::SceneItem*> games = ItemsOf("game_capture");
  ASSERT_EQ(windows.size(), 1u);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(Window(windows[0]), "League of Legends:RCLIENT:LeagueClientUx.exe");
  EXPECT_EQ(Window(games[0]), "League of Legends (TM) Client:RiotWindowClass:League of Legends.exe");
  guide()->ShowPage(2);
  file_thread.Stop();
}

// Without a game and a window, or with a game that can be neither found
// nor started, the guide stays and nothing is kept.
TEST_F(NoviceGuideViewTest, TheGameSubPageRefusesWithoutAWindowOrAStartableGame) {
  guide()->ShowPage(0);
  Select(NoviceGuideMainView::kGameTab);
  const std::vector<std::string> shown = SceneSources();
  PressMainButton();
  GameTab()->selector()->SelectGame(GameId::Dota2);
  PressMainButton();
  EXPECT_TRUE(commands_.empty());
  EXPECT_TRUE(guide()->visible());
  EXPECT_EQ(SceneSources(), shown);
  EXPECT_TRUE(NoviceGuideController::GetInstance()->has_source());
  guide()->ShowPage(3);
}

// The lowest edge of |view|'s drawn descendants in |guide|'s coordinates.
int LowestDrawnBottom(views::View* view, views::View* guide) {
  int bottom = 0;
  for (int i = 0; i < view->child_count(); ++i) {
    views::View* child = view->child_at(i);
    if (!child->visible() || child->bounds().IsEmpty())
      continue;
    bottom = std::max(bottom, LowestDrawnBottom(child, guide));
    gfx::Point corner(0, child->height());
    views::View::ConvertPointToTarget(child, guide, &corner);
    bottom = std::max(bottom, corner.y());
  }
  return bottom;
}

// The game page's screen sub-page, with its tips, at the guide's size on a
// 1280 x 800 screen and on a much smaller main window: nothing of the page
// reaches down to the main button.
TEST_F(NoviceGuideViewTest, TheScreenSubPageEndsAboveTheMainButton) {
  guide()->ShowPage(0);
  Select(NoviceGuideMainView::kGameTab);
  GamePage()->strip()->SelectAdjacentTab(GamePage()->strip()->GetSelectedItem(), 1);
  Pump();
  views::View* screen = GamePage()->sub_page(1);
  ASSERT_TRUE(screen->IsDrawn());
  const gfx::Size sizes[] = {gfx::Size(1278, 746), gfx::Size(1000, 600)};
  for (const gfx::Size& size : sizes) {
    SCOPED_TRACE(size.ToString());
    guide()->GetWidget()->SetBounds(gfx::Rect(gfx::Point(), size));
    // The window takes its new size once the X server has answered, which
    // a busy machine may take longer than one pump for.
    PumpUntil([this, size] { return guide()->size() == size; });
    const int button_top = guide()->main_button()->bounds().y();
    ASSERT_EQ(guide()->size(), size);
    SaveScreenshot("novice_guide_screen_sub_page_" + size.ToString());
    EXPECT_LT(LowestDrawnBottom(screen, guide()), button_top);
    EXPECT_LE(LowestDrawnBottom(GamePage(), guide()), button_top);
  }
}

TEST_F(NoviceGuideViewTest, AnUnknownStepChangesNothing) {
  guide()->ShowPage(0);
  const std::vector<std::string> shown = SceneSources();
  guide()->ShowPage(4);
  EXPECT_TRUE(guide()->visible());
  EXPECT_EQ(SceneSources(), shown);
  guide()->ShowPage(3);
}

}  // namespace
