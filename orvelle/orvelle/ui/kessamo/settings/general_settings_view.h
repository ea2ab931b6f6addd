// Page 4 of the settings window: the window-capture performance switch,
// how the main window is dragged, and what closing the main window does.
// These live in the global profile; they need no restart. UI thread only.
#pragma once

#include <memory>

#include "orvelle/orvelle/ui/kessamo/settings/settings_page_view.h"

class KessamoCheckbox;
class KessamoRadioButton;
class SettingsPresenterImpl;

class GeneralSettingsView : public SettingsPageView {
 public:
  GeneralSettingsView();
  ~GeneralSettingsView() override;

  KessamoCheckbox* optimize_box() const { return optimize_box_; }
  KessamoCheckbox* drag_box() const { return drag_box_; }
  KessamoRadioButton* hide_radio() const { return hide_radio_; }
  KessamoRadioButton* quit_radio() const { return quit_radio_; }
  KessamoCheckbox* ask_box() const { return ask_box_; }

  // SettingsPageView:
  bool SaveNormalSetupChange() override;
  void InitViews() override;
  void InitData() override;

 private:
  KessamoCheckbox* optimize_box_ = nullptr;
  KessamoCheckbox* drag_box_ = nullptr;
  KessamoRadioButton* hide_radio_ = nullptr;
  KessamoRadioButton* quit_radio_ = nullptr;
  KessamoCheckbox* ask_box_ = nullptr;
  std::unique_ptr<SettingsPresenterImpl> presenter_;
};
