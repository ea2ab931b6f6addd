/*
 * Drives the microphone's reverb through the base class's filter functions and passes monitoring
 * calls on to the device. The reverb switch creates the filter on demand.
 */
#include "orvelle/orvelle/kessamo/obs/sources/micphone_helper.h"

namespace {

const char kReverb[] = "reverb_filter";
// "enabled" is not among these, so a reset leaves the reverb switch as it was.
const char* const kReverbKeys[] = {"room-size", "damping", "wet-level", "dry-level", "width", "freeze-mode"};

}  // namespace

MicphoneHelper::MicphoneHelper(obs_proxy::AudioDevice* device) : SceneItemHelper(device) {}

MicphoneHelper::~MicphoneHelper() {
  device()->DisableMonitoring();
}

std::vector<std::string> MicphoneHelper::GetOrderedFilterNames() const {
  // EnsureFilter puts the filters it finds in this order and skips a missing gain_filter.
  return {"gain_filter", kReverb};
}

void MicphoneHelper::StartMonitoring() {
  device()->SetMonitoring(true);
}

void MicphoneHelper::StopMonitoring() {
  device()->DisableMonitoring();
}

bool MicphoneHelper::IsReverbEnabled() {
  EnsureFilter(obs_proxy::FilterType::ReverbFilter, kReverb);
  return GetFilterBoolValue(kReverb, "enabled", false).value;
}

void MicphoneHelper::SetReverbEnabled(bool enabled) {
  EnsureFilter(obs_proxy::FilterType::ReverbFilter, kReverb);
  SetFilterBoolValue(kReverb, "enabled", enabled);
}

void MicphoneHelper::ResetReverb() {
  obs_proxy::Filter* reverb = GetFilter(kReverb);
  if (!reverb)
    return;
  for (const char* key : kReverbKeys)
    reverb->values().UnsetUserValue(key);
  reverb->Update();
}
