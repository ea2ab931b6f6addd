// The panel that picks the window a game capture hooks: one image button
// per supported game (marked when the game's window was found) or any
// window from a list, with the capture's two options and a hint when the
// chosen window's program runs as another user, where a capture cannot
// reach it. The game capture editor shows it whole; the novice guide's
// game page shows it compact (no name edit, no options). Views are not
// thread safe: use them on the UI thread only.
#pragma once

#include <string>
#include <vector>

#include "orvelle/orvelle/kessamo/sources_properties/common/game_adapter_presenter.h"
#include "orvelle/orvelle/ui/controls/orvelle_combobox.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"

class KessamoCheckbox;
class KessamoCombobox;
class KessamoLabel;
class KessamoLabelButton;
class KessamoNativeEditView;
class OrvelleLabel;

class GameWindowSelectorDelegate {
 public:
  virtual ~GameWindowSelectorDelegate() = default;
  virtual void OnGameSelected(GameId game) = 0;
};

// A game's image, with the selection frame painted over it while selected.
class GameImageButton : public OrvelleImageButton {
 public:
  explicit GameImageButton(views::ButtonListener* listener);
  ~GameImageButton() override;

  void SetSelected(bool selected);
  bool selected() const { return selected_; }

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  bool selected_ = false;
};

// One game: its image button, its name, and the mark that its window was
// found.
class GameButton : public views::View {
 public:
  GameButton(int index, views::ButtonListener* listener);
  ~GameButton() override;

  GameId game() const { return static_cast<GameId>(index_ + 1); }
  void SetSelected(bool selected);
  bool selected() const { return image_button_->selected(); }
  void SetRunningMarkVisible(bool visible);
  bool running_mark_visible() const;
  GameImageButton* image_button() const { return image_button_; }
  OrvelleLabel* name_label() const { return name_label_; }

 private:
  const int index_;
  GameImageButton* image_button_;
  OrvelleLabel* name_label_;
  KessamoLabel* running_mark_;
};

class GameWindowSelectorView : public views::View, public views::ButtonListener, public OrvelleComboboxExDelegate {
 public:
  // |listener| hears the refresh button; |delegate| (may be null) the games
  // chosen.
  GameWindowSelectorView(bool compact, views::ButtonListener* listener, GameWindowSelectorDelegate* delegate);
  ~GameWindowSelectorView() override;

  // The first selected game, or None.
  GameId GetSelectedGame() const;
  // Selects |game| alone; None selects none.
  void SelectGame(GameId game);
  void SetGameRunningMarkVisible(GameId game, bool visible);
  // The bubble that the game could be neither found nor started, at its
  // name.
  void ShowGameTip(GameId game);
  void UpdateElevationHint(const std::string& window_spec);
  void UpdateElevationHintForSelection();

  // Null in the compact form: name_edit, anti_cheat_checkbox, sli_checkbox.
  KessamoNativeEditView* name_edit() const { return name_edit_; }
  KessamoCombobox* window_combobox() const { return window_combobox_; }
  KessamoLabelButton* refresh_button() const { return refresh_button_; }
  KessamoCheckbox* anti_cheat_checkbox() const { return anti_cheat_checkbox_; }
  KessamoCheckbox* sli_checkbox() const { return sli_checkbox_; }
  KessamoLabel* elevation_hint() const { return elevation_hint_; }
  GameButton* game_button(GameId game) const;

  // views::ButtonListener (the game buttons):
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // OrvelleComboboxExDelegate:
  void OnSelectedIndexChanged(OrvelleComboboxEx* sender) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void InitViews();

  const bool compact_;
  views::ButtonListener* const listener_;
  GameWindowSelectorDelegate* const delegate_;
  bool views_built_ = false;
  KessamoNativeEditView* name_edit_ = nullptr;
  std::vector<GameButton*> game_buttons_;
  KessamoCombobox* window_combobox_ = nullptr;
  KessamoLabelButton* refresh_button_ = nullptr;
  KessamoCheckbox* anti_cheat_checkbox_ = nullptr;
  KessamoCheckbox* sli_checkbox_ = nullptr;
  KessamoLabel* elevation_hint_ = nullptr;
};

// Whether the program of |window_spec| ("title:class:exe") runs as a
// process we may not look into: another user's, or one with more rights.
// False for a spec without a program after its last colon.
bool IsWindowProcessElevated(const std::string& window_spec);
