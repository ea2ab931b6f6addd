// Page 2 of the settings window: the global hotkeys (microphone, desktop
// sound, scenes 1-3, streaming, recording and, with comment speech, the
// speech queue). Before anything is saved the page tries each hotkey with
// the display and lists the ones another program holds. Hotkeys need no
// restart. In a Wayland session a note says that they act only while one of
// the program's windows has the keyboard: the keys reach the program through
// Xwayland, which hears them only while one of its windows is focused.
// UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "orvelle/orvelle/ui/controls/orvelle_hotkey_field.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_page_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_presenter.h"
#include "ui/views/controls/button/button.h"

class KessamoLabel;
class KessamoLabelButton;
class SettingsPresenterImpl;

class HotkeySettingsView : public SettingsPageView,
                           public SettingsHotkeyKindView,
                           public OrvelleHotkeyTextfieldListener,
                           public views::ButtonListener {
 public:
  static constexpr int kFirstClearButtonId = 1001;

  HotkeySettingsView();
  ~HotkeySettingsView() override;

  int row_count() const { return static_cast<int>(edits_.size()); }
  OrvelleHotkeyTextfield* edit(int row) const { return edits_[row]; }
  KessamoLabelButton* clear_button(int row) const { return clear_buttons_[row]; }
  // The Wayland session's note; null elsewhere.
  KessamoLabel* wayland_note() const { return wayland_note_; }

  // SettingsHotkeyKindView:
  void SetHotkeys(const std::vector<int>& hotkeys) override;

  // OrvelleHotkeyTextfieldListener:
  void OnHotkeyChanged(OrvelleHotkeyTextfield* sender, int modifiers, int key) override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // SettingsPageView:
  bool CheckSetupValid() override;
  bool SaveNormalSetupChange() override;
  void InitViews() override;
  void InitData() override;

 private:
  std::vector<OrvelleHotkeyTextfield*> edits_;
  std::vector<KessamoLabelButton*> clear_buttons_;
  KessamoLabel* wayland_note_ = nullptr;
  std::unique_ptr<SettingsPresenterImpl> presenter_;
};
