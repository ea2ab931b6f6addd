/*
 * Keeps the single service that stands between the program and the engine layer. Bind publishes a
 * new service in the global and as the engine access, then passes it to the layer as its delegate;
 * the layer hands its proxies back through SetCoreProxy and SetUIProxy, and the service owns them
 * from then on. Preferences and profile folder come from the constructor when given, otherwise
 * from the user profile at the time they are asked for.
 */
#include "orvelle/orvelle/kessamo/obs/obs_proxy_service.h"

#include <utility>

#include "base/logging.h"
#include "base/prefs/pref_service.h"
#include "orvelle/orvelle/kessamo/obs/obs_proxy_main_extra_parts.h"
#include "orvelle/orvelle/kessamo/obs/profile_engine_preferences.h"
#include "orvelle/orvelle/orvelle_main_parts.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/profile.h"

namespace {

OBSProxyService* g_proxy_service_instance = nullptr;

}  // namespace

OBSProxyService::OBSProxyService(PrefService* user_prefs, std::string profile_directory)
    : user_prefs_(user_prefs), profile_directory_(std::move(profile_directory)) {}

OBSProxyService::~OBSProxyService() {
  // True during DestroyInstance and Bind, because both delete the service before they change the
  // global.
  if (g_proxy_service_instance == this)
    SetEngineAccess(nullptr);
  // Releasing the proxies by hand puts them ahead of engine_preferences_, which would otherwise go
  // first as the last member declared. The layer may hold the raw pointer from
  // GetEnginePreferences until then.
  obs_proxy_ui_.reset();
  obs_proxy_.reset();
}

// static
bool OBSProxyService::InitInstance(OrvelleMainParts* parts) {
  DCHECK(g_proxy_service_instance == nullptr) << "OBSProxyService initialized twice";
  // Null and empty stand for "use the user profile", which is not open yet at this point.
  Bind(new OBSProxyService(nullptr, std::string()));
  parts->AddParts(std::make_unique<OBSProxyMainExtraParts>());
  return true;
}

// static
void OBSProxyService::InitInstanceForTesting(PrefService* user_prefs, const std::string& profile_directory) {
  DCHECK(g_proxy_service_instance == nullptr) << "OBSProxyService initialized twice";
  Bind(new OBSProxyService(user_prefs, profile_directory));
}

// static
void OBSProxyService::Bind(OBSProxyService* service) {
  delete g_proxy_service_instance;
  g_proxy_service_instance = service;
  // The program's helpers reach the engine through the service.
  SetEngineAccess(service);
  // Comes last so that a call from the layer back into GetInstance() already finds this service.
  obs_proxy::InitializeProxy(service);
}

// static
OBSProxyService* OBSProxyService::GetInstance() {
  CHECK(g_proxy_service_instance != nullptr);
  return g_proxy_service_instance;
}

// static
void OBSProxyService::DestroyInstance() {
  delete g_proxy_service_instance;
  g_proxy_service_instance = nullptr;
}

obs_proxy::CoreProxy* OBSProxyService::GetCoreProxy() {
  DCHECK(obs_proxy_ != nullptr);
  return obs_proxy_.get();
}

// obs_proxy::ProxyDelegate ---------------------------------------------------------

OrvelleProcess* OBSProxyService::GetProcess() {
  return GetOrvelleProcess();
}

obs_proxy::EnginePreferences* OBSProxyService::GetEnginePreferences() {
  // Created on first use and then kept, so the preferences found by that first call serve for the
  // rest of the service's life.
  if (!engine_preferences_)
    engine_preferences_ = std::make_unique<ProfileEnginePreferences>(UserPrefs());
  return engine_preferences_.get();
}

std::string OBSProxyService::GetProfileDirectory() {
  if (!profile_directory_.empty())
    return profile_directory_;
  Profile* profile = GetOrvelleProcess()->profile();
  CHECK(profile) << "The engine needs the user profile, which opens after the login";
  return profile->GetPath().value();
}

void OBSProxyService::SetCoreProxy(std::unique_ptr<obs_proxy::CoreProxy> core_proxy) {
  DCHECK(obs_proxy_ == nullptr);
  obs_proxy_ = std::move(core_proxy);
}

void OBSProxyService::SetUIProxy(std::unique_ptr<obs_proxy_ui::UIProxy> ui_proxy) {
  DCHECK(obs_proxy_ui_ == nullptr);
  obs_proxy_ui_ = std::move(ui_proxy);
}

PrefService* OBSProxyService::UserPrefs() {
  if (user_prefs_)
    return user_prefs_;
  Profile* profile = GetOrvelleProcess()->profile();
  CHECK(profile) << "The engine needs the user profile, which opens after the login";
  return profile->GetPrefs();
}
