/*
 * Passes volume and mute changes straight to the scene item's helper, converting the volume
 * between a ratio and the controller's 0..100. Snapshot captures the current state as closures
 * that Restore replays through the base class, so a cancelled edit goes back to the values read at
 * the snapshot.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/source_volume_property_presenter.h"

#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"

namespace {

constexpr int kVolumeMax = 100;

}  // namespace

void SourceVolumePropertyPresenter::Snapshot() {
  // Both act on the volume controller directly: no update step follows.
  SceneItemHelper* item = helper();
  auto snapshot = std::make_unique<SourceSnapshot>();
  const int volume = item->GetVolumeDeflection();
  const bool muted = item->IsMuted();
  // The closure keeps the raw item pointer, so the item must outlive the snapshot. It holds the
  // integer deflection, which spares Restore a trip through the float ratio.
  snapshot->Add([item, volume] { item->SetVolumeDeflection(volume); });
  snapshot->Add([item, muted] { item->SetMuted(muted); });
  snapshot_ = std::move(snapshot);
}

void SourceVolumePropertyPresenter::Restore() {
  RunSnapshot();
}

float SourceVolumePropertyPresenter::GetVolume() const {
  return ValueToRatio(helper()->GetVolumeDeflection(), 0, kVolumeMax);
}

void SourceVolumePropertyPresenter::SetVolume(float ratio) {
  helper()->SetVolumeDeflection(RatioToValue(ratio, 0, kVolumeMax));
}

bool SourceVolumePropertyPresenter::IsMuted() const {
  return helper()->IsMuted();
}

void SourceVolumePropertyPresenter::SetMuted(bool muted) {
  helper()->SetMuted(muted);
}
