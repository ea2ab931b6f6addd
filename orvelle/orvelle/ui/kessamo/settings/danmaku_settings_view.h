// Page 3 of the settings window: the look and behaviour of the comment
// overlay and, with comment speech, the reading aloud of comments. Every
// change shows on the running overlay at once; the preferences are written
// only when the window is confirmed. A preview button feeds sample
// messages into the overlay, another restores the defaults. UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "base/prefs/pref_service.h"
#include "orvelle/orvelle/ui/controls/orvelle_combobox.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp_data.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_page_view.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/controls/slider.h"

class FixedSlider;
class KessamoCheckbox;
class KessamoCombobox;
class KessamoLabel;
class KessamoLabelButton;
class KessamoRadioButton;
class KessamoSlider;
class OrvelleLabel;
class SettingsPresenterImpl;

class DanmakuSettingsView : public SettingsPageView,
                            public views::ButtonListener,
                            public views::SliderListener,
                            public OrvelleComboboxExDelegate,
                            public PrefObserver {
 public:
  // The kind of the next preview sample, kept across windows.
  static int preview_counter();
  static void set_preview_counter(int kind);
  // The sample(s) of one kind (two for kind 10).
  static std::vector<DanmakuStampData> PreviewSamples(int kind);

  DanmakuSettingsView();
  ~DanmakuSettingsView() override;

  KessamoRadioButton* theme_radio(int theme) const { return theme_radios_[theme]; }
  KessamoSlider* opacity_slider() const { return opacity_slider_; }
  OrvelleLabel* opacity_label() const { return opacity_label_; }
  FixedSlider* font_size_slider() const { return font_size_slider_; }
  FixedSlider* fluency_slider() const { return fluency_slider_; }
  OrvelleLabel* fluency_label() const { return fluency_label_; }
  KessamoRadioButton* gift_icon_radio() const { return gift_icon_radio_; }
  KessamoRadioButton* gift_text_radio() const { return gift_text_radio_; }
  KessamoCheckbox* sysmsg_box() const { return sysmsg_box_; }
  KessamoCheckbox* quality_box() const { return quality_box_; }
  KessamoCheckbox* suspending_box() const { return suspending_box_; }
  KessamoCheckbox* hwa_box() const { return hwa_box_; }
  KessamoCheckbox* split_box() const { return split_box_; }
  KessamoCheckbox* no_effects_box() const { return no_effects_box_; }
  KessamoCheckbox* gift_filter_box() const { return gift_filter_box_; }
  KessamoCheckbox* speech_box() const { return speech_box_; }
  KessamoCombobox* voice_box() const { return voice_box_; }
  FixedSlider* speed_slider() const { return speed_slider_; }
  KessamoSlider* volume_slider() const { return volume_slider_; }
  KessamoLabelButton* restore_button() const { return restore_button_; }
  KessamoLabelButton* preview_button() const { return preview_button_; }

  // SettingsPageView:
  bool SaveNormalSetupChange() override;
  void InitViews() override;
  void InitData() override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // views::SliderListener:
  void SliderValueChanged(views::Slider* sender, float value, float old_value,
                          views::SliderChangeReason reason) override;

  // OrvelleComboboxExDelegate:
  void OnSelectedIndexChanged(OrvelleComboboxEx* sender) override;

  // PrefObserver:
  void OnPreferenceChanged(PrefService* service, const std::string& pref_name) override;

 private:
  bool with_speech() const { return speech_box_ != nullptr; }
  void CreateControls();
  void LayOutControls();
  void EnableSpeechControls(bool enabled);
  void RestoreDefaults();
  void Preview();

  KessamoRadioButton* theme_radios_[3] = {};
  KessamoSlider* opacity_slider_ = nullptr;
  OrvelleLabel* opacity_label_ = nullptr;
  FixedSlider* font_size_slider_ = nullptr;
  OrvelleLabel* font_size_label_ = nullptr;
  FixedSlider* fluency_slider_ = nullptr;
  OrvelleLabel* fluency_label_ = nullptr;
  KessamoRadioButton* gift_icon_radio_ = nullptr;
  KessamoRadioButton* gift_text_radio_ = nullptr;
  KessamoCheckbox* sysmsg_box_ = nullptr;
  KessamoCheckbox* quality_box_ = nullptr;
  KessamoCheckbox* suspending_box_ = nullptr;
  KessamoCheckbox* hwa_box_ = nullptr;
  KessamoLabel* hwa_warning_ = nullptr;
  KessamoCheckbox* split_box_ = nullptr;
  KessamoCheckbox* no_effects_box_ = nullptr;
  KessamoCheckbox* gift_filter_box_ = nullptr;
  KessamoCheckbox* speech_box_ = nullptr;
  KessamoCombobox* voice_box_ = nullptr;
  FixedSlider* speed_slider_ = nullptr;
  OrvelleLabel* speed_label_ = nullptr;
  KessamoSlider* volume_slider_ = nullptr;
  OrvelleLabel* volume_label_ = nullptr;
  KessamoLabelButton* restore_button_ = nullptr;
  KessamoLabelButton* preview_button_ = nullptr;
  PrefService* observed_prefs_ = nullptr;
  // Samples went to the overlay; they are taken off when the page goes.
  bool previewed_ = false;
  std::unique_ptr<SettingsPresenterImpl> presenter_;
};
