/*
 * Holds an OK back until the game it needs is running or has been launched: RunsOrStart answers or
 * launches, and OnLaunched runs |again|, whose new RunsOrStart call then passes through started_.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/pending_game_start.h"

#include "base/bind.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/game_window_selector_view.h"

PendingGameStart::PendingGameStart(GameAdapterPresenter* adapter, GameWindowSelectorView* selector)
    : adapter_(adapter), selector_(selector) {}

PendingGameStart::~PendingGameStart() = default;

bool PendingGameStart::RunsOrStart(GameId game,
                                   const std::vector<StringListItem>& windows,
                                   const base::Closure& again,
                                   const base::Closure& failed) {
  if (started_ == game || adapter_->FindGameWindow(game, windows, nullptr))
    return true;
  // One launch at a time: a call made meanwhile returns false and its closures are dropped.
  if (starting_ == GameId::None) {
    starting_ = game;
    adapter_->LaunchGame(game,
                         base::Bind(&PendingGameStart::OnLaunched, weak_factory_.GetWeakPtr(), game, again, failed));
  }
  return false;
}

void PendingGameStart::OnLaunched(GameId game, const base::Closure& again, const base::Closure& failed, bool started) {
  // Cleared first, so that a closure run below may ask for another launch.
  starting_ = GameId::None;
  if (!started) {
    if (!failed.is_null())
      failed.Run();
    selector_->ShowGameTip(game);
    return;
  }
  // Another game chosen meanwhile waits for its own OK.
  if (selector_->GetSelectedGame() != game)
    return;
  started_ = game;
  again.Run();
}
