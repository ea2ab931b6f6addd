/*
 * Recognises six games among listed windows and starts them from their install records. The kGames
 * table ties a GameId to its window spec, its executable and the lookup that finds its launch
 * target. LaunchGame runs that lookup on the file thread, passes the result back in a shared
 * string, and StartTarget hands it to the GameLauncher as an address or a program. An empty string
 * stands for "not found" all along this path and ends in an answer of false.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/game_adapter_presenter_impl.h"

#include <gio/gio.h>
#include <strings.h>

#include <initializer_list>

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/game_install_table.h"
#include "orvelle/orvelle/orvelle_thread.h"

// The numbers are the GameId values, so a new game needs a row here as well as one in kGames.
const std::map<int, std::string> kGameKeys = {
    {1, "game_pubg"}, {2, "game_lol"}, {3, "game_dota2"}, {4, "game_ow"}, {5, "game_dnf"}, {6, "game_hs"},
};

namespace {

using Hive = GameInstallTable::Hive;
using View = GameInstallTable::View;
using Key = GameInstallTable::Key;

constexpr Hive kMachine = Hive::kLocalMachine;
constexpr Hive kUser = Hive::kCurrentUser;

// Both specs are compared byte for byte with a window's value; the executables below serve the
// looser match by name.
constexpr char kLolClientSpec[] = "League of Legends:RCLIENT:LeagueClientUx.exe";
constexpr char kLolGameSpec[] = "League of Legends (TM) Client:RiotWindowClass:League of Legends.exe";
constexpr char kLolClientExe[] = "LeagueClientUx.exe";
constexpr char kLolGameExe[] = "League of Legends.exe";

// The launcher the Tencent games' installers leave, under their folder.
constexpr char kTencentClient[] = "TCLS/Client.exe";
constexpr char kUninstall[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

using InstallLookup = bool (*)(const GameInstallTable&, std::string*);

// What the presenter knows of one game. The strings are literals, so the pointers stay valid for
// the whole run.
struct GameEntry {
  GameId id;
  const char* game_spec;
  const char* executable;
  // Runs on the file thread in the usual case, so it must work from the table it is given and
  // touch no presenter state.
  InstallLookup lookup;
};

// A spec must equal the listed value exactly, down to the space before the first colon in the
// first row.
const GameEntry kGames[] = {
    {GameId::Pubg, "绝地求生 :UnrealWindow:TslGame.exe", "TslGame.exe", &GetPubgInstallPath},
    {GameId::Lol, kLolGameSpec, kLolGameExe, &GetLolInstallPath},
    {GameId::Dota2, "Dota 2:SDL_app:dota2.exe", "dota2.exe", &GetDota2InstallPath},
    {GameId::Overwatch, "守望先锋:TankWindowClass:Overwatch.exe", "Overwatch.exe", &GetOverwatchInstallPath},
    {GameId::Dnf, "地下城与勇士:地下城与勇士:DNF.exe", "DNF.exe", &GetDnfInstallPath},
    {GameId::Hearthstone, "炉石传说:UnityWndClass:Hearthstone.exe", "Hearthstone.exe", &GetHearthstoneInstallPath},
};

// The row of |game|, or null (a failed check) for a value outside 1-6.
const GameEntry* FindGame(GameId game) {
  for (const GameEntry& entry : kGames) {
    if (entry.id == game)
      return &entry;
  }
  LOG(ERROR) << "Check failed: false. ";
  return nullptr;
}

// Whether the window's name begins with "[<exe>]", in any letter case.
bool NameShowsExecutable(const StringListItem& window, const char* exe) {
  const std::string prefix = std::string("[") + exe + "]";
  const std::string name = base::UTF16ToUTF8(window.name);
  // The size check keeps a shorter name from matching. "[DOTA2.EXE]: Dota 2" matches "dota2.exe",
  // since the closing bracket is part of the prefix and letter case is ignored.
  return name.size() >= prefix.size() && strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// Looks for the client and the game window separately; one of them is enough for success. Exact
// specs are tried over the whole list first, so a match by executable name cannot displace one.
bool FindLolWindows(const std::vector<StringListItem>& windows, GameWindowPair* pair) {
  GameWindowPair found;
  bool client = false, game = false;
  for (const StringListItem& window : windows) {
    if (window.value == kLolClientSpec) {
      client = true;
      found.client_window = window.value;
    }
    if (window.value == kLolGameSpec) {
      game = true;
      found.game_window = window.value;
    }
  }
  // Fills in just the side that the exact pass missed; here the first fitting window wins.
  if (!(client && game)) {
    for (const StringListItem& window : windows) {
      if (!client && NameShowsExecutable(window, kLolClientExe)) {
        client = true;
        found.client_window = window.value;
      }
      if (!game && NameShowsExecutable(window, kLolGameExe)) {
        game = true;
        found.game_window = window.value;
      }
    }
  }
  // On failure |pair| is left as it was.
  if (!client && !game)
    return false;
  if (pair) {
    // The capture waits for the window that is not there yet.
    pair->client_window = client ? found.client_window : kLolClientSpec;
    pair->game_window = game ? found.game_window : kLolGameSpec;
  }
  return true;
}

// The install lookups ------------------------------------------------------

struct KeyTrial {
  Hive hive;
  std::string path;
  View view;
};

// The first of |trials| that opens, and its place among them; it alone
// decides the lookup.
std::unique_ptr<Key> OpenFirst(const GameInstallTable& table, const std::vector<KeyTrial>& trials,
                               size_t* index = nullptr) {
  std::unique_ptr<Key> key;
  for (size_t i = 0; i < trials.size(); ++i) {
    // |index| is written on success alone, so a caller must check the returned key before using
    // it.
    if (table.OpenKey(trials[i].hive, trials[i].path, trials[i].view, &key)) {
      if (index)
        *index = i;
      return key;
    }
  }
  return nullptr;
}

// A value that names a file or folder: read, not empty, and not empty
// without its quotes.
bool ReadPathValue(const Key& key, const std::string& name, std::string* path) {
  std::string value;
  // TrimQuotes turns a value made up of nothing but quotes into an empty string, so it counts as
  // missing. Callers rely on a non-empty result, as AppendFile reads the folder's last character.
  if (!key.ReadValue(name, &value) || TrimQuotes(value).empty())
    return false;
  *path = TrimQuotes(value);
  return true;
}

std::string AppendFile(const std::string& folder, const std::string& file) {
  // |folder| must not be empty. "D:\Games" and "a.exe" give "D:\Games/a.exe", while "D:\Games\"
  // gets no second separator.
  const char last = folder.back();
  return folder + (last == '/' || last == '\\' ? "" : "/") + file;
}

// The first of |names| that reads gives the folder that holds |file|.
bool FolderTarget(const Key& key, std::initializer_list<const char*> names, const std::string& file,
                  std::string* target) {
  for (const char* name : names) {
    std::string folder;
    if (ReadPathValue(key, name, &folder)) {
      *target = QuotePath(AppendFile(folder, file));
      return true;
    }
  }
  return false;
}

// A Tencent game's key: one of |programs| names the launcher itself, else
// "InstallPath" the folder of its client.
bool TencentTarget(const Key& key, std::initializer_list<const char*> programs, std::string* target) {
  for (const char* name : programs) {
    std::string program;
    if (ReadPathValue(key, name, &program)) {
      *target = QuotePath(program);
      return true;
    }
  }
  // Reached when none of |programs| gives a usable path.
  return FolderTarget(key, {"InstallPath"}, kTencentClient, target);
}

// The Tencent key in both hives, each in the 32-bit, then the 64-bit view.
std::vector<KeyTrial> TencentKeys(const std::string& user_path, const std::string& machine_path) {
  // The order is the priority, since OpenFirst stops at the first key that opens: the user's hive
  // wins over the machine's.
  return {{kUser, user_path, View::k32},
          {kUser, user_path, View::k64},
          {kMachine, machine_path, View::k32},
          {kMachine, machine_path, View::k64}};
}

bool TencentGameTarget(const GameInstallTable& table, const std::vector<KeyTrial>& keys,
                       std::initializer_list<const char*> programs, const std::string& uninstall_name,
                       std::string* target) {
  // A key that opens settles the matter even if it holds no usable value; the uninstall entry is
  // tried only when none of |keys| opens.
  if (std::unique_ptr<Key> key = OpenFirst(table, keys))
    return TencentTarget(*key, programs, target);
  std::unique_ptr<Key> uninstall = OpenFirst(table, {{kMachine, kUninstall + uninstall_name, View::k32}});
  return uninstall && FolderTarget(*uninstall, {"InstallSource"}, kTencentClient, target);
}

bool SteamTarget(const Key& key, const char* app_id, std::string* target) {
  std::string location;
  if (!ReadPathValue(key, "InstallLocation", &location))
    return false;
  *target = std::string("steam://rungameid/") + app_id;
  return true;
}

// The folder of the file |path| names, without the last separator; empty
// for a bare file name.
std::string ParentFolder(const std::string& path) {
  const size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

// The desktop's launcher ---------------------------------------------------

class DesktopGameLauncher : public GameLauncher {
 public:
  bool OpenUrl(const std::string& url) override {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error))
      return true;
    LOG(WARNING) << "Cannot open the game's address: " << (error ? error->message : "unknown error");
    g_clear_error(&error);
    return false;
  }

  bool RunProgram(const std::string& path) override {
    // Without DO_NOT_REAP_CHILD the game is started through an intermediate
    // child, so it never lingers as our zombie.
    gchar* argv[] = {const_cast<gchar*>(path.c_str()), nullptr};
    GError* error = nullptr;
    if (g_spawn_async(nullptr, argv, nullptr, G_SPAWN_STDIN_FROM_DEV_NULL, nullptr, nullptr, nullptr, &error))
      return true;
    LOG(WARNING) << "Cannot start the game: " << (error ? error->message : "unknown error");
    g_clear_error(&error);
    return false;
  }
};

// On the file thread: the launch target the records give, else empty.
void LookUpLaunchTarget(const base::FilePath& install_table,
                        const GameInstallPlaces& places,
                        InstallLookup lookup,
                        const std::shared_ptr<std::string>& target) {
  // Writes |target| only after a successful lookup; otherwise it stays empty, which StartTarget
  // reports as not started.
  std::string found;
  if (!lookup(CollectGameInstalls(install_table, places), &found))
    return;
  if (found.empty())
    LOG(ERROR) << "Check failed: false. ";
  *target = found;
}

}  // namespace

std::string TrimQuotes(const std::string& text) {
  const size_t first = text.find_first_not_of('"');
  // Text without any other character than quotes ends here. Past this point the search from the
  // end must find something, so the length below is at least 1; quotes inside the text are kept.
  if (first == std::string::npos)
    return std::string();
  return text.substr(first, text.find_last_not_of('"') - first + 1);
}

std::string QuotePath(const std::string& path) {
  return "\"" + path + "\"";
}

bool GetPubgInstallPath(const GameInstallTable& table, std::string* target) {
  // Just the 64-bit view is tried for this entry.
  std::unique_ptr<Key> key = OpenFirst(table, {{kMachine, std::string(kUninstall) + "Steam App 578080", View::k64}});
  return key && SteamTarget(*key, "578080", target);
}

bool GetLolInstallPath(const GameInstallTable& table, std::string* target) {
  // The value "QQlogin" is preferred to "setup", and both to the client under "InstallPath".
  return TencentGameTarget(table, TencentKeys("SOFTWARE\\Tencent\\LOL", "SOFTWARE\\Tencent\\LOL"),
                           {"QQlogin", "setup"}, "英雄联盟", target);
}

bool GetDota2InstallPath(const GameInstallTable& table, std::string* target) {
  constexpr char kLauncher[] = "dota2launcher.exe";
  std::vector<KeyTrial> keys;
  // Adds three keys per view, giving indexes 0-2 for the 64-bit view and 3-5 for the 32-bit one.
  // The switch below depends on this order within a view.
  for (View view : {View::k64, View::k32}) {
    keys.push_back({kMachine, std::string(kUninstall) + "Steam App 570", view});
    keys.push_back({kMachine, "SOFTWARE\\刀塔(DOTA2)客户端", view});
    keys.push_back({kMachine, std::string(kUninstall) + "卸载刀塔(DOTA2)客户端", view});
  }
  size_t index = 0;
  std::unique_ptr<Key> key = OpenFirst(table, keys, &index);
  if (!key)
    return false;
  // The remainder drops the view and leaves the kind of key: index 4 is the second key in the
  // 32-bit view, and 4 % 3 = 1.
  switch (index % 3) {
    case 0:
      return SteamTarget(*key, "570", target);
    case 1:
      // The empty name asks for the value stored under no name, which must hold the folder.
      return FolderTarget(*key, {""}, kLauncher, target);
    default: {
      std::string uninstaller;
      // This entry names the uninstaller, so its folder is taken as the game's. The folder must
      // not be empty, because AppendFile needs a last character.
      if (!ReadPathValue(*key, "UninstallString", &uninstaller) || ParentFolder(uninstaller).empty())
        return false;
      *target = QuotePath(AppendFile(ParentFolder(uninstaller), kLauncher));
      return true;
    }
  }
}

bool GetOverwatchInstallPath(const GameInstallTable& table, std::string* target) {
  // Opens the 32-bit view alone, then takes the first usable of the two folder values.
  std::unique_ptr<Key> key = OpenFirst(table, {{kMachine, std::string(kUninstall) + "Overwatch", View::k32}});
  return key && FolderTarget(*key, {"InstallLocation", "InstallSource"}, "Overwatch Launcher.exe", target);
}

bool GetDnfInstallPath(const GameInstallTable& table, std::string* target) {
  // Here "setup" is the one value that may name the launcher itself.
  return TencentGameTarget(table, TencentKeys("Software\\Tencent\\DNF", "SOFTWARE\\Tencent\\DNF"), {"setup"},
                           "地下城与勇士", target);
}

bool GetHearthstoneInstallPath(const GameInstallTable& table, std::string* target) {
  std::unique_ptr<Key> key = OpenFirst(table, {{kMachine, std::string(kUninstall) + "Hearthstone", View::k32}});
  return key && FolderTarget(*key, {"InstallLocation", "InstallSource"}, "Hearthstone Beta Launcher.exe", target);
}

std::unique_ptr<GameLauncher> CreateDesktopGameLauncher() {
  return std::make_unique<DesktopGameLauncher>();
}

GameAdapterPresenterImpl::GameAdapterPresenterImpl()
    : GameAdapterPresenterImpl(GameInstallTable::DefaultFile(), GameInstallPlaces::ForCurrentUser(),
                               CreateDesktopGameLauncher()) {}

// Taking the places and the launcher as arguments lets a caller supply its own records and its own
// way of starting programs.
GameAdapterPresenterImpl::GameAdapterPresenterImpl(const base::FilePath& install_table, GameInstallPlaces places,
                                                   std::unique_ptr<GameLauncher> launcher)
    : install_table_(install_table), places_(std::move(places)), launcher_(std::move(launcher)) {}

GameAdapterPresenterImpl::~GameAdapterPresenterImpl() = default;

bool GameAdapterPresenterImpl::FindGameWindow(GameId game, const std::vector<StringListItem>& windows,
                                              GameWindowPair* pair) {
  const GameEntry* entry = FindGame(game);
  if (!entry)
    return false;
  if (game == GameId::Lol)
    return FindLolWindows(windows, pair);
  // The exact spec is searched through the whole list before any name, so a window that merely
  // shows the same executable cannot win by coming earlier.
  const StringListItem* match = nullptr;
  for (const StringListItem& window : windows) {
    if (window.value == entry->game_spec) {
      match = &window;
      break;
    }
  }
  // Stops at the first window whose name fits, and is skipped when the exact pass found one.
  for (size_t i = 0; !match && i < windows.size(); ++i) {
    if (NameShowsExecutable(windows[i], entry->executable))
      match = &windows[i];
  }
  if (!match)
    return false;
  // client_window is not touched for these games, so a reused pair keeps what it held there.
  if (pair)
    pair->game_window = match->value;
  return true;
}

GameWindowPair GameAdapterPresenterImpl::GetGameWindowSpec(GameId game) {
  const GameEntry* entry = FindGame(game);
  if (!entry)
    return GameWindowPair();
  // The client spec is empty for every game but Lol; an unknown game gives two empty specs.
  return GameWindowPair{game == GameId::Lol ? kLolClientSpec : "", entry->game_spec};
}

GameId GameAdapterPresenterImpl::GetGameIdOfWindowSpec(const std::string& spec) {
  // Compares the whole spec with letter case. The Lol client's spec is not in the table, so it
  // gives None.
  for (const GameEntry& entry : kGames) {
    if (spec == entry.game_spec)
      return entry.id;
  }
  return GameId::None;
}

void GameAdapterPresenterImpl::LaunchGame(GameId game, const LaunchCallback& done) {
  // Shared by the lookup and the reply: the file thread writes it, and this thread reads it once
  // the lookup has finished.
  auto target = std::make_shared<std::string>();
  const GameEntry* entry = FindGame(game);
  if (!entry) {
    // The target is still empty, so nothing starts and |done| hears false by the usual way.
    StartTarget(done, target);
    return;
  }
  // Bind stores copies of the paths and places, so the lookup does not need the presenter to be
  // alive. The reply is bound to a weak pointer and is dropped when the presenter is gone.
  const base::Closure lookup = base::Bind(&LookUpLaunchTarget, install_table_, places_, entry->lookup, target);
  // The answer comes back to this thread's loop.
  if (base::ThreadTaskRunnerHandle::IsSet() &&
      OrvelleThread::PostTaskAndReply(
          OrvelleThread::FILE, FROM_HERE, lookup,
          base::Bind(&GameAdapterPresenterImpl::StartTarget, weak_factory_.GetWeakPtr(), done, target)))
    return;
  // No file thread or no loop (a tool, a test that runs neither): read here.
  lookup.Run();
  // The string was filled on this thread just above, so no reply is needed.
  StartTarget(done, target);
}

void GameAdapterPresenterImpl::StartTarget(const LaunchCallback& done, const std::shared_ptr<std::string>& target) {
  bool started = false;
  if (strncasecmp(target->c_str(), "steam://", 8) == 0)
    started = launcher_->OpenUrl(*target);
  else if (!target->empty())  // the program's quoted path, run as it stands
    started = launcher_->RunProgram(TrimQuotes(*target));
  // Told from a task of its own whenever this thread runs a loop, so a
  // caller never hears the answer inside its own call.
  if (base::ThreadTaskRunnerHandle::IsSet())
    base::ThreadTaskRunnerHandle::Get()->PostTask(FROM_HERE, base::Bind(done, started));
  else
    done.Run(started);
}
