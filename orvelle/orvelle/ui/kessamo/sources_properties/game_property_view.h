// The property editor of game capture items: a game chosen by its button
// (the adapter then finds the game's window, or starts the game and waits
// for it) or any window from the list, and the capture's two options. A
// game that does not run is started from OK, which presses itself again
// once the start was asked for.
// Nothing reaches the source before OK; Cancel changes nothing. Views are
// not thread safe: use them on the UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orvelle/orvelle/ui/kessamo/sources_properties/game_window_selector_view.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_content_view.h"
#include "ui/views/controls/button/button.h"

class GameAdapterPresenter;
class GameSceneItemHelper;
class PendingGameStart;
class SourcePropertyPresenter;

namespace obs_proxy {
class SceneItem;
}

class GamePropertyView : public SourcePropertyContentView,
                         public views::ButtonListener,
                         public GameWindowSelectorDelegate {
 public:
  explicit GamePropertyView(obs_proxy::SceneItem* item);
  ~GamePropertyView() override;

  GameWindowSelectorView* selector() const { return selector_; }

  // SourcePropertySetup:
  void InitViews() override;
  void InitData() override;
  bool CheckSetupValid() override;
  bool SaveSetupChange() override;
  bool CancelSetupChange() override;

  // SourcePropertyContentView:
  gfx::ImageSkia GetCaptionImage() override;
  base::string16 GetCaptionText() override;

  // views::ButtonListener (the refresh button):
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // GameWindowSelectorDelegate:
  void OnGameSelected(GameId game) override;

 private:
  // The item's windows that may be chosen.
  std::vector<StringListItem> GetWindows() const;
  void RefillWindowList();
  // Counts the game chosen on the site.
  void ReportGameChosen(GameId game);
  // The lobby client's window capture of a two-window game, under the game
  // capture.
  void AddClientWindowCapture(const std::string& client_window);

  obs_proxy::SceneItem* const item_;
  std::unique_ptr<GameSceneItemHelper> helper_;
  std::unique_ptr<SourcePropertyPresenter> presenter_;
  std::unique_ptr<GameAdapterPresenter> adapter_;
  GameWindowSelectorView* selector_ = nullptr;
  std::unique_ptr<PendingGameStart> game_start_;
};
