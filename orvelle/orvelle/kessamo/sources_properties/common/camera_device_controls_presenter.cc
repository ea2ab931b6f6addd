/*
 * Reads and writes a camera's device controls through one CameraSceneItemHelper and remembers the
 * values found at construction, which Restore compares with the current ones.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/camera_device_controls_presenter.h"

#include "base/logging.h"

// helper_ must stay declared before controls_, whose initialiser already uses it.
CameraDeviceControlsPresenter::CameraDeviceControlsPresenter(obs_proxy::SceneItem* item)
    : helper_(std::make_unique<CameraSceneItemHelper>(item)), controls_(helper_->GetDeviceControls()) {
  // Keeps one value per control at the same index, which Restore relies on.
  for (const CameraDeviceControl& control : controls_)
    initial_values_.push_back(helper_->GetDeviceControlValue(control));
  LOG(INFO) << "[camera source property dialog] device controls: " << controls_.size();
}

CameraDeviceControlsPresenter::~CameraDeviceControlsPresenter() = default;

int CameraDeviceControlsPresenter::GetValue(const CameraDeviceControl& control) const {
  return helper_->GetDeviceControlValue(control);
}

void CameraDeviceControlsPresenter::SetValue(const CameraDeviceControl& control, int value) {
  helper_->SetDeviceControlValue(control.name, value);
  helper_->Update();
}

void CameraDeviceControlsPresenter::Restore() {
  bool changed = false;
  for (size_t i = 0; i < controls_.size(); ++i) {
    // Skipping unchanged controls also spares the Update when nothing differs.
    if (helper_->GetDeviceControlValue(controls_[i]) == initial_values_[i])
      continue;
    helper_->SetDeviceControlValue(controls_[i].name, initial_values_[i]);
    changed = true;
  }
  if (changed)
    helper_->Update();
}
