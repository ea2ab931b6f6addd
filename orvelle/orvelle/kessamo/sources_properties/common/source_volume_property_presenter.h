// The presenter part that kinds with a volume row of their own share: the
// volume and the mute state of the item's volume controller, which act at
// once, and a snapshot that holds only those two.
#pragma once

#include "orvelle/orvelle/kessamo/sources_properties/common/source_property_presenter.h"

class SourceVolumePropertyPresenter : public SourcePropertyPresenter {
 public:
  using SourcePropertyPresenter::SourcePropertyPresenter;

  void Snapshot() override;
  void Restore() override;

  // The volume deflection as a ratio of 0..100 percent.
  float GetVolume() const;
  void SetVolume(float ratio);
  bool IsMuted() const;
  void SetMuted(bool muted);
};
