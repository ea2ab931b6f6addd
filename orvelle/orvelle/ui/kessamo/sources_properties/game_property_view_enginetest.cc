// The game capture editor on real game capture sources and real X program
// windows: a running game found by its button, a game started from the
// install table (its lobby client then captured by an extra window
// capture), a game that can be neither found nor started, the list's own
// choices, and the hint for another user's program.
#include "orvelle/orvelle/ui/kessamo/sources_properties/game_property_view.h"

#include <gtest/gtest.h>
#include <obs.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/path_service.h"
#include "orvelle/common/orvelle_paths.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "orvelle/orvelle/process_lookup.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_engine_test.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "tests/support/test_x_client.h"

namespace {

namespace fs = std::filesystem;
using obs_proxy::SceneItemType;
using orvelle_test::TestXClient;

constexpr char kHearthstoneSpec[] = "炉石传说:UnityWndClass:Hearthstone.exe";
constexpr char kLolClient[] = "League of Legends:RCLIENT:LeagueClientUx.exe";
constexpr char kLolGame[] = "League of Legends (TM) Client:RiotWindowClass:League of Legends.exe";

class GamePropertyViewTest : public SourcePropertyEngineTest {
 protected:
  void SetUp() override {
    SourcePropertyEngineTest::SetUp();
    char pattern[] = "/tmp/orvelle-game-view-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    user_data_ = pattern;
    ASSERT_TRUE(base::PathService::Override(orvelle::DIR_USER_DATA, base::FilePath(user_data_.string())));
    // Where a game's start reads the install records.
    ASSERT_TRUE(file_thread_.Start());
  }
  void TearDown() override {
    file_thread_.Stop();
    SourcePropertyEngineTest::TearDown();
    base::PathService::RemoveOverride(orvelle::DIR_USER_DATA);
    fs::remove_all(user_data_);
  }

  static void PressGame(GameWindowSelectorView* selector, GameId game) {
    Click(selector->game_button(game)->image_button());
  }
  static std::vector<bool> RunningMarks(GameWindowSelectorView* selector) {
    std::vector<bool> marks;
    for (int game = 1; game <= 6; ++game)
      marks.push_back(selector->game_button(static_cast<GameId>(game))->running_mark_visible());
    return marks;
  }
  // The League of Legends launcher the install table names: a script that
  // leaves |marker| behind.
  void InstallLol(const fs::path& marker) {
    const fs::path launcher = user_data_ / "lol" / "start.sh";
    fs::create_directories(launcher.parent_path());
    std::ofstream(launcher) << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    chmod(launcher.c_str(), 0755);
    std::ofstream(user_data_ / "game_installs.json")
        << R"({"HKEY_CURRENT_USER": {"32": {"SOFTWARE\\Tencent\\LOL": {"setup": ")" << launcher.string()
        << R"("}}}})";
  }
  std::vector<obs_proxy::SceneItem*> Items() { return scene_->GetItems(); }

  fs::path user_data_;
  OrvelleProcessSubThread file_thread_{OrvelleThread::FILE};
};

TEST_F(GamePropertyViewTest, ARunningGameIsFoundByItsButtonAndSavedAsAnAdaptedGame) {
  TestXClient game({"炉石传说", "UnityWndClass", "00ff00", "", "200x100", "Hearthstone.exe"});
  ASSERT_TRUE(game.Start());
  TestXClient other({"Notes", "NotesApp", "ff0000", "", "150x100+300+0", "notes.bin"});
  ASSERT_TRUE(other.Start());
  obs_proxy::SceneItem* item = AddItem(SceneItemType::GameCapture, "game");
  ASSERT_NE(Open(item), nullptr);
  auto* view = content<GamePropertyView>();
  GameWindowSelectorView* selector = view->selector();
  EXPECT_EQ(view->GetCaptionText(), GetLocalizedString(IDS_GAME_PROPERTY_TITLE));
  EXPECT_EQ((std::vector<bool>{false, false, false, false, false, true}), RunningMarks(selector));
  EXPECT_EQ(selector->GetSelectedGame(), GameId::None);
  EXPECT_EQ(selector->window_combobox()->selected_index(), -1);
  EXPECT_EQ(selector->window_combobox()->GetItemText(-1), GetLocalizedString(IDS_GAME_CHOOSE_WINDOW));
  EXPECT_FALSE(selector->elevation_hint()->visible());
  VolumeControlsEngineTest::GrabWindow(SourcePropertyBaseView::GetOpenWindowForTesting()->GetWidget(),
                                       "game_property_window", 0, 0);

  // A window from the list, then the game: the game's button clears the
  // list's choice.
  ASSERT_GE(selector->window_combobox()->GetItemCount(), 2);
  selector->window_combobox()->SetSelectedIndex(0);
  selector->OnSelectedIndexChanged(selector->window_combobox());
  PressGame(selector, GameId::Hearthstone);
  EXPECT_EQ(selector->GetSelectedGame(), GameId::Hearthstone);
  EXPECT_EQ(selector->window_combobox()->selected_index(), -1);
  selector->anti_cheat_checkbox()->SetChecked(true);
  PressOk();
  EXPECT_EQ(results_, std::vector<int>{1});
  EXPECT_EQ(String(item, "window"), kHearthstoneSpec);
  EXPECT_TRUE(Bool(item, "adapted_game"));
  EXPECT_FALSE(Bool(item, "capture_any_fullscreen"));
  EXPECT_TRUE(Bool(item, "anti_cheat_hook"));
  EXPECT_FALSE(Bool(item, "sli_compatibility"));
  EXPECT_TRUE(item->IsFitToScreen());
  EXPECT_NE(std::find(events_.begin(), events_.end(),
                      std::make_pair(static_cast<int>(orvelle::USAGE_EVENT_GAME_65), std::string("game:game_hs"))),
            events_.end());
  // The capture shows the game's window.
  EXPECT_TRUE(RunUntil([item] { return obs_source_get_width(item->GetSource()) == 200; }));

  // Opened again: the game is chosen, not a window of the list; choosing
  // a window deselects it, and OK then stores that window alone.
  results_.clear();
  ASSERT_NE(Open(item), nullptr);
  selector = content<GamePropertyView>()->selector();
  EXPECT_EQ(selector->GetSelectedGame(), GameId::Hearthstone);
  EXPECT_EQ(selector->window_combobox()->selected_index(), -1);
  EXPECT_TRUE(selector->anti_cheat_checkbox()->checked());
  const int notes = selector->window_combobox()->FindItem(u"[notes.bin]: Notes", 0);
  ASSERT_GE(notes, 0);
  selector->window_combobox()->SetSelectedIndex(notes);
  selector->OnSelectedIndexChanged(selector->window_combobox());
  EXPECT_EQ(selector->GetSelectedGame(), GameId::None);
  PressOk();
  EXPECT_EQ(String(item, "window"), other.Spec());
  EXPECT_FALSE(Bool(item, "adapted_game"));
}

// A game that is neither running nor in the install table: the dialog
// stays open and nothing is written.
TEST_F(GamePropertyViewTest, AGameThatCannotBeStartedKeepsTheDialogAndWritesNothing) {
  obs_proxy::SceneItem* item = AddItem(SceneItemType::GameCapture, "game");
  SetSettings(item, R"({"window": "Notes:NotesApp:notes.bin", "adapted_game": false})");
  const std::string before = SettingsJson(item);
  ASSERT_NE(Open(item), nullptr);
  GameWindowSelectorView* selector = content<GamePropertyView>()->selector();
  PressGame(selector, GameId::Dota2);
  PressOk();
  // The records are read off the UI thread; the answer leaves the window
  // open.
  RunUntil([] { return false; }, 500);
  EXPECT_TRUE(WindowOpen());
  EXPECT_TRUE(results_.empty());
  EXPECT_EQ(SettingsJson(item), before);
  PressCancel();
  EXPECT_EQ(results_, std::vector<int>{2});
  EXPECT_EQ(SettingsJson(item), before);
}

// League of Legends started from the install table: the game capture waits
// for the game's window, a window capture for the lobby client's goes under
// it, and saving the same choice again adds no second one.
TEST_F(GamePropertyViewTest, AStartedTwoWindowGameAddsItsClientCaptureOnce) {
  const fs::path marker = user_data_ / "started";
  InstallLol(marker);
  obs_proxy::SceneItem* item = AddItem(SceneItemType::GameCapture, "game");
  const size_t items_before = Items().size();
  ASSERT_NE(Open(item), nullptr);
  PressGame(content<GamePropertyView>()->selector(), GameId::Lol);
  PressOk();
  // OK presses itself again once the start was asked for.
  EXPECT_TRUE(RunUntil([this] { return !results_.empty(); }));
  EXPECT_EQ(results_, std::vector<int>{1});
  EXPECT_TRUE(RunUntil([&marker] { return fs::exists(marker); })) << "the game's launcher did not run";
  EXPECT_EQ(String(item, "window"), kLolGame);
  EXPECT_TRUE(Bool(item, "adapted_game"));
  std::vector<obs_proxy::SceneItem*> items = Items();
  ASSERT_EQ(items.size(), items_before + 1);
  EXPECT_EQ(items.back(), item) << "the game capture is on top";
  obs_proxy::SceneItem* client = items[items.size() - 2];
  EXPECT_EQ(client->type(), SceneItemType::WindowCapture);
  EXPECT_EQ(String(client, "window"), kLolClient);
  EXPECT_TRUE(Bool(client, "cursor"));
  EXPECT_TRUE(client->IsVisible());
  EXPECT_TRUE(client->IsFitToScreen());

  fs::remove(marker);
  results_.clear();
  ASSERT_NE(Open(item), nullptr);
  EXPECT_EQ(content<GamePropertyView>()->selector()->GetSelectedGame(), GameId::Lol);
  PressOk();
  EXPECT_TRUE(RunUntil([this] { return !results_.empty(); }));
  EXPECT_EQ(results_, std::vector<int>{1});
  EXPECT_EQ(Items().size(), items_before + 1);
}

TEST_F(GamePropertyViewTest, NothingChosenStoresNoWindowAndAnUnknownGameSelectsNone) {
  obs_proxy::SceneItem* item = AddItem(SceneItemType::GameCapture, "game");
  SetSettings(item, R"({"window": "Gone:GoneApp:gone.bin", "adapted_game": true})");
  ASSERT_NE(Open(item), nullptr);
  GameWindowSelectorView* selector = content<GamePropertyView>()->selector();
  EXPECT_EQ(selector->GetSelectedGame(), GameId::None);
  EXPECT_EQ(selector->window_combobox()->selected_index(), -1);
  PressOk();
  EXPECT_EQ(String(item, "window"), "");
  EXPECT_FALSE(Bool(item, "adapted_game"));
  EXPECT_TRUE(events_.empty() || events_.front().first != orvelle::USAGE_EVENT_GAME_65);
}

// The hint is for programs we may not look into: a process of another
// user. A program of a name of its own runs as root (this test), and the
// check runs as nobody.
TEST(GameWindowElevationTest, OnlyAnotherUsersProgramShowsTheHint) {
  EXPECT_FALSE(IsWindowProcessElevated("no colon here"));
  EXPECT_FALSE(IsWindowProcessElevated("title:class:"));
  EXPECT_FALSE(IsWindowProcessElevated("title:class:no-such-program-here"));
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to become another user";
  char pattern[] = "/tmp/orvelle-elevated-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  const fs::path dir = pattern;
  const std::string name = "orvelle-game-" + std::to_string(getpid());
  fs::copy_file("/bin/sleep", dir / name);
  const pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    execl((dir / name).c_str(), name.c_str(), "60", nullptr);
    _exit(127);
  }
  const std::string spec = "title:class:" + name;
  for (int i = 0; i < 500 && orvelle::FindProcessIdByName(name) != game; ++i)
    usleep(10000);
  ASSERT_EQ(orvelle::FindProcessIdByName(name), game) << "the program did not start";
  EXPECT_FALSE(IsWindowProcessElevated(spec)) << "our own user's program";
  const pid_t checker = fork();
  ASSERT_GE(checker, 0);
  if (checker == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0)
      _exit(3);
    _exit(IsWindowProcessElevated(spec) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(checker, waitpid(checker, &status, 0));
  kill(game, SIGKILL);
  waitpid(game, nullptr, 0);
  fs::remove_all(dir);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace
