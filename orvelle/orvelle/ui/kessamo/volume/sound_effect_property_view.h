// The contents of the volume popup: the microphone's volume, noise
// suppression, mono mode, reverb and monitoring with its level bar. Every
// change is heard at once; SaveChanges keeps them, RestoreState puts back
// the volume and reverb from when the view was filled and re-applies the
// stored noise suppression and mono mode. Reaches the microphone only
// through its volume helper and the effects presenter.
//
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include <array>
#include <memory>

#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/controls/slider.h"

class AudioDevicesHelper;
class AudioEffectPreferences;
class KessamoCheckbox;
class KessamoLabelButton;
class KessamoRadioButton;
class DenoiseSlider;
class KessamoSlider;
class OrvelleLabel;
class OrvelleLabelButton;
class OrvelleVolumeBar;
class SoundEffectPropertyPresenter;
class ToolBarVolumeCtrl;

class SoundEffectPropertyView : public OrvelleViewWithFloatingScrollbar,
                                public views::ButtonListener,
                                public views::SliderListener {
 public:
  static constexpr int kDenoiseSliderId = 1013;
  static constexpr int kReverbSliderCount = 6;

  // |preferences| hold the stored noise suppression and mono mode.
  explicit SoundEffectPropertyView(std::unique_ptr<AudioEffectPreferences> preferences);
  ~SoundEffectPropertyView() override;
  SoundEffectPropertyView(const SoundEffectPropertyView&) = delete;
  SoundEffectPropertyView& operator=(const SoundEffectPropertyView&) = delete;

  // The window calls one of the two as it closes.
  void SaveChanges();
  void RestoreState();


  // Parts, for the window and its tests -------------------------------------
  ToolBarVolumeCtrl* volume_control() const { return volume_control_; }
  DenoiseSlider* denoise_slider() const { return denoise_slider_; }
  KessamoRadioButton* mono_button(int index) const { return mono_buttons_[index]; }
  KessamoCheckbox* reverb_switch() const { return reverb_switch_; }
  // In the order room size, wet level, dry level, width, damping, freeze.
  KessamoSlider* reverb_slider(int index) const { return reverb_rows_[index].slider; }
  OrvelleLabel* reverb_value_label(int index) const { return reverb_rows_[index].value_label; }
  OrvelleLabelButton* reset_button() const { return reset_button_; }
  KessamoLabelButton* monitor_button() const { return monitor_button_; }
  OrvelleVolumeBar* volume_bar() const { return volume_bar_; }

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // views::SliderListener:
  void SliderValueChanged(views::Slider* sender, float value, float old_value,
                          views::SliderChangeReason reason) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  struct ReverbRow {
    KessamoSlider* slider = nullptr;
    OrvelleLabel* value_label = nullptr;
  };

  void InitViews();
  void InitData();
  void BindVolumeBar();
  void EnableReverbControls(bool enabled);
  void ToggleMonitoring();
  // The mode of the first checked mono button, or "" when none is.
  std::string CheckedMonoMode() const;

  std::unique_ptr<AudioEffectPreferences> preferences_;
  std::unique_ptr<AudioDevicesHelper> volume_helper_;
  std::unique_ptr<SoundEffectPropertyPresenter> presenter_;
  float saved_deflection_ = 0.f;
  float saved_volume_db_ = 0.f;
  bool filled_ = false;

  ToolBarVolumeCtrl* volume_control_ = nullptr;
  DenoiseSlider* denoise_slider_ = nullptr;
  std::array<KessamoRadioButton*, 4> mono_buttons_{};
  KessamoCheckbox* reverb_switch_ = nullptr;
  std::array<ReverbRow, kReverbSliderCount> reverb_rows_{};
  OrvelleLabelButton* reset_button_ = nullptr;
  KessamoLabelButton* monitor_button_ = nullptr;
  OrvelleVolumeBar* volume_bar_ = nullptr;
};
