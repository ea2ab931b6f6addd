// The start of a chosen game that does not run, for an OK (or the guide's
// commit) that waits for it: the start is asked for once, off the UI
// thread (the adapter reads the install records there); once it was asked
// for the OK is pressed again, and a game that cannot be started shows the
// selector's tip. UI thread only.
#pragma once

#include <vector>

#include "base/callback.h"
#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/game_adapter_presenter.h"

class GameWindowSelectorView;

class PendingGameStart {
 public:
  PendingGameStart(GameAdapterPresenter* adapter, GameWindowSelectorView* selector);
  PendingGameStart(const PendingGameStart&) = delete;
  PendingGameStart& operator=(const PendingGameStart&) = delete;
  ~PendingGameStart();

  // Whether the OK may go on with |game|: it runs (among |windows|), or its
  // start was asked for since the last Reset(). Otherwise asks for the start,
  // unless one is under way, and runs |again| once it was asked for while
  // |game| is still the chosen one; |failed| (may be null) runs when the
  // game could not be started.
  bool RunsOrStart(GameId game,
                   const std::vector<StringListItem>& windows,
                   const base::Closure& again,
                   const base::Closure& failed);
  // The OK went on: the next one looks again.
  void Reset() { started_ = GameId::None; }

 private:
  void OnLaunched(GameId game, const base::Closure& again, const base::Closure& failed, bool started);

  GameAdapterPresenter* const adapter_;
  GameWindowSelectorView* const selector_;
  GameId starting_ = GameId::None;
  GameId started_ = GameId::None;
  base::WeakPtrFactory<PendingGameStart> weak_factory_{this};
};
