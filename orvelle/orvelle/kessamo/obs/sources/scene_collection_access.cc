/*
 * Holds one program-wide engine access and asks it afresh on each lookup, so a missing access or
 * core proxy simply reads as null.
 */
#include "orvelle/orvelle/kessamo/obs/sources/scene_collection_access.h"

#include "obs/obs_proxy/public/proxy/obs_proxy.h"

namespace {

EngineAccess* g_engine_access = nullptr;

}  // namespace

void SetEngineAccess(EngineAccess* access) {
  g_engine_access = access;
}

obs_proxy::SceneCollection* GetCurrentSceneCollection() {
  obs_proxy::CoreProxy* core_proxy = g_engine_access ? g_engine_access->CurrentCoreProxy() : nullptr;
  return core_proxy ? core_proxy->GetSceneCollection() : nullptr;
}
