/*
 * Edits an image item through the helper the base class owns: file path, filter opacity, turns and
 * flips. Snapshot keeps the opacity and the transform, and Restore replays them, so it needs a
 * Snapshot before it. The file path stays outside that round trip.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/source_image_property_presenter_impl.h"

#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"

namespace {

constexpr int kOpacityMax = 100;

}  // namespace

SourceImagePropertyPresenterImpl::SourceImagePropertyPresenterImpl(obs_proxy::SceneItem* item)
    : SourcePropertyPresenter(item) {}

SourceImagePropertyPresenterImpl::~SourceImagePropertyPresenterImpl() = default;

void SourceImagePropertyPresenterImpl::Snapshot() {
  SceneItemHelper* item = helper();
  auto snapshot = std::make_unique<SourceSnapshot>();
  const int opacity = item->GetColorFilterOpacity();
  // The whole transform is copied and captured by value, so turns and flips made later do not
  // alter what the restore step writes.
  const obs_proxy::SceneItemTransform transform = item->GetTransform();
  snapshot->Add([item, opacity] { item->SetColorFilterOpacity(opacity); });
  snapshot->Add([item, transform] { item->SetTransform(transform); });
  // The filters' update is enough here: the queue writes no setting of the source itself, only the
  // filter's opacity and the item's transform.
  snapshot->Add([item] { item->UpdateFilters(); });
  snapshot_ = std::move(snapshot);
}

void SourceImagePropertyPresenterImpl::Restore() {
  RunSnapshot();
}

base::string16 SourceImagePropertyPresenterImpl::GetFilePath() const {
  return helper()->GetFile();
}

void SourceImagePropertyPresenterImpl::SetFilePath(const base::string16& path) {
  helper()->SetFile(path);
}

float SourceImagePropertyPresenterImpl::GetOpacity() const {
  return ValueToRatio(helper()->GetColorFilterOpacity(), 0, kOpacityMax);
}

void SourceImagePropertyPresenterImpl::SetOpacity(float ratio) {
  helper()->SetColorFilterOpacity(RatioToValue(ratio, 0, kOpacityMax));
}

void SourceImagePropertyPresenterImpl::RotateLeft() {
  helper()->RotateLeft();
}

void SourceImagePropertyPresenterImpl::RotateRight() {
  helper()->RotateRight();
}

void SourceImagePropertyPresenterImpl::FlipVertical() {
  helper()->FlipVertical();
}

void SourceImagePropertyPresenterImpl::FlipHorizontal() {
  helper()->FlipHorizontal();
}
