/*
 * Passes the file path and the looping flag of a media item to a MediaSceneItemHelper, beside the
 * volume part it inherits. Snapshot is not overridden here, so a restore does not take back a
 * change of path or looping.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/source_media_property_presenter_impl.h"

#include "orvelle/orvelle/kessamo/obs/sources/media_scene_item_helper.h"

SourceMediaPropertyPresenterImpl::SourceMediaPropertyPresenterImpl(obs_proxy::SceneItem* item)
    : SourceVolumePropertyPresenter(item), media_helper_(std::make_unique<MediaSceneItemHelper>(item)) {}

SourceMediaPropertyPresenterImpl::~SourceMediaPropertyPresenterImpl() = default;

base::string16 SourceMediaPropertyPresenterImpl::GetFilePath() const {
  return media_helper_->GetFilePath();
}

void SourceMediaPropertyPresenterImpl::SetFilePath(const base::string16& path) {
  media_helper_->SetFilePath(path);
}

bool SourceMediaPropertyPresenterImpl::GetLooping() const {
  return media_helper_->GetLooping();
}

void SourceMediaPropertyPresenterImpl::SetLooping(bool looping) {
  media_helper_->SetLooping(looping);
}
