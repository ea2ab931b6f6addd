/*
 * Holds what the source editors share: the item's helper, the rename rules and the replay of a
 * snapshot. A derived class fills snapshot_ with steps in its Snapshot, and its Restore calls
 * RunSnapshot to run them.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/source_property_presenter.h"

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/public/proxy/source_names.h"
#include "obs/obs_proxy/public/proxy/source_property_values.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"

// Steps run in the order they were added, which callers rely on: clearing steps follow the
// setters, and the update comes last.
void SourceSnapshot::Run() const {
  for (const std::function<void()>& step : steps_)
    step();
}

SourcePropertyPresenter::SourcePropertyPresenter(obs_proxy::SceneItem* item)
    : helper_(std::make_unique<SceneItemHelper>(item)) {}

SourcePropertyPresenter::~SourcePropertyPresenter() = default;

base::string16 SourcePropertyPresenter::GetSourceName() const {
  return helper_->GetName();
}

bool SourcePropertyPresenter::SetSourceName(const base::string16& name) {
  if (name.empty() || name == helper_->GetName())
    return true;
  return helper_->SetName(name);
}

bool SourcePropertyPresenter::IsSourceNameAvailable(const base::string16& name) const {
  // Without this case the item's own current name could be found among the existing ones and
  // reported as taken.
  if (name.empty() || name == helper_->GetName())
    return true;
  return !obs_proxy::SourceNameExists(base::UTF16ToUTF8(name));
}

void SourcePropertyPresenter::Update() {
  helper_->Update();
}

void SourcePropertyPresenter::UpdateFilters() {
  helper_->UpdateFilters();
}

obs_proxy::SceneItem* SourcePropertyPresenter::scene_item() const {
  return helper_->item();
}

void SourcePropertyPresenter::RunSnapshot() const {
  DCHECK(snapshot_);
  if (snapshot_)
    snapshot_->Run();
}

std::function<void()> SourcePropertyPresenter::KeepUnsetStep(SceneItemHelper* helper,
                                                             const std::vector<std::string>& keys) {
  // The check happens when the step is built, not when it runs. If only "color" is set out of
  // "color" and "width", unset holds "width", and the replay clears that key alone.
  obs_proxy::SourcePropertyValues& values = helper->item()->GetPropertyValues();
  std::vector<std::string> unset;
  for (const std::string& key : keys) {
    if (!obs_proxy::HasUserValue(values, key))
      unset.push_back(key);
  }
  // The values are fetched again at replay, so the step keeps no reference to them from snapshot
  // time.
  return [helper, unset] {
    for (const std::string& key : unset)
      helper->item()->GetPropertyValues().UnsetUserValue(key);
  };
}
