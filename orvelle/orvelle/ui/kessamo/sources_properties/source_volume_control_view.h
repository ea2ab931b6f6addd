// One row for the audio of one scene item: a mute button, a volume slider
// and the volume in percent. It drives the item's volume controller
// directly, so its changes act at once and are in no presenter's snapshot.
// Without an item or a controller it shows 100 % unmuted and changes
// nothing. Registered with the UI proxy while it is in a view tree. Views
// are not thread safe: use them on the UI thread only.
#pragma once

#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_observer.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/controls/slider.h"
#include "ui/views/view.h"

class KessamoSlider;
class OrvelleImageButton;
class OrvelleLabel;

namespace obs_proxy {
class SceneItem;
class VolumeController;
}  // namespace obs_proxy

class SourceVolumeControlView : public views::View,
                                public views::SliderListener,
                                public views::ButtonListener,
                                public obs_proxy_ui::UIProxyObserver {
 public:
  // 0 a camera, 1 a media source, 2 a phone receiver.
  enum VolumeControlType { kCamera = 0, kMedia = 1, kReceiver = 2 };

  SourceVolumeControlView(obs_proxy::SceneItem* item, int type, bool follow_activation);
  SourceVolumeControlView(int type, bool follow_activation);
  ~SourceVolumeControlView() override;
  SourceVolumeControlView(const SourceVolumeControlView&) = delete;
  SourceVolumeControlView& operator=(const SourceVolumeControlView&) = delete;

  void SetSceneItem(obs_proxy::SceneItem* item);
  void SetSliderValue(float ratio);
  void UpdateMuteButton(bool muted);

  OrvelleImageButton* mute_button() const { return mute_button_; }
  KessamoSlider* slider() const { return slider_; }
  OrvelleLabel* percent_label() const { return percent_label_; }

  // views::SliderListener:
  void SliderValueChanged(views::Slider* sender, float value, float old_value,
                          views::SliderChangeReason reason) override;
  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  // obs_proxy_ui::UIProxyObserver:
  void OnAudioSourceActivated(obs_proxy::VolumeController* controller) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void InitViews();
  // The bound item's controller, looked up afresh each time.
  obs_proxy::VolumeController* GetController() const;
  void ShowControllerState(obs_proxy::VolumeController* controller);

  OrvelleImageButton* mute_button_ = nullptr;
  KessamoSlider* slider_ = nullptr;
  OrvelleLabel* percent_label_ = nullptr;
  int type_;
  obs_proxy::SceneItem* item_ = nullptr;
  bool first_notification_swallowed_ = false;
  bool follow_activation_;
  bool observing_ = false;
};
