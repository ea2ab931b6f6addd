// The game adapter over the install table (the registry's stand-in, see
// game_install_table.h, with the machine's own install records added, see
// game_install_records.h) and the desktop: a game platform's address opens
// with the desktop's handler of its scheme, any other target runs as a
// program of its own, without a shell. UI thread only; the records are read
// on the file thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/files/file_path.h"
#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/game_adapter_presenter.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/game_install_records.h"

class GameInstallTable;

// Starts what a lookup found. Neither call waits for the game.
class GameLauncher {
 public:
  virtual ~GameLauncher() = default;
  // True when the desktop took |url| (a game platform's address).
  virtual bool OpenUrl(const std::string& url) = 0;
  // True when the program at |path| was started.
  virtual bool RunProgram(const std::string& path) = 0;
};

// The desktop's launcher: g_app_info_launch_default_for_uri, and a program
// run directly whose process is not watched.
std::unique_ptr<GameLauncher> CreateDesktopGameLauncher();

class GameAdapterPresenterImpl : public GameAdapterPresenter {
 public:
  // The table in the user data folder and the current user's install
  // records, the desktop's launcher.
  GameAdapterPresenterImpl();
  GameAdapterPresenterImpl(const base::FilePath& install_table, GameInstallPlaces places,
                           std::unique_ptr<GameLauncher> launcher);
  ~GameAdapterPresenterImpl() override;

  // GameAdapterPresenter:
  bool FindGameWindow(GameId game, const std::vector<StringListItem>& windows, GameWindowPair* pair) override;
  GameWindowPair GetGameWindowSpec(GameId game) override;
  GameId GetGameIdOfWindowSpec(const std::string& spec) override;
  void LaunchGame(GameId game, const LaunchCallback& done) override;

 private:
  // Starts what the lookup found (nothing when |target| is empty) and tells
  // |done|.
  void StartTarget(const LaunchCallback& done, const std::shared_ptr<std::string>& target);

  // Where the table and the records are read on each launch: installs
  // change while we run.
  const base::FilePath install_table_;
  const GameInstallPlaces places_;
  const std::unique_ptr<GameLauncher> launcher_;
  base::WeakPtrFactory<GameAdapterPresenterImpl> weak_factory_{this};
};

// The launch target of each game: a platform address, or a program's path in
// double quotes. False when the table does not say where the game is.
bool GetPubgInstallPath(const GameInstallTable& table, std::string* target);
bool GetLolInstallPath(const GameInstallTable& table, std::string* target);
bool GetDota2InstallPath(const GameInstallTable& table, std::string* target);
bool GetOverwatchInstallPath(const GameInstallTable& table, std::string* target);
bool GetDnfInstallPath(const GameInstallTable& table, std::string* target);
bool GetHearthstoneInstallPath(const GameInstallTable& table, std::string* target);

// Without every leading and trailing double quote.
std::string TrimQuotes(const std::string& text);
// In one double quote on each side.
std::string QuotePath(const std::string& path);
