// The six games a game capture sets up with one click: which window of the
// engine's list is a game's, which window a game capture hooks for it, which
// game a stored window spec belongs to, and starting a game that does not
// run. A window spec is "title:class:exe", the value under which window and
// game capture list and store windows; the list's names read "[exe]: title".
// UI thread only; what a start reads from the disk is read off it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/callback.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"

enum class GameId : int {
  None = 0,
  Pubg = 1,
  Lol = 2,
  Dota2 = 3,
  Overwatch = 4,
  Dnf = 5,
  Hearthstone = 6,
};

// The games' keys in usage events, by GameId value 1-6.
extern const std::map<int, std::string> kGameKeys;

// The windows a game capture needs: the lobby client's (League of Legends
// only, captured by an extra window capture) and the game's own.
struct GameWindowPair {
  std::string client_window;
  std::string game_window;
};

class GameAdapterPresenter {
 public:
  // Whether the start request succeeded.
  using LaunchCallback = base::Callback<void(bool started)>;

  virtual ~GameAdapterPresenter() = default;

  // Whether the game's window is among |windows|; the matched values go into
  // |pair| when it is given.
  virtual bool FindGameWindow(GameId game, const std::vector<StringListItem>& windows, GameWindowPair* pair) = 0;
  // The table's specs of |game|.
  virtual GameWindowPair GetGameWindowSpec(GameId game) = 0;
  // The game whose game window spec is |spec|, else None.
  virtual GameId GetGameIdOfWindowSpec(const std::string& spec) = 0;
  // Starts the game from where its installer recorded it. The records (the
  // table, every game library folder, every desktop entry) are read on the
  // file thread, and |done| is told on this thread once the start was
  // asked for, after LaunchGame returned. It is not told when the adapter
  // is gone by then.
  virtual void LaunchGame(GameId game, const LaunchCallback& done) = 0;
};
