/*
 * Tests how a game's window is picked from a list of windows, how install records turn into a
 * launch target, and how that target is started. The lookup tests call the functions directly on
 * JSON tables written in the test. The launch tests put a table and platform records in a
 * temporary folder and go through the adapter, mostly with a launcher that only notes what it was
 * asked to do. Without a file thread the adapter answers before LaunchGame returns; the last test
 * adds that thread and a loop, and checks that the answer then comes later.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/game_adapter_presenter_impl.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/game_install_table.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "tests/support/message_loop_waiting.h"
#include "tests/support/served_after_return.h"

namespace {

namespace fs = std::filesystem;

// The value carries title, window class and program joined by colons, which is the form of the
// specs below. The name is the text shown to the user, with the program in square brackets, and is
// converted here because the item stores it as UTF-16.
StringListItem Window(const std::string& value, const std::string& name) {
  return StringListItem{true, value, base::UTF8ToUTF16(name)};
}

// The space before the first colon belongs to the spec: the same text without it is expected to
// give GameId::None further down.
const char kPubgSpec[] = "绝地求生 :UnrealWindow:TslGame.exe";
// This game has two windows with two programs, the lobby client and the match itself, so it is the
// one case here where both halves of a GameWindowPair are filled.
const char kLolClient[] = "League of Legends:RCLIENT:LeagueClientUx.exe";
const char kLolGame[] = "League of Legends (TM) Client:RiotWindowClass:League of Legends.exe";

// Records what it was asked to start.
class RecordingLauncher : public GameLauncher {
 public:
  // The list is borrowed and must outlive the launcher. Several launchers may share one list,
  // which then shows the order of starts across adapters.
  explicit RecordingLauncher(std::vector<std::string>* started) : started_(started) {}
  bool OpenUrl(const std::string& url) override {
    // The prefix tells the two routes apart, so one comparison checks the route, the target and
    // the order.
    started_->push_back("url " + url);
    // Since both methods report success, a false answer from an adapter with this launcher means
    // that it found nothing to start.
    return true;
  }
  bool RunProgram(const std::string& path) override {
    started_->push_back("run " + path);
    return true;
  }

 private:
  std::vector<std::string>* started_;
};

// The pointer is bound by the test and the flag is supplied by the adapter. The optional keeps "no
// answer yet" apart from "answered false".
void KeepAnswer(std::optional<bool>* answer, bool started) {
  *answer = started;
}

// The adapter's answer. These tests run no file thread and no loop, so the
// records are read and the answer given within the call.
bool Launch(GameAdapterPresenterImpl& adapter, GameId game) {
  // The callback points at this local, so the helper fits only adapters that answer within the
  // call; a later answer would write to a variable that is gone.
  std::optional<bool> answer;
  adapter.LaunchGame(game, base::Bind(&KeepAnswer, &answer));
  EXPECT_TRUE(answer.has_value());
  return answer.value_or(false);
}

TEST(GameAdapterTest, FindsTheGameWindowByItsSpecThenByTheProgramInTheName) {
  // The cases below refer to entries by index: 2 is the exact Dota 2 spec and 3 is the same
  // program under another title.
  const std::vector<StringListItem> windows = {
      Window("Notes:NotesApp:notes", "[notes]: Notes"),
      Window("PUBG: BATTLEGROUNDS:UnrealWindow:TslGame.exe", "[TSLGAME.exe]: PUBG: BATTLEGROUNDS"),
      Window("Dota 2:SDL_app:dota2.exe", "[dota2.exe]: Dota 2"),
      Window("Dota 2 again:SDL_app:dota2.exe", "[dota2.exe]: Dota 2 again"),
      Window(kLolClient, "[LeagueClientUx.exe]: League of Legends"),
  };
  struct Case {
    GameId game;
    std::vector<StringListItem> windows;
    bool found;
    GameWindowPair pair;
  } cases[] = {
      // A changed title still finds the game by its program, in any case.
      {GameId::Pubg, windows, true, {"untouched", "PUBG: BATTLEGROUNDS:UnrealWindow:TslGame.exe"}},
      // The exact spec wins over an earlier entry of the same program.
      {GameId::Dota2, {windows[3], windows[2]}, true, {"untouched", "Dota 2:SDL_app:dota2.exe"}},
      // Only the lobby client runs: the capture waits for the game's window.
      {GameId::Lol, windows, true, {kLolClient, kLolGame}},
      {GameId::Lol, {Window("LoL:RiotWindowClass:League of Legends.exe", "[league of legends.exe]: LoL")},
       true, {kLolClient, "LoL:RiotWindowClass:League of Legends.exe"}},
      {GameId::Lol, {Window(kLolGame, "x"), Window(kLolClient, "y")}, true, {kLolClient, kLolGame}},
      {GameId::Hearthstone, windows, false, {"untouched", "untouched"}},
      {GameId::Lol, {windows[0]}, false, {"untouched", "untouched"}},
      // Not a game: a failed check and nothing found.
      {static_cast<GameId>(7), windows, false, {"untouched", "untouched"}},
  };
  GameAdapterPresenterImpl adapter;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.game));
    // Both fields start with a marker, so the cases also show which fields are left alone: the
    // client field for a game with a single window, and both fields when nothing is found.
    GameWindowPair pair{"untouched", "untouched"};
    EXPECT_EQ(c.found, adapter.FindGameWindow(c.game, c.windows, &pair));
    EXPECT_EQ(c.pair.client_window, pair.client_window);
    EXPECT_EQ(c.pair.game_window, pair.game_window);
    // A null pair is allowed when the caller only wants to know whether the window exists, and the
    // result must be the same.
    EXPECT_EQ(c.found, adapter.FindGameWindow(c.game, c.windows, nullptr));
  }
}

// Only the game window's spec leads back to an id. The lobby client's spec gives None although it
// belongs to the same game, and a spec that differs by one space is not recognised.
TEST(GameAdapterTest, SpecsAndGameIdsGoBothWaysForTheGameWindowOnly) {
  GameAdapterPresenterImpl adapter;
  EXPECT_EQ(GameId::Pubg, adapter.GetGameIdOfWindowSpec(kPubgSpec));
  EXPECT_EQ(GameId::Hearthstone, adapter.GetGameIdOfWindowSpec("炉石传说:UnityWndClass:Hearthstone.exe"));
  EXPECT_EQ(GameId::Lol, adapter.GetGameIdOfWindowSpec(kLolGame));
  EXPECT_EQ(GameId::None, adapter.GetGameIdOfWindowSpec(kLolClient));
  EXPECT_EQ(GameId::None, adapter.GetGameIdOfWindowSpec("绝地求生:UnrealWindow:TslGame.exe"));
  EXPECT_EQ(GameId::None, adapter.GetGameIdOfWindowSpec(""));

  EXPECT_EQ(kLolClient, adapter.GetGameWindowSpec(GameId::Lol).client_window);
  EXPECT_EQ(kLolGame, adapter.GetGameWindowSpec(GameId::Lol).game_window);
  EXPECT_EQ("", adapter.GetGameWindowSpec(GameId::Pubg).client_window);
  EXPECT_EQ(kPubgSpec, adapter.GetGameWindowSpec(GameId::Pubg).game_window);
  EXPECT_EQ("", adapter.GetGameWindowSpec(GameId::None).game_window);
  EXPECT_EQ(6u, kGameKeys.size());
  // With six entries, 6 would be out of range for positions counted from zero, so this also fixes
  // how the keys are numbered.
  EXPECT_EQ("game_hs", kGameKeys.at(6));
}

TEST(GameAdapterTest, QuotesAreTrimmedAndAdded) {
  // The two leading quotes and the trailing one go, while the pair around b stays because it is
  // not at an end.
  EXPECT_EQ("a \"b\" c", TrimQuotes("\"\"a \"b\" c\""));
  // A text made of quotes alone shrinks to nothing, which is how a quoted but empty registry value
  // ends up as not installed.
  EXPECT_EQ("", TrimQuotes("\"\"\""));
  EXPECT_EQ("", TrimQuotes(""));
  EXPECT_EQ("\"/games/a b\"", QuotePath("/games/a b"));
}

// Registry texts in the table's JSON form.
std::string Key(const std::string& hive, const std::string& view, const std::string& path,
                const std::string& values) {
  // Gives one hive member without the outer braces, so callers add those and join members with
  // commas. Two members of the same hive would repeat a name in one JSON object, which is why
  // cases with two keys in one hive are written out by hand.
  return "\"" + hive + "\": {\"" + view + "\": {\"" + path + "\": {" + values + "}}}";
}
// Each separator is written as four backslashes: C++ halves them to two, and JSON halves those to
// the single one in the key path.
const char kUninstall[] = "SOFTWARE\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\";

// Each case names a lookup, the table it reads and the target it must give. Several tables hold
// two usable keys or values, so the result shows which one is tried first and whether a key that
// opens without a useful value ends the search.
TEST(GameAdapterTest, InstallLookupsTakeTheFirstKeyThatOpens) {
  const std::string lm = "HKEY_LOCAL_MACHINE", cu = "HKEY_CURRENT_USER";
  const std::string dota_client = "SOFTWARE\\\\刀塔(DOTA2)客户端";
  struct Case {
    const char* what;
    bool (*lookup)(const GameInstallTable&, std::string*);
    std::string json;
    bool found;
    // Program paths come back in quotes and platform addresses bare; a failed lookup leaves the
    // text empty.
    std::string target;
  } cases[] = {
      {"dnf folder in quotes", &GetDnfInstallPath,
       "{" + Key(cu, "32", "Software\\\\Tencent\\\\DNF", "\"InstallPath\": \"\\\"/games/dnf\\\"\"") + "}", true,
       "\"/games/dnf/TCLS/Client.exe\""},
      {"dnf key in another case, 64-bit view", &GetDnfInstallPath,
       "{" + Key(lm, "64", "software\\\\tencent\\\\dnf", "\"SETUP\": \"/games/dnf/start\"") + "}", true,
       "\"/games/dnf/start\""},
      {"lol login program before setup", &GetLolInstallPath,
       "{" + Key(lm, "32", "SOFTWARE\\\\Tencent\\\\LOL", "\"setup\": \"/s\", \"QQlogin\": \"/q\"") + "}", true,
       "\"/q\""},
      {"lol tencent key without values decides", &GetLolInstallPath,
       "{\"" + lm + "\": {\"32\": {\"SOFTWARE\\\\Tencent\\\\LOL\": {\"other\": \"x\"}, \"" + kUninstall +
           "英雄联盟\": {\"InstallSource\": \"/games/lol\"}}}}",
       false, ""},
      {"lol from the uninstall key", &GetLolInstallPath,
       "{" + Key(lm, "32", std::string(kUninstall) + "英雄联盟", "\"InstallSource\": \"/games/lol/\"") + "}", true,
       "\"/games/lol/TCLS/Client.exe\""},
      {"lol: the user's key first, even when empty", &GetLolInstallPath,
       "{" + Key(cu, "64", "SOFTWARE\\\\Tencent\\\\LOL", "\"setup\": \"\"") + ", " +
           Key(lm, "32", "SOFTWARE\\\\Tencent\\\\LOL", "\"setup\": \"/s\"") + "}",
       false, ""},
      {"dota through the platform before its client", &GetDota2InstallPath,
       "{\"" + lm + "\": {\"64\": {\"" + dota_client + "\": {\"\": \"/games/dota\"}, \"" + kUninstall +
           "Steam App 570\": {\"InstallLocation\": \"/steam/dota 2\"}}}}",
       true, "steam://rungameid/570"},
      {"dota client's default value", &GetDota2InstallPath,
       "{" + Key(lm, "32", dota_client, "\"\": \"/games/dota\"") + "}", true, "\"/games/dota/dota2launcher.exe\""},
      {"dota uninstaller's folder", &GetDota2InstallPath,
       "{" + Key(lm, "64", std::string(kUninstall) + "卸载刀塔(DOTA2)客户端",
                 "\"UninstallString\": \"\\\"/games/dota/uninst.exe\\\"\"") +
           "}",
       true, "\"/games/dota/dota2launcher.exe\""},
      {"pubg only in the 64-bit view", &GetPubgInstallPath,
       "{" + Key(lm, "32", std::string(kUninstall) + "Steam App 578080", "\"InstallLocation\": \"/steam/pubg\"") +
           "}",
       false, ""},
      {"pubg", &GetPubgInstallPath,
       "{" + Key(lm, "64", std::string(kUninstall) + "Steam App 578080", "\"InstallLocation\": \"/steam/pubg\"") +
           "}",
       true, "steam://rungameid/578080"},
      {"overwatch: an empty location gives way to the source", &GetOverwatchInstallPath,
       "{" + Key(lm, "32", std::string(kUninstall) + "Overwatch",
                 "\"InstallLocation\": \"\", \"InstallSource\": \"/games/ow\"") +
           "}",
       true, "\"/games/ow/Overwatch Launcher.exe\""},
      {"hearthstone: only quotes", &GetHearthstoneInstallPath,
       "{" + Key(lm, "32", std::string(kUninstall) + "Hearthstone", "\"InstallLocation\": \"\\\"\\\"\"") + "}",
       false, ""},
      {"not a table", &GetHearthstoneInstallPath, "[1, 2]", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string target;
    // The temporary table lives until the end of this statement, so the lookup reads a live
    // object. The JSON is printed on failure because the escaping is hard to follow in the source.
    EXPECT_EQ(c.found, c.lookup(GameInstallTable::FromJson(c.json), &target)) << c.json;
    EXPECT_EQ(c.target, target);
  }
}

// Gives each test its own folder, removed afterwards. places_ starts with empty lists, so the
// records of the machine running the tests are not read unless a test adds folders.
class GameLaunchTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/orvelle-game-launch-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // places_ is handed over at construction, so a test fills it before calling this, and builds
  // another adapter after changing it.
  GameAdapterPresenterImpl AdapterWith(const std::string& json, std::unique_ptr<GameLauncher> launcher) {
    // The stream is a temporary that closes at the end of this statement, so the table is fully on
    // disk before the adapter exists. An empty text is not valid JSON and so stands for an empty
    // table.
    std::ofstream(dir_ / "game_installs.json") << json;
    return GameAdapterPresenterImpl(base::FilePath((dir_ / "game_installs.json").string()), places_,
                                    std::move(launcher));
  }

  fs::path dir_;
  GameInstallPlaces places_;
};

TEST_F(GameLaunchTest, PlatformAddressesOpenAndProgramsRunAsTheyStand) {
  std::vector<std::string> started;
  GameAdapterPresenterImpl adapter = AdapterWith(
      "{" + Key("HKEY_LOCAL_MACHINE", "64", std::string(kUninstall) + "Steam App 578080",
                "\"InstallLocation\": \"/steam\"") +
          ", " + Key("HKEY_CURRENT_USER", "32", "Software\\\\Tencent\\\\DNF", "\"InstallPath\": \"/games/dnf\"") +
          "}",
      std::make_unique<RecordingLauncher>(&started));
  EXPECT_TRUE(Launch(adapter, GameId::Pubg));
  EXPECT_TRUE(Launch(adapter, GameId::Dnf));
  EXPECT_FALSE(Launch(adapter, GameId::Hearthstone));  // not in the table
  EXPECT_FALSE(Launch(adapter, GameId::None));
  // The quotes around the program path are gone by the time it reaches the launcher, and the two
  // failed launches have added nothing.
  EXPECT_EQ((std::vector<std::string>{"url steam://rungameid/578080", "run /games/dnf/TCLS/Client.exe"}), started);

  // A table file that does not exist counts as an empty table. The launcher shares the list above,
  // so a size still at two proves that nothing more was started.
  GameAdapterPresenterImpl without_table(base::FilePath((dir_ / "missing.json").string()), places_,
                                         std::make_unique<RecordingLauncher>(&started));
  EXPECT_FALSE(Launch(without_table, GameId::Pubg));
  EXPECT_EQ(2u, started.size());
}

// Games the platform installed on this machine start without any table:
// Dota 2 from a manifest in a second library that the platform's record
// names, PUBG from the desktop entry the platform wrote for it. A manifest
// that leaves its library is not taken.
TEST_F(GameLaunchTest, TheMachinesInstallRecordsStartGamesTheTableDoesNotName) {
  const fs::path root = dir_ / "Steam";
  const fs::path library = dir_ / "games library";
  fs::create_directories(root / "steamapps");
  fs::create_directories(library / "steamapps");
  fs::create_directories(dir_ / "applications");
  // The "apps" block lies three levels deep, so its "570" must not be mistaken for a numbered
  // library entry of the older form. The library's name contains a space, which has to survive the
  // reading.
  std::ofstream(root / "steamapps" / "libraryfolders.vdf")
      << "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" << root.string()
      << "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" << library.string()
      << "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"570\"\t\t\"1\"\n\t\t}\n\t}\n}\n";
  std::ofstream(library / "steamapps" / "appmanifest_570.acf")
      << "\"AppState\"\n{\n\t\"appid\"\t\t\"570\"\n\t\"installdir\"\t\t\"dota 2 beta\"\n}\n";
  // The app id comes from the content and not from the file name. Because "installdir" is "..",
  // the manifest is refused and PUBG stays unknown in the first launch below.
  std::ofstream(root / "steamapps" / "appmanifest_1.acf")
      << "\"AppState\" { \"appid\" \"578080\" \"installdir\" \"..\" }";
  std::vector<std::string> started;
  places_.platform_roots = {base::FilePath(root.string())};
  {
    // The table is empty, so whatever starts here was found through the records alone.
    GameAdapterPresenterImpl adapter = AdapterWith("", std::make_unique<RecordingLauncher>(&started));
    EXPECT_TRUE(Launch(adapter, GameId::Dota2));
    EXPECT_FALSE(Launch(adapter, GameId::Pubg));
  }
  std::ofstream(dir_ / "applications" / "pubg.desktop")
      << "[Desktop Entry]\nName=PUBG: BATTLEGROUNDS\nExec=steam steam://rungameid/578080\nType=Application\n";
  // The app id is taken from the address in the entry's Exec line, which is enough for the launch:
  // no manifest names PUBG acceptably.
  places_.desktop_entry_folders = {base::FilePath((dir_ / "applications").string())};
  GameAdapterPresenterImpl adapter = AdapterWith("", std::make_unique<RecordingLauncher>(&started));
  EXPECT_TRUE(Launch(adapter, GameId::Pubg));
  EXPECT_EQ((std::vector<std::string>{"url steam://rungameid/570", "url steam://rungameid/578080"}), started);
}

// The desktop's launcher really starts the program the table names, with
// no shell in between: a folder name that a shell would run stays a name.
TEST_F(GameLaunchTest, TheDesktopLauncherRunsTheProgramWithoutAShell) {
  // If a shell expanded this path, it would run touch and leave a file named "injected" in its
  // working folder.
  const fs::path folder = dir_ / "$(touch injected)";
  fs::create_directories(folder / "TCLS");
  const fs::path marker = dir_ / "started";
  {
    // The block closes the script before it is started; Linux refuses to execute a file that is
    // still open for writing.
    std::ofstream script(folder / "TCLS" / "Client.exe");
    script << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
  }
  // A newly written file has no execute permission, and without it the start would fail.
  chmod((folder / "TCLS" / "Client.exe").c_str(), 0755);
  GameAdapterPresenterImpl adapter = AdapterWith(
      "{" + Key("HKEY_CURRENT_USER", "32", "Software\\\\Tencent\\\\DNF",
                "\"InstallPath\": \"" + folder.string() + "\"") +
          "}",
      CreateDesktopGameLauncher());
  ASSERT_TRUE(Launch(adapter, GameId::Dnf));
  // The script may run after Launch has returned, so the marker is polled every 20 ms for up to 30
  // s. The steady clock keeps the limit unaffected by changes to the system time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(fs::exists(marker)) << "the program did not run";
  EXPECT_FALSE(fs::exists(dir_ / "injected"));
  // A relative touch lands in the working folder of whoever runs it, so the test's own folder is
  // checked as well as the temporary one.
  EXPECT_FALSE(fs::exists("injected"));

  // A program that cannot be started must be reported as false, which a launcher answering before
  // the start is known to have worked could not do.
  EXPECT_FALSE(CreateDesktopGameLauncher()->RunProgram((dir_ / "no such program").string()));
}

}  // namespace

namespace {

// The records are read on the file thread: a platform record that keeps
// its reader waiting (a pipe here, a hung network folder in the field)
// holds neither the calling thread nor its loop, and the answer comes once
// the record is read.
TEST_F(GameLaunchTest, TheRecordsAreReadOffTheCallingThread) {
  // Declared first because the UI thread object points at the loop, and the adapter's answer is
  // delivered through it.
  base::MessageLoopForUI loop;
  OrvelleThreadImpl ui_thread(OrvelleThread::UI, &loop);
  OrvelleProcessSubThread file_thread(OrvelleThread::FILE);
  ASSERT_TRUE(file_thread.Start());
  const fs::path root = dir_ / "Steam";
  fs::create_directories(root / "steamapps");
  std::ofstream(root / "steamapps" / "appmanifest_570.acf")
      << "\"AppState\" { \"appid\" \"570\" \"installdir\" \"dota 2 beta\" }";
  const fs::path record = root / "steamapps" / "libraryfolders.vdf";
  // Opening a pipe for reading blocks until a writer opens it, which stands in for a slow disk.
  // The manifest beside it is an ordinary file, so this is the only point where the reading waits.
  ASSERT_EQ(mkfifo(record.c_str(), 0600), 0);
  places_.platform_roots = {base::FilePath(root.string())};
  std::vector<std::string> started;
  GameAdapterPresenterImpl adapter = AdapterWith("", std::make_unique<RecordingLauncher>(&started));

  orvelle_test::ServedAfterReturn disk([&] {
    // Opened once the adapter reads it; without a reader in 30 s the test
    // fails rather than hangs.
    int fd = -1;
    for (int i = 0; i < 3000 && fd < 0; ++i) {
      // With O_NONBLOCK, opening a pipe for writing fails as long as nobody has it open for
      // reading, so success proves that the adapter has reached the record. 3000 tries 10 ms apart
      // make the 30 s.
      fd = open(record.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(fd, 0) << "nothing read the platform's record";
    const std::string text = "\"libraryfolders\" { \"0\" { \"path\" \"" + root.string() + "\" } }";
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Closing the only writing end gives the reader its end of file; until then it would go on
    // waiting for more text.
    close(fd);
  });
  std::optional<bool> answer;
  adapter.LaunchGame(GameId::Dota2, base::Bind(&KeepAnswer, &answer));
  // Marks the moment LaunchGame came back, which ReturnedFirst compares with the serving of the
  // record.
  disk.Returned();
  EXPECT_FALSE(answer.has_value()) << "answered within the call";
  // The answer can arrive only while the loop runs, so the loop is run until it is there or 30 s
  // have passed.
  EXPECT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return answer.has_value(); }, 30000));
  EXPECT_TRUE(disk.ReturnedFirst()) << "the records were read on the calling thread";
  EXPECT_TRUE(answer.value_or(false));
  EXPECT_EQ((std::vector<std::string>{"url steam://rungameid/570"}), started);
  // Stopped by hand while the loop, the adapter and the list of starts still exist.
  file_thread.Stop();
}

}  // namespace
