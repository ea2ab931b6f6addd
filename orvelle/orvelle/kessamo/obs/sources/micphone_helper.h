// The microphone ("Mic/Aux") device's reverb filter and local monitoring.
// Reverb stands behind a "gain_filter" when the device has one. Destroying
// the helper switches monitoring off.
#pragma once

#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"

class MicphoneHelper : public SceneItemHelper {
 public:
  explicit MicphoneHelper(obs_proxy::AudioDevice* device);
  ~MicphoneHelper() override;

  // SceneItemHelper:
  std::vector<std::string> GetOrderedFilterNames() const override;

  // Monitor only: the streamer hears the microphone, the output does not
  // change.
  void StartMonitoring();
  void StopMonitoring();

  // Reading the switch creates the reverb filter when it is missing.
  bool IsReverbEnabled();
  void SetReverbEnabled(bool enabled);
  double GetReverbRoomSize() { return GetReverb("room-size"); }
  void SetReverbRoomSize(double value) { SetReverb("room-size", value); }
  double GetReverbDamping() { return GetReverb("damping"); }
  void SetReverbDamping(double value) { SetReverb("damping", value); }
  double GetReverbWetLevel() { return GetReverb("wet-level"); }
  void SetReverbWetLevel(double value) { SetReverb("wet-level", value); }
  double GetReverbDryLevel() { return GetReverb("dry-level"); }
  void SetReverbDryLevel(double value) { SetReverb("dry-level", value); }
  double GetReverbWidth() { return GetReverb("width"); }
  void SetReverbWidth(double value) { SetReverb("width", value); }
  double GetReverbFreezeMode() { return GetReverb("freeze-mode"); }
  void SetReverbFreezeMode(double value) { SetReverb("freeze-mode", value); }
  // Back to the filter's defaults; nothing without a reverb filter.
  void ResetReverb();

 private:
  double GetReverb(const std::string& key) { return GetFilterDoubleValue("reverb_filter", key, 0.0).value; }
  void SetReverb(const std::string& key, double value) { SetFilterDoubleValue("reverb_filter", key, value); }
};
