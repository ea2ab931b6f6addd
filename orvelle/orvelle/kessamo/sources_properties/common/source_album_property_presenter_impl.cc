/*
 * Edits a slide-show item through an AlbumSceneItemHelper, along two paths. The playback settings
 * go straight to the helper, and Snapshot saves them as steps for Restore to run. The pictures are
 * gathered in pending_files_ and reach the helper in CommitFiles; they are not part of the
 * snapshot.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/source_album_property_presenter_impl.h"

#include "orvelle/orvelle/kessamo/obs/sources/album_scene_item_helper.h"

namespace {

// The getter and setter of a time must use the same maximum, or a slider would come back at
// another place than it was left.
constexpr int kSlideTimeMax = 10000;
constexpr int kTransitionSpeedMax = 5000;

}  // namespace

SourceAlbumPropertyPresenterImpl::SourceAlbumPropertyPresenterImpl(obs_proxy::SceneItem* item)
    : SourcePropertyPresenter(item), album_helper_(std::make_unique<AlbumSceneItemHelper>(item)) {}

// Defined here because the header only declares AlbumSceneItemHelper, and unique_ptr needs the
// full type to delete it.
SourceAlbumPropertyPresenterImpl::~SourceAlbumPropertyPresenterImpl() = default;

void SourceAlbumPropertyPresenterImpl::Snapshot() {
  AlbumSceneItemHelper* helper = album_helper_.get();
  auto snapshot = std::make_unique<SourceSnapshot>();
  const int transition = helper->GetTransition();
  const int slide_time_ms = helper->GetSlideTime();
  const int transition_speed_ms = helper->GetTransitionSpeed();
  const bool loop = helper->GetLoop();
  const bool randomize = helper->GetRandomize();
  // The values are captured as copies but the helper as a plain pointer, so the steps must not run
  // once album_helper_ is gone.
  snapshot->Add([helper, transition] { helper->SetTransition(transition); });
  snapshot->Add([helper, slide_time_ms] { helper->SetSlideTime(slide_time_ms); });
  snapshot->Add([helper, transition_speed_ms] { helper->SetTransitionSpeed(transition_speed_ms); });
  snapshot->Add([helper, loop] { helper->SetLoop(loop); });
  snapshot->Add([helper, randomize] { helper->SetRandomize(randomize); });
  // KeepUnsetStep is called now, before anything is restored; the step it returns is added after
  // the five setters it concerns and ahead of Update.
  snapshot->Add(KeepUnsetStep(helper, {"transition", "slide_time", "transition_speed", "loop", "randomize"}));
  snapshot->Add([helper] { helper->Update(); });
  snapshot_ = std::move(snapshot);
}

void SourceAlbumPropertyPresenterImpl::Restore() {
  RunSnapshot();
}

float SourceAlbumPropertyPresenterImpl::GetSlideTime() const {
  return ValueToRatio(album_helper_->GetSlideTime(), 0, kSlideTimeMax);
}

void SourceAlbumPropertyPresenterImpl::SetSlideTime(float ratio) {
  album_helper_->SetSlideTime(RatioToValue(ratio, 0, kSlideTimeMax));
}

float SourceAlbumPropertyPresenterImpl::GetTransitionSpeed() const {
  return ValueToRatio(album_helper_->GetTransitionSpeed(), 0, kTransitionSpeedMax);
}

void SourceAlbumPropertyPresenterImpl::SetTransitionSpeed(float ratio) {
  album_helper_->SetTransitionSpeed(RatioToValue(ratio, 0, kTransitionSpeedMax));
}

int SourceAlbumPropertyPresenterImpl::GetTransition() const {
  return album_helper_->GetTransition();
}

void SourceAlbumPropertyPresenterImpl::SetTransition(int transition) {
  album_helper_->SetTransition(transition);
}

bool SourceAlbumPropertyPresenterImpl::GetRandomize() const {
  return album_helper_->GetRandomize();
}

void SourceAlbumPropertyPresenterImpl::SetRandomize(bool randomize) {
  album_helper_->SetRandomize(randomize);
}

bool SourceAlbumPropertyPresenterImpl::GetLoop() const {
  return album_helper_->GetLoop();
}

void SourceAlbumPropertyPresenterImpl::SetLoop(bool loop) {
  album_helper_->SetLoop(loop);
}

std::vector<base::string16> SourceAlbumPropertyPresenterImpl::GetFiles() const {
  return album_helper_->GetFiles();
}

// The edited list starts empty and is not filled from the item here. To keep the present pictures,
// the caller has to pass those of GetFiles to AddFile first; committing an untouched list writes
// an empty one.
void SourceAlbumPropertyPresenterImpl::CommitFiles() {
  album_helper_->SetFiles(pending_files_);
}

void SourceAlbumPropertyPresenterImpl::AddFile(const base::string16& path) {
  pending_files_.push_back(path);
}

void SourceAlbumPropertyPresenterImpl::RemoveFile(int index) {
  // With two pictures, 0 and 1 remove one, while -1 and 2 do nothing. Later pictures move down by
  // one, so an index taken before the removal may then mean another picture.
  if (index < 0 || index >= static_cast<int>(pending_files_.size()))
    return;
  pending_files_.erase(pending_files_.begin() + index);
}

void SourceAlbumPropertyPresenterImpl::ClearFiles() {
  pending_files_.clear();
}
