// The presenter of media-file items: the file or network address and
// looping, written on OK, and the volume and mute state of the item's
// volume controller, which act at once. Its snapshot holds only the
// volume and the mute state.
#pragma once

#include <memory>

#include "base/strings/string16.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_volume_property_presenter.h"

class MediaSceneItemHelper;

class SourceMediaPropertyPresenterImpl : public SourceVolumePropertyPresenter {
 public:
  explicit SourceMediaPropertyPresenterImpl(obs_proxy::SceneItem* item);
  ~SourceMediaPropertyPresenterImpl() override;

  base::string16 GetFilePath() const;
  // A text holding "://" is a network input, anything else a local file.
  void SetFilePath(const base::string16& path);
  bool GetLooping() const;
  void SetLooping(bool looping);

 private:
  std::unique_ptr<MediaSceneItemHelper> media_helper_;
};
