#include "orvelle/orvelle/ui/kessamo/sources_properties/game_property_view.h"

#include "base/bind.h"

#include "orvelle/orvelle/kessamo/obs/sources/capture_scene_item_helpers.h"
#include "orvelle/orvelle/kessamo/obs/sources/source_creator.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/game_adapter_presenter_impl.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_property_presenter.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/pending_game_start.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_views.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_window.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"

namespace {

constexpr int kSideMargin = 52;
// libobs' order movement to the top of the scene.
constexpr int kOrderMoveTop = 2;

}  // namespace

SourcePropertyContentView* CreateGamePropertyView(obs_proxy::SceneItem* item) {
  return new GamePropertyView(item);
}

GamePropertyView::GamePropertyView(obs_proxy::SceneItem* item)
    : item_(item),
      helper_(std::make_unique<GameSceneItemHelper>(item)),
      presenter_(std::make_unique<SourcePropertyPresenter>(item)),
      adapter_(std::make_unique<GameAdapterPresenterImpl>()) {}

GamePropertyView::~GamePropertyView() = default;

void GamePropertyView::InitViews() {
  selector_ = new GameWindowSelectorView(false, this, this);
  game_start_ = std::make_unique<PendingGameStart>(adapter_.get(), selector_);
  auto* layout = new views::GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddPaddingColumn(0, kSideMargin);
  columns->AddColumn(views::GridLayout::CENTER, views::GridLayout::CENTER, 1, views::GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, kSideMargin);
  layout->AddPaddingRow(0, 24);
  layout->StartRow(0, 0);
  layout->AddView(selector_);
  layout->AddPaddingRow(0, 12);
}

void GamePropertyView::InitData() {
  const std::vector<StringListItem> windows = GetWindows();
  for (int game = 1; game <= 6; ++game)
    selector_->SetGameRunningMarkVisible(static_cast<GameId>(game),
                                         adapter_->FindGameWindow(static_cast<GameId>(game), windows, nullptr));
  selector_->name_edit()->SetText(helper_->GetName());
  RefillWindowList();
  selector_->anti_cheat_checkbox()->SetChecked(helper_->GetAntiCheatHook());
  selector_->sli_checkbox()->SetChecked(helper_->GetSliCompatibility());
  if (!helper_->GetAdaptedGame()) {
    selector_->UpdateElevationHintForSelection();
    return;
  }
  const GameId game = adapter_->GetGameIdOfWindowSpec(helper_->GetWindow());
  selector_->SelectGame(game);
  selector_->window_combobox()->SetSelectedIndex(-1);
  GameWindowPair pair;
  const bool found = adapter_->FindGameWindow(game, GetWindows(), &pair);
  selector_->SetGameRunningMarkVisible(game, found);
  selector_->UpdateElevationHint(found ? pair.game_window : std::string());
}

std::vector<StringListItem> GamePropertyView::GetWindows() const {
  std::vector<StringListItem> windows = helper_->GetWindows();
  std::erase_if(windows, [](const StringListItem& window) { return !window.enabled; });
  return windows;
}

void GamePropertyView::RefillWindowList() {
  KessamoCombobox* list = selector_->window_combobox();
  list->ClearItems();
  for (const StringListItem& window : GetWindows())
    list->AddItem(window.name, window.value);
  property_form::SelectComboboxData(list, helper_->GetWindow());
}

bool GamePropertyView::CheckSetupValid() {
  if (!CheckSourceName(*presenter_, selector_->name_edit()->GetText()))
    return false;
  const GameId game = selector_->GetSelectedGame();
  return game == GameId::None ||
         game_start_->RunsOrStart(game, GetWindows(), base::Bind(&GamePropertyView::AcceptAgain, base::Unretained(this)),
                                  base::Bind(&GamePropertyView::ReportGameChosen, base::Unretained(this), game));
}

bool GamePropertyView::SaveSetupChange() {
  std::string window;
  const GameId game = selector_->GetSelectedGame();
  if (game != GameId::None) {
    ReportGameChosen(game);
    GameWindowPair pair;
    // A game started by the check is not up yet: the capture waits for the
    // windows the table names.
    if (!adapter_->FindGameWindow(game, GetWindows(), &pair))
      pair = adapter_->GetGameWindowSpec(game);
    game_start_->Reset();
    const bool changed = !(helper_->GetAdaptedGame() && helper_->GetWindow() == pair.game_window);
    if (changed && !pair.client_window.empty())
      AddClientWindowCapture(pair.client_window);
    window = pair.game_window;
    helper_->SetAdaptedGame(true);
  } else {
    const OrvelleComboboxItem* item =
        selector_->window_combobox()->GetItem(selector_->window_combobox()->selected_index());
    window = item ? item->data : std::string();
    helper_->SetAdaptedGame(false);
  }
  helper_->SetGameWindow(window);
  helper_->SetAntiCheatHook(selector_->anti_cheat_checkbox()->checked());
  helper_->SetSliCompatibility(selector_->sli_checkbox()->checked());
  helper_->SetFitToScreen(true);
  helper_->Update();
  return SaveSourceName(presenter_.get(), selector_->name_edit()->GetText());
}

bool GamePropertyView::CancelSetupChange() {
  return true;
}

void GamePropertyView::AddClientWindowCapture(const std::string& client_window) {
  SourceCreateParams params;
  params.item_id = SourceItemId::Window;
  obs_proxy::SceneItem* client = SourceCreator::CreateSceneItem(params);
  if (!client)
    return;
  client->SetVisible(true);
  std::unique_ptr<SceneItemHelper> helper = MakeSceneItemHelper(client);
  helper->SetBoolValue("cursor", true);
  helper->SetWindow(client_window);
  helper->SetFitToScreen(true);
  helper->Update();
  item_->SetOrder(kOrderMoveTop);
}

void GamePropertyView::ReportGameChosen(GameId game) {
  SourcePropertyBaseView::ReportUsage(orvelle::USAGE_EVENT_GAME_65, "game:" + kGameKeys.at(static_cast<int>(game)));
}

gfx::ImageSkia GamePropertyView::GetCaptionImage() {
  return property_form::CaptionImage(IDR_PROPERTY_CAPTION_GAME);
}

base::string16 GamePropertyView::GetCaptionText() {
  return GetLocalizedString(IDS_GAME_PROPERTY_TITLE);
}

void GamePropertyView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender != selector_->refresh_button())
    return;
  RefillWindowList();
  selector_->UpdateElevationHintForSelection();
}

void GamePropertyView::OnGameSelected(GameId game) {
  if (game == GameId::None)
    return;
  GameWindowPair pair;
  const bool found = adapter_->FindGameWindow(game, GetWindows(), &pair);
  selector_->SetGameRunningMarkVisible(game, found);
  selector_->UpdateElevationHint(found ? pair.game_window : std::string());
}
