// The presenter of a camera device's own controls (brightness, white
// balance, ...), for the window that stands in for the settings dialog a
// device brings along on other systems. It lists the controls and their
// values once, when it is made; every change applies to the source at
// once, and Restore gives back the values it was made with. UI thread
// only; it never outlives the scene item.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orvelle/orvelle/kessamo/obs/sources/camera_scene_item_helper.h"

class CameraDeviceControlsPresenter {
 public:
  explicit CameraDeviceControlsPresenter(obs_proxy::SceneItem* item);
  ~CameraDeviceControlsPresenter();
  CameraDeviceControlsPresenter(const CameraDeviceControlsPresenter&) = delete;
  CameraDeviceControlsPresenter& operator=(const CameraDeviceControlsPresenter&) = delete;

  // Empty for a device without controls.
  const std::vector<CameraDeviceControl>& controls() const { return controls_; }
  // |control| is one of controls().
  int GetValue(const CameraDeviceControl& control) const;
  // Writes the value and applies it.
  void SetValue(const CameraDeviceControl& control, int value);
  // Every control changed since the presenter was made gets its value of
  // then, written as its own so the device is set back to it too.
  void Restore();

 private:
  std::unique_ptr<CameraSceneItemHelper> helper_;
  std::vector<CameraDeviceControl> controls_;
  // In the order of |controls_|.
  std::vector<int> initial_values_;
};
