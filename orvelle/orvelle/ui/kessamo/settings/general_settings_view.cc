/*
 * Builds the page's checkboxes and radio buttons, fills them from the global preferences and hands
 * their states to the presenter on saving. InitViews has to run first, because InitData and
 * SaveNormalSetupChange use the controls it creates. Nothing is written while the user clicks; the
 * controls themselves hold the pending choices until the save.
 */
#include "orvelle/orvelle/ui/kessamo/settings/general_settings_view.h"

#include "base/prefs/pref_service.h"
#include "orvelle/orvelle/exit_mode_delegate.h"
#include "orvelle/orvelle/ui/controls/orvelle_radio_button.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_controls.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_presenter_impl.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_system.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"

GeneralSettingsView::GeneralSettingsView() : presenter_(std::make_unique<SettingsPresenterImpl>(this)) {}

GeneralSettingsView::~GeneralSettingsView() = default;

void GeneralSettingsView::InitViews() {
  using views::GridLayout;
  optimize_box_ = new KessamoCheckbox(GetLocalizedString(IDS_SETTINGS_CAPTURE_OPTIMIZE));
  drag_box_ = new KessamoCheckbox(GetLocalizedString(IDS_SETTINGS_DRAG_OUTLINE));
  // A fresh id shared by both radio buttons makes them exclude each other without touching groups
  // elsewhere in the window.
  const int group = NextGlobalId();
  hide_radio_ = new KessamoRadioButton(GetLocalizedString(IDS_SETTINGS_EXIT_HIDE), group);
  quit_radio_ = new KessamoRadioButton(GetLocalizedString(IDS_SETTINGS_EXIT_QUIT), group);
  ask_box_ = new KessamoCheckbox(GetLocalizedString(IDS_SETTINGS_EXIT_ASK));

  GridLayout* layout = CreateSettingsPageLayout(this);
  views::ColumnSet* radios = layout->AddColumnSet(1);
  radios->AddPaddingColumn(0, 52);
  radios->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  radios->AddPaddingColumn(0, 24);
  radios->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  // Only this last column stretches, so spare width goes to the right of the radio buttons and
  // they stay together at the left.
  radios->AddPaddingColumn(1, 52);

  AddSettingsRow(layout, 24, CreateSettingsCaption(IDS_SETTINGS_CAPTURE_CAPTION));
  AddSettingsRow(layout, 12, optimize_box_);
  AddSettingsRow(layout, 6, CreateSettingsHint(IDS_SETTINGS_CAPTURE_HINT));
  AddSettingsRow(layout, 21, CreateSettingsCaption(IDS_SETTINGS_DRAG_CAPTION));
  AddSettingsRow(layout, 12, drag_box_);
  AddSettingsRow(layout, 6, CreateSettingsHint(IDS_SETTINGS_DRAG_HINT));
  AddSettingsRow(layout, 21, CreateSettingsCaption(IDS_SETTINGS_EXIT_CAPTION));
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 1);
  layout->AddView(hide_radio_);
  layout->AddView(quit_radio_);
  AddSettingsRow(layout, 12, ask_box_);
  layout->AddPaddingRow(0, 24);
}

void GeneralSettingsView::InitData() {
  PrefService* prefs = GetSettingsSystem()->global_prefs();
  // Without a global profile the controls keep the state they were created with.
  if (!prefs)
    return;
  PrefsExitModeDelegate exit_mode(prefs);
  optimize_box_->SetChecked(prefs->GetBoolean("obs.window_capture.optimize_for_performance"));
  // The box stands for the opposite of the preference: drag_full_windows set to true leaves it
  // unchecked.
  drag_box_->SetChecked(!prefs->GetBoolean("application.mainwin.drag_full_windows"));
  const int mode = exit_mode.GetExitMode();
  // Mode 0 selects hiding and mode 1 quitting; with another value neither button is selected.
  hide_radio_->SetChecked(mode == 0);
  quit_radio_->SetChecked(mode == 1);
  // Also inverted: the box is checked as long as no exit choice has been remembered.
  ask_box_->SetChecked(!exit_mode.IsExitStyleRemembered());
}

bool GeneralSettingsView::SaveNormalSetupChange() {
  // Only the hide button's state is passed, so quitting is saved as hide being false, and so is a
  // page with neither button selected. The drag box goes over as it is displayed, not turned back
  // into the preference's sense here.
  presenter_->SaveGeneralSettings(optimize_box_->checked(), drag_box_->checked(), hide_radio_->checked(),
                                  ask_box_->checked());
  return true;
}
