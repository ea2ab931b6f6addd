// The presenter of image items: the image file, written on OK, the opacity
// of the colour filter, and the item's turns and mirrors, which act at
// once. Its snapshot holds the opacity and the item's transform.
#pragma once

#include "base/strings/string16.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_property_presenter.h"

class SourceImagePropertyPresenterImpl : public SourcePropertyPresenter {
 public:
  explicit SourceImagePropertyPresenterImpl(obs_proxy::SceneItem* item);
  ~SourceImagePropertyPresenterImpl() override;

  void Snapshot() override;
  void Restore() override;

  base::string16 GetFilePath() const;
  void SetFilePath(const base::string16& path);
  float GetOpacity() const;
  // 100 % removes the colour filter.
  void SetOpacity(float ratio);
  // Turns act only while the item is selected in its scene.
  void RotateLeft();
  void RotateRight();
  void FlipVertical();
  void FlipHorizontal();
};
