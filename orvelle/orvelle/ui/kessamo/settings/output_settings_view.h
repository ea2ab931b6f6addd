// Page 0 of the settings window: video bit rate, rate control, frame rate,
// output resolution, video encoder, quality mode, recording format and
// folder, and whether recording follows streaming. Every value here needs
// the outputs restarted: the page reports differences as change flag 2
// and writes them only in the window's save step. UI thread only.
#pragma once

#include <memory>

#include "orvelle/orvelle/ui/controls/orvelle_combobox.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_page_view.h"
#include "ui/views/controls/button/button.h"

class KessamoCheckbox;
class KessamoCombobox;
class KessamoLabel;
class KessamoLabelButton;
class KessamoTextButton;
class KessamoTextfieldView;
class SettingsPresenterImpl;

class OutputSettingsView : public SettingsPageView,
                           public views::ButtonListener,
                           public OrvelleComboboxExDelegate {
 public:
  static constexpr int kChooseFolderButtonId = 1000;
  static constexpr int kOpenFolderButtonId = 1001;

  OutputSettingsView();
  ~OutputSettingsView() override;

  KessamoCombobox* bit_rate_box() const { return bit_rate_box_; }
  KessamoCombobox* rate_control_box() const { return rate_control_box_; }
  KessamoCombobox* fps_box() const { return fps_box_; }
  KessamoCombobox* resolution_box() const { return resolution_box_; }
  KessamoCombobox* encoder_box() const { return encoder_box_; }
  KessamoCombobox* quality_box() const { return quality_box_; }
  KessamoCombobox* format_box() const { return format_box_; }
  KessamoTextfieldView* folder_field() const { return folder_field_; }
  KessamoCheckbox* recording_sync_box() const { return recording_sync_box_; }
  KessamoLabel* fps_hint() const { return fps_hint_; }

  // A typed frame rate, as the editable box commits it: only a rate the
  // engine runs is taken; any other text keeps the selection and turns the
  // hint under the box into a message that names the rates.
  void CommitFrameRateText(const base::string16& text);
  // The smallest bit rate of the list not below |kbps| (5000 above it).
  static int BitRateListValue(int kbps);

  // SettingsPageView:
  void SaveSetupChange(bool check_only, int* flags) override;
  void InitViews() override;
  void InitData() override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // OrvelleComboboxExDelegate:
  void OnSelectedIndexChanged(OrvelleComboboxEx* sender) override {}
  void OnEditFocusLost(OrvelleComboboxEx* sender, const base::string16& text, int reason) override;
  base::string16 GetTextForEdit(OrvelleComboboxEx* sender, const base::string16& label_text) override;

 private:
  void CreateBoxes();
  void SelectFrameRate(int fps);
  void ShowFrameRateHint(bool refused);
  void LoadEncoders();
  void ChooseFolder();
  void OpenFolder();

  KessamoCombobox* bit_rate_box_ = nullptr;
  KessamoCombobox* rate_control_box_ = nullptr;
  KessamoCombobox* fps_box_ = nullptr;
  KessamoCombobox* resolution_box_ = nullptr;
  KessamoCombobox* encoder_box_ = nullptr;
  KessamoCombobox* quality_box_ = nullptr;
  KessamoCombobox* format_box_ = nullptr;
  KessamoTextfieldView* folder_field_ = nullptr;
  KessamoTextButton* open_folder_button_ = nullptr;
  KessamoLabelButton* choose_folder_button_ = nullptr;
  KessamoCheckbox* recording_sync_box_ = nullptr;
  KessamoLabel* fps_hint_ = nullptr;
  std::unique_ptr<SettingsPresenterImpl> presenter_;
};
