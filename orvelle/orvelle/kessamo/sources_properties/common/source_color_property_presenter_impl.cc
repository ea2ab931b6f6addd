/*
 * Edits a colour item by handing each getter and setter to one ColorSceneItemHelper, with opacity
 * converted between a slider ratio and a whole number from 0 to 100. Snapshot reads the current
 * values and queues the steps that write them back; Restore replays that queue, so a Snapshot has
 * to come first. The setters do not call Update, while the queue ends with one of its own.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/source_color_property_presenter_impl.h"

#include "orvelle/orvelle/kessamo/obs/sources/color_scene_item_helper.h"

namespace {

constexpr int kOpacityMax = 100;

}  // namespace

SourceColorPropertyPresenterImpl::SourceColorPropertyPresenterImpl(obs_proxy::SceneItem* item)
    : SourcePropertyPresenter(item), color_helper_(std::make_unique<ColorSceneItemHelper>(item)) {}

SourceColorPropertyPresenterImpl::~SourceColorPropertyPresenterImpl() = default;

void SourceColorPropertyPresenterImpl::Snapshot() {
  // The steps capture this bare pointer, so color_helper_ must not be replaced once a snapshot has
  // been taken.
  ColorSceneItemHelper* helper = color_helper_.get();
  auto snapshot = std::make_unique<SourceSnapshot>();
  const uint32_t color = helper->GetColor();
  const int width = helper->GetWidth();
  const int height = helper->GetHeight();
  const int opacity = helper->GetColorFilterOpacity();
  snapshot->Add([helper, color] { helper->SetColor(color); });
  snapshot->Add([helper, width] { helper->SetWidth(width); });
  snapshot->Add([helper, height] { helper->SetHeight(height); });
  snapshot->Add([helper, opacity] { helper->SetColorFilterOpacity(opacity); });
  // KeepUnsetStep notes now which keys hold no value of their own, and its step clears them after
  // the setters above have written them. Queued before SetWidth, it would be undone, and a width
  // that was unset would come back as a stored number.
  snapshot->Add(KeepUnsetStep(helper, {"color", "width", "height"}));
  snapshot->Add([helper] { helper->Update(); });
  snapshot_ = std::move(snapshot);
}

void SourceColorPropertyPresenterImpl::Restore() {
  RunSnapshot();
}

void SourceColorPropertyPresenterImpl::SetColor(uint32_t argb) {
  color_helper_->SetColor(argb);
}

uint32_t SourceColorPropertyPresenterImpl::GetColor() const {
  return color_helper_->GetColor();
}

void SourceColorPropertyPresenterImpl::SetWidth(int width) {
  color_helper_->SetWidth(width);
}

int SourceColorPropertyPresenterImpl::GetWidth() const {
  return color_helper_->GetWidth();
}

void SourceColorPropertyPresenterImpl::SetHeight(int height) {
  color_helper_->SetHeight(height);
}

int SourceColorPropertyPresenterImpl::GetHeight() const {
  return color_helper_->GetHeight();
}

float SourceColorPropertyPresenterImpl::GetOpacity() const {
  return ValueToRatio(color_helper_->GetColorFilterOpacity(), 0, kOpacityMax);
}

void SourceColorPropertyPresenterImpl::SetOpacity(float ratio) {
  color_helper_->SetColorFilterOpacity(RatioToValue(ratio, 0, kOpacityMax));
}
