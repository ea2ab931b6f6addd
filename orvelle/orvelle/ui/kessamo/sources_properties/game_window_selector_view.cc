/*
 * Fills the panel where a game is picked by button or a window from a list, and keeps the two
 * choices exclusive: a press on a game clears the list, and a choice in the list deselects the
 * games. The selected game is held only in the image buttons' flags, which GetSelectedGame reads
 * back. The child views are built when the panel itself is added to a view hierarchy, so the
 * pointers to them are null before that. The hint for a program out of reach comes from the
 * program name at the end of the window spec.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/game_window_selector_view.h"

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/process_lookup.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_hover_tip_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/text_bubble.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/layout/grid_layout.h"

namespace {

using views::GridLayout;

// Has to match both the rows of kGameLooks and the run of GameId values from Pubg to Hearthstone,
// since buttons, looks and ids are matched by position alone.
constexpr int kGameCount = 6;
constexpr SkColor kGameNameColor = 0xFF536777;
constexpr SkColor kSelectedGameNameColor = 0xFF0EBEFF;
constexpr SkColor kElevationHintColor = 0xFFFF0000;

struct GameLook {
  int text_id;
  int image_id;
};
// The order is that of GameId, whose games start at 1: row 0 is game 1, row 5 is Hearthstone, game
// 6. Moving a row alone would put the wrong name and picture on a button.
const GameLook kGameLooks[kGameCount] = {
    {IDS_GAME_PUBG, IDR_GAME_PUBG},           {IDS_GAME_LOL, IDR_GAME_LOL}, {IDS_GAME_DOTA2, IDR_GAME_DOTA2},
    {IDS_GAME_OVERWATCH, IDR_GAME_OVERWATCH}, {IDS_GAME_DNF, IDR_GAME_DNF}, {IDS_GAME_HEARTHSTONE, IDR_GAME_HEARTHSTONE},
};

// Lets through only ids that have a button, so None and stray values never become an index in
// game_button.
bool IsGame(GameId game) {
  return game >= GameId::Pubg && game <= GameId::Hearthstone;
}

// |children| side by side, |spacing| apart.
views::View* CreateRow(const std::vector<views::View*>& children, int spacing) {
  auto* row = new views::View;
  row->SetLayoutManager(new views::BoxLayout(views::BoxLayout::kHorizontal, 0, 0, spacing));
  for (views::View* child : children)
    row->AddChildView(child);
  return row;
}

KessamoHoverTipButton* CreateTip(int text_id) {
  return new KessamoHoverTipButton(GetLocalizedString(IDS_PROPERTY_TIP_TITLE), GetLocalizedString(text_id),
                                   views::BubbleBorder::BOTTOM_RIGHT);
}

}  // namespace

// The program is looked up by its name alone, so the answer concerns a process of that name, not
// the window itself.
bool IsWindowProcessElevated(const std::string& window_spec) {
  // Searches from the end because a title may hold colons of its own: "a:b:class:game.exe" still
  // yields "game.exe".
  const size_t colon = window_spec.rfind(':');
  if (colon == std::string::npos || colon + 1 == window_spec.size())
    return false;
  const pid_t process = orvelle::FindProcessIdByName(window_spec.substr(colon + 1));
  // Process 0 means that no such program runs; that counts as not elevated, so a game that is not
  // started shows no hint.
  return process != 0 && !orvelle::IsProcessQueryAllowed(process);
}

// GameImageButton ------------------------------------------------------------

GameImageButton::GameImageButton(views::ButtonListener* listener) : OrvelleImageButton(listener) {}

GameImageButton::~GameImageButton() = default;

// SelectGame calls this on all the buttons; the early return leaves a repaint only for those whose
// state changes.
void GameImageButton::SetSelected(bool selected) {
  if (selected_ == selected)
    return;
  selected_ = selected;
  SchedulePaint();
}

void GameImageButton::OnPaint(gfx::Canvas* canvas) {
  // The base class paints the image first; drawn the other way round, the image would cover the
  // frame.
  OrvelleImageButton::OnPaint(canvas);
  if (!selected_)
    return;
  if (const gfx::ImageSkia* frame = GetImageSkiaNamed(IDR_GAME_SELECTED))
    canvas->DrawImageInt(*frame, 0, 0);
}

// GameButton -----------------------------------------------------------------

GameButton::GameButton(int index, views::ButtonListener* listener)
    : index_(index),
      image_button_(new GameImageButton(listener)),
      name_label_(new OrvelleLabel(GetLocalizedString(kGameLooks[index].text_id))),
      running_mark_(new KessamoLabel(GetLocalizedString(IDS_GAME_RUNNING_MARK))) {
  // ButtonPressed uses this tag as the position in game_buttons_, so it must equal the index at
  // which the button is stored.
  image_button_->set_tag(index);
  if (const gfx::ImageSkia* image = GetImageSkiaNamed(kGameLooks[index].image_id))
    image_button_->SetImage(views::CustomButton::STATE_NORMAL, image);
  ApplyLabelStyleSmall(name_label_);
  name_label_->SetTextColor(kGameNameColor);
  running_mark_->SetFont(kFontPx11);
  running_mark_->SetVisible(false);

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* column = layout->AddColumnSet(0);
  column->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  layout->StartRow(0, 0);
  layout->AddView(image_button_);
  layout->StartRowWithPadding(0, 0, 0, 2);
  layout->AddView(name_label_);
  layout->StartRowWithPadding(0, 0, 0, 2);
  layout->AddView(running_mark_);
}

GameButton::~GameButton() = default;

// The flag lives in the image button, where selected() reads it; the name's colour just follows
// it.
void GameButton::SetSelected(bool selected) {
  image_button_->SetSelected(selected);
  name_label_->SetTextColor(selected ? kSelectedGameNameColor : kGameNameColor);
}

void GameButton::SetRunningMarkVisible(bool visible) {
  running_mark_->SetVisible(visible);
  // The mark has a row in this button's grid, so the layout is worked out again when it appears or
  // goes.
  InvalidateLayout();
}

bool GameButton::running_mark_visible() const {
  return running_mark_->visible();
}

// GameWindowSelectorView -----------------------------------------------------

GameWindowSelectorView::GameWindowSelectorView(bool compact, views::ButtonListener* listener,
                                               GameWindowSelectorDelegate* delegate)
    : compact_(compact), listener_(listener), delegate_(delegate) {}

GameWindowSelectorView::~GameWindowSelectorView() = default;

void GameWindowSelectorView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::View::ViewHierarchyChanged(details);
  // The notification also arrives for children and for ancestors being added; only the adding of
  // this very view builds the content, and only the first time.
  if (details.is_add && details.child == this && !views_built_)
    InitViews();
}

void GameWindowSelectorView::InitViews() {
  // Never reset, so a panel that is removed and added again keeps its children instead of getting
  // a second set.
  views_built_ = true;
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* centred = layout->AddColumnSet(0);
  centred->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  // Twenty characters of the primary font (the sample text has four).
  const int control_width = 5 * GetSampleTextWidth(kFontPrimary);

  if (!compact_) {
    name_edit_ = new KessamoNativeEditView;
    auto* name_label = new OrvelleLabel(GetLocalizedString(IDS_PROPERTY_NAME));
    ApplyLabelStyleNormal(name_label);
    layout->StartRow(0, 0);
    layout->AddView(property_form::CreateControlRow({{name_label, 0}, {name_edit_, control_width}}));
  }

  layout->StartRowWithPadding(0, 0, 0, compact_ ? 16 : 24);
  layout->AddView(new KessamoLabel(GetLocalizedString(IDS_GAME_CHOOSE_GAME)));

  std::vector<views::View*> buttons;
  for (int i = 0; i < kGameCount; ++i) {
    // The panel listens to the game buttons itself, to settle the exclusive choice before the
    // delegate hears of it.
    game_buttons_.push_back(new GameButton(i, this));
    buttons.push_back(game_buttons_.back());
  }
  layout->StartRowWithPadding(0, 0, 0, 12);
  layout->AddView(CreateRow(buttons, 30));

  window_combobox_ = new KessamoCombobox(false);
  window_combobox_->set_delegate(this);
  // This text stands at index -1, the state ButtonPressed puts the list in when a game is chosen.
  window_combobox_->SetFreeItem(GetLocalizedString(IDS_GAME_CHOOSE_WINDOW), std::string());
  // Unlike the game buttons, this one reports to the outside listener, because the panel does not
  // know how to fill the list.
  refresh_button_ =
      new KessamoFunctionLabelButton(listener_, GetLocalizedString(IDS_WINDOW_PROPERTY_REFRESH), kStyleFunction);
  auto* window_tip = new KessamoLabel(GetLocalizedString(IDS_GAME_WINDOW_TIP));
  window_tip->SetMultiLine(true);
  window_tip->SetAllowCharacterBreak(true);
  window_tip->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  // The list's row and the tip share one column that stretches both to its width, so they start at
  // the same left edge while the outer column centres the pair.
  auto* window_rows = new views::View;
  auto* window_layout = new GridLayout(window_rows);
  window_rows->SetLayoutManager(window_layout);
  views::ColumnSet* window_columns = window_layout->AddColumnSet(0);
  window_columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  window_layout->StartRow(0, 0);
  window_layout->AddView(property_form::CreateControlRow({{window_combobox_, control_width}, {refresh_button_, 0}}));
  window_layout->StartRowWithPadding(0, 0, 0, 9);
  window_layout->AddView(window_tip);
  layout->StartRowWithPadding(0, 0, 0, 24);
  layout->AddView(window_rows);

  // In the compact form both checkbox pointers stay null, so users of the accessors have to allow
  // for that.
  if (!compact_) {
    anti_cheat_checkbox_ = new KessamoCheckbox(GetLocalizedString(IDS_GAME_ANTI_CHEAT));
    sli_checkbox_ = new KessamoCheckbox(GetLocalizedString(IDS_GAME_SLI));
    auto* options = CreateRow({anti_cheat_checkbox_, CreateTip(IDS_GAME_ANTI_CHEAT_TIP)}, 4);
    auto* sli = CreateRow({sli_checkbox_, CreateTip(IDS_GAME_SLI_TIP)}, 4);
    layout->StartRowWithPadding(0, 0, 0, 16);
    layout->AddView(CreateRow({options, sli}, 52));
  }

  elevation_hint_ = new KessamoLabel(GetLocalizedString(IDS_GAME_ELEVATED_HINT), kElevationHintColor);
  elevation_hint_->SetVisible(false);
  layout->StartRowWithPadding(0, 0, 0, 12);
  layout->AddView(elevation_hint_);
}

// Null for None, for an unknown id and before the views are built. Ids count from 1 and the vector
// from 0, so Hearthstone, 6, is at index 5.
GameButton* GameWindowSelectorView::game_button(GameId game) const {
  if (!IsGame(game) || game_buttons_.empty())
    return nullptr;
  return game_buttons_[static_cast<int>(game) - 1];
}

GameId GameWindowSelectorView::GetSelectedGame() const {
  for (GameButton* button : game_buttons_) {
    if (button->selected())
      return button->game();
  }
  return GameId::None;
}

// Changes the buttons only: the list, the hint and the delegate are left alone. None equals no
// button's game, so it deselects them all.
void GameWindowSelectorView::SelectGame(GameId game) {
  for (GameButton* button : game_buttons_)
    button->SetSelected(button->game() == game);
}

void GameWindowSelectorView::SetGameRunningMarkVisible(GameId game, bool visible) {
  if (GameButton* button = game_button(game))
    button->SetRunningMarkVisible(visible);
}

void GameWindowSelectorView::ShowGameTip(GameId game) {
  GameButton* button = game_button(game);
  if (!button)
    return;
  // The first three games stand in the left half of the row and the others in the right half; the
  // arrow's side lets the bubble spread towards the middle of the panel.
  const auto arrow = game <= GameId::Dota2 ? views::BubbleBorder::TOP_LEFT : views::BubbleBorder::TOP_RIGHT;
  ShowTextBubble(button->name_label(), arrow, GetLocalizedString(IDS_GUIDE_GAME_NOT_FOUND));
}

void GameWindowSelectorView::UpdateElevationHint(const std::string& window_spec) {
  if (!elevation_hint_)
    return;
  elevation_hint_->SetVisible(IsWindowProcessElevated(window_spec));
  InvalidateLayout();
}

void GameWindowSelectorView::UpdateElevationHintForSelection() {
  if (!window_combobox_)
    return;
  // Without a list item the spec names no program, which hides the hint.
  const OrvelleComboboxItem* item = window_combobox_->GetItem(window_combobox_->selected_index());
  UpdateElevationHint(item ? item->data : std::string());
}

void GameWindowSelectorView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  const int tag = sender->tag();
  // A tag is only a number that another button could carry too, so the sender is also compared
  // with the button stored at that position.
  if (tag < 0 || tag >= static_cast<int>(game_buttons_.size()) || game_buttons_[tag]->image_button() != sender)
    return;
  // Cleared before the game is selected: OnSelectedIndexChanged deselects every game, so a change
  // reported by the list must not come after SelectGame.
  window_combobox_->SetSelectedIndex(-1);
  const GameId game = game_buttons_[tag]->game();
  SelectGame(game);
  // Told last, so the delegate finds the new game selected and the list already cleared. Pressing
  // the selected game again keeps it selected and tells the delegate once more.
  if (delegate_)
    delegate_->OnGameSelected(game);
}

void GameWindowSelectorView::OnSelectedIndexChanged(OrvelleComboboxEx* sender) {
  if (sender != window_combobox_)
    return;
  SelectGame(GameId::None);
  UpdateElevationHintForSelection();
}
