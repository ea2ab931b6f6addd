// Page 1 of the settings window: the microphone and speaker devices of the
// "Mic/Aux" and "Desktop Audio" sources and the audio bit rate. A changed
// device is applied at once on OK without any restart (change flag 1); a
// changed bit rate needs the outputs restarted (flag 2). UI thread only.
#pragma once

#include <memory>
#include <string>

#include "orvelle/orvelle/ui/kessamo/settings/settings_page_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_presenter.h"

class KessamoCombobox;
class SettingsPresenterImpl;

class AudioSettingsView : public SettingsPageView, public SettingsAudioKindView {
 public:
  AudioSettingsView();
  ~AudioSettingsView() override;

  KessamoCombobox* mic_box() const { return mic_box_; }
  KessamoCombobox* speaker_box() const { return speaker_box_; }
  KessamoCombobox* bit_rate_box() const { return bit_rate_box_; }

  // SettingsAudioKindView:
  void AddDeviceItem(const std::string& source_name, const base::string16& display_name,
                     const std::string& device_id) override;

  // SettingsPageView:
  void SaveSetupChange(bool check_only, int* flags) override;
  void InitViews() override;
  void InitData() override;

 private:
  KessamoCombobox* mic_box_ = nullptr;
  KessamoCombobox* speaker_box_ = nullptr;
  KessamoCombobox* bit_rate_box_ = nullptr;
  std::unique_ptr<SettingsPresenterImpl> presenter_;
};
