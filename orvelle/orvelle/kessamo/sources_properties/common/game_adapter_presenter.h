// The six games a game capture sets up with one click: which window of the
// engine's list is a game's, which window a game capture hooks for it, which
// game a stored window spec belongs to, and starting a game that does not
// run. A window spec is "title:class:exe", the value under which window and
// game capture list and store windows; the list's names read "[exe]: title".
// UI thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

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
  virtual ~GameAdapterPresenter() = default;

  // Whether the game's window is among |windows|; the matched values go into
  // |pair| when it is given.
  virtual bool FindGameWindow(GameId game, const std::vector<StringListItem>& windows, GameWindowPair* pair) = 0;
  // The table's specs of |game|.
  virtual GameWindowPair GetGameWindowSpec(GameId game) = 0;
  // The game whose game window spec is |spec|, else None.
  virtual GameId GetGameIdOfWindowSpec(const std::string& spec) = 0;
  // Starts the game from where its installer recorded it; true when the
  // start request succeeded.
  virtual bool LaunchGame(GameId game) = 0;
};

// The windows a capture of |game| needs: its found windows, or, when it does
// not run, the table's specs after starting it (the capture then waits for
// them). False when the game can be neither found nor started.
bool FindOrLaunchGame(GameAdapterPresenter* adapter, GameId game, const std::vector<StringListItem>& windows,
                      GameWindowPair* pair);
