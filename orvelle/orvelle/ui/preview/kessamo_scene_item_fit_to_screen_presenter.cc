/*
 * Start() sets a repeating timer whose ticks look up the current scene afresh and run the fit
 * command on each flagged item, so no scene or item pointer is held from one tick to the next.
 */
#include "orvelle/orvelle/ui/preview/kessamo_scene_item_fit_to_screen_presenter.h"

#include "base/bind.h"
#include "base/location.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/ui_proxy/preview/scene_item_opt.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_collection_access.h"

namespace {

constexpr base::TimeDelta kFitPeriod = base::TimeDelta::FromMicroseconds(500000);

}  // namespace

KessamoSceneItemFitToScreenPresenter::~KessamoSceneItemFitToScreenPresenter() {
  timer_.Stop();
  weak_factory_.InvalidateWeakPtrs();
}

bool KessamoSceneItemFitToScreenPresenter::Start() {
  // Starting a running timer again would put off its next tick by a whole period.
  if (timer_.IsRunning())
    return false;
  timer_.Start(FROM_HERE_WITH_EXPLICIT_FUNCTION("KessamoSceneItemFitToScreenPresenter::Start"), kFitPeriod,
               base::Bind(&KessamoSceneItemFitToScreenPresenter::FitFlaggedItems, weak_factory_.GetWeakPtr()));
  return true;
}

void KessamoSceneItemFitToScreenPresenter::FitFlaggedItems() {
  obs_proxy::SceneCollection *collection = GetCurrentSceneCollection();
  obs_proxy::Scene *scene = collection ? collection->current_scene() : nullptr;
  if (!scene)
    return;
  // The command is given the scene and the item by name, in wide strings, not by pointer.
  const std::wstring scene_name = base::UTF8ToWide(scene->name());
  for (obs_proxy::SceneItem *item : scene->GetItems()) {
    if (!item || !item->IsFitToScreen())
      continue;
    obs_proxy_ui::SceneItemOpt opt;
    opt.Execute(obs_proxy_ui::IDC_SCENEITEM_TRANSFORM_2, {scene_name, base::UTF8ToWide(item->name()), {}});
  }
}
