// The volume strip of the bottom toolbar for one of the two fixed audio
// devices: a mute button, a slider whose left half is the fader and right
// half a boost of up to +10 dB (with the device's live level painted into
// its track), and the value as text. Disabled until its device exists.
//
// Views are not thread safe: use them on the UI thread only. The engine's
// events reach the control on the UI thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_observer.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/controls/slider.h"
#include "ui/views/view.h"

class AudioDevicesHelper;
class OrvelleImageButton;
class ToolBarVolumeSlider;

enum class VolumeCtrlType {
  DesktopAudio = 0,
  Microphone = 1,
  Count = 2,
};

class ToolBarVolumeCtrl : public views::View,
                          public views::SliderListener,
                          public views::ButtonListener,
                          public NotificationObserver,
                          public obs_proxy_ui::UIProxyObserver {
 public:
  explicit ToolBarVolumeCtrl(VolumeCtrlType type);
  ~ToolBarVolumeCtrl() override;
  ToolBarVolumeCtrl(const ToolBarVolumeCtrl&) = delete;
  ToolBarVolumeCtrl& operator=(const ToolBarVolumeCtrl&) = delete;

  VolumeCtrlType type() const { return type_; }
  const std::string& device_name() const { return device_name_; }
  ToolBarVolumeSlider* slider() const { return slider_; }
  OrvelleImageButton* mute_button() const { return mute_button_; }

  // Engine events, as registered with the helper --------------------------------
  void OnVolumeChanged(const std::string& name, float volume);
  void OnMuteChanged(const std::string& name, bool muted);
  void OnLevelUpdated(const std::string& name, const std::vector<float>& magnitudes,
                      const std::vector<float>& peaks, const std::vector<float>& input_peaks);

  // views::View:
  void OnEnabledChanged() override;

  // views::SliderListener:
  void SliderValueChanged(views::Slider* sender, float value, float old_value,
                          views::SliderChangeReason reason) override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

  // obs_proxy_ui::UIProxyObserver:
  void OnSceneCollectionReady() override;
  void OnAudioSourceActivated(obs_proxy::VolumeController* controller) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void InitViews();
  // Binds once, then shows the device's current volume and mute state.
  void BindDevice();
  void ShowDeviceState();
  // Slider position from the device's current gain and fader.
  void SyncSliderWithDevice();
  void ShowMuteState(bool muted);
  void SetColiveWindowOpen(bool open);
  void ExecuteSilentCommand(int id, bool value);

  const VolumeCtrlType type_;
  const std::string device_name_;
  OrvelleImageButton* mute_button_ = nullptr;
  ToolBarVolumeSlider* slider_ = nullptr;
  NotificationRegistrar registrar_;
  // Set while the control itself writes to the engine, so that the echo
  // of its own change is not written back to the slider.
  bool updating_ = false;
  bool views_built_ = false;
  bool bound_ = false;
  std::unique_ptr<AudioDevicesHelper> helper_;
  base::WeakPtrFactory<ToolBarVolumeCtrl> weak_factory_{this};
};
