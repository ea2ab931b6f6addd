#include "orvelle/orvelle/kessamo/sources_properties/common/source_media_property_presenter_impl.h"

#include "orvelle/orvelle/kessamo/obs/sources/media_scene_item_helper.h"

namespace {

constexpr int kVolumeMax = 100;

}  // namespace

SourceMediaPropertyPresenterImpl::SourceMediaPropertyPresenterImpl(obs_proxy::SceneItem* item)
    : SourcePropertyPresenter(item), media_helper_(std::make_unique<MediaSceneItemHelper>(item)) {}

SourceMediaPropertyPresenterImpl::~SourceMediaPropertyPresenterImpl() = default;

void SourceMediaPropertyPresenterImpl::Snapshot() {
  // Both act on the volume controller directly: no update step follows.
  MediaSceneItemHelper* helper = media_helper_.get();
  auto snapshot = std::make_unique<SourceSnapshot>();
  const int volume = helper->GetVolumeDeflection();
  const bool muted = helper->IsMuted();
  snapshot->Add([helper, volume] { helper->SetVolumeDeflection(volume); });
  snapshot->Add([helper, muted] { helper->SetMuted(muted); });
  snapshot_ = std::move(snapshot);
}

void SourceMediaPropertyPresenterImpl::Restore() {
  RunSnapshot();
}

base::string16 SourceMediaPropertyPresenterImpl::GetFilePath() const {
  return media_helper_->GetFilePath();
}

void SourceMediaPropertyPresenterImpl::SetFilePath(const base::string16& path) {
  media_helper_->SetFilePath(path);
}

float SourceMediaPropertyPresenterImpl::GetVolume() const {
  return ValueToRatio(media_helper_->GetVolumeDeflection(), 0, kVolumeMax);
}

void SourceMediaPropertyPresenterImpl::SetVolume(float ratio) {
  media_helper_->SetVolumeDeflection(RatioToValue(ratio, 0, kVolumeMax));
}

bool SourceMediaPropertyPresenterImpl::GetLooping() const {
  return media_helper_->GetLooping();
}

void SourceMediaPropertyPresenterImpl::SetLooping(bool looping) {
  media_helper_->SetLooping(looping);
}

bool SourceMediaPropertyPresenterImpl::IsMuted() const {
  return media_helper_->IsMuted();
}

void SourceMediaPropertyPresenterImpl::SetMuted(bool muted) {
  media_helper_->SetMuted(muted);
}
