#include "orvelle/orvelle/kessamo/obs/sources/scene_collection_access.h"

#include "obs/obs_proxy/public/proxy/obs_proxy.h"

obs_proxy::SceneCollection* GetCurrentSceneCollection() {
  obs_proxy::CoreProxy* core_proxy = obs_proxy::GetCoreProxy();
  return core_proxy ? core_proxy->GetSceneCollection() : nullptr;
}
