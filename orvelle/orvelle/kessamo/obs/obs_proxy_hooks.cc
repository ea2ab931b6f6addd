#include "orvelle/orvelle/kessamo/obs/obs_proxy_hooks.h"

#include "base/logging.h"
#include "obs/obs_proxy/core_proxy/core/engine_platform.h"
#include "obs/obs_proxy/core_proxy/output_services/output_service_factory.h"
#include "obs/obs_proxy/public/proxy/obs_proxy.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"
#include "orvelle/orvelle/kessamo/obs/obs_proxy_service.h"
#include "orvelle/orvelle/orvelle_main_hooks.h"

namespace orvelle {

namespace {

bool BindOBSProxy(OrvelleMainParts* parts) {
  obs_proxy::InstallOutputServiceFactory();
  // The layer hands the program a UI proxy (previews, scene-item editing).
  obs_proxy_ui::UIProxyImpl::Install();
  return OBSProxyService::InitInstance(parts);
}

// The engine only runs when the start-up got past the login.
void SaveSceneCollection() {
  if (!obs_proxy::IsOBSCoreStarted())
    return;
  obs_proxy::CoreProxy* core_proxy = OBSProxyService::GetInstance()->GetCoreProxy();
  if (obs_proxy::SceneCollection* collection = core_proxy->GetSceneCollection())
    collection->Save();
  core_proxy->PreShutdown();
}

// The layer leaves libobs running; it is stopped here, after the service
// and its proxies are gone, so the process ends with no engine thread left.
void DestroyOBSProxy() {
  OBSProxyService::DestroyInstance();
  VLOG(1) << "Shutdown step: engine layer released";
  obs_proxy::ShutdownEngine();
}

// Freeing the engine (its renderer's shader caches above all) costs a
// quitting streamer a third of a second; the process's end frees it at once.
void DestroyOBSProxyLeavingEngine() {
  OBSProxyService::DestroyInstance();
  LOG(INFO) << "Engine layer released; the engine ends with the process";
}

}  // namespace

void InstallOBSProxyHooks(MainHooks* hooks, EngineEnd end) {
  hooks->bind_obs_proxy = &BindOBSProxy;
  hooks->destroy_obs_proxy = end == EngineEnd::kShutDown ? &DestroyOBSProxy : &DestroyOBSProxyLeavingEngine;
  hooks->save_scene_collection = &SaveSceneCollection;
  hooks->user_pref_registrations.push_back(&OBSProxyService::RegisterEnginePrefs);
}

}  // namespace orvelle
