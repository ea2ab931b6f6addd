// The program's owner of the engine layer: it binds itself to the layer as
// its delegate, owns the core and UI proxies the layer hands over, and is
// how the rest of the program reaches the engine. It also registers the
// engine's preferences on the user profile. UI thread only.
#ifndef ORVELLE_ORVELLE_KESSAMO_OBS_OBS_PROXY_SERVICE_H_
#define ORVELLE_ORVELLE_KESSAMO_OBS_OBS_PROXY_SERVICE_H_

#include <memory>
#include <string>

#include "obs/obs_proxy/public/proxy/obs_proxy.h"
#include "obs/obs_proxy/public/proxy/ui_proxy.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_collection_access.h"

class OrvelleMainParts;
class OrvelleOBSView;
class PrefRegistrySimple;
class ProfileEnginePreferences;
class PrefService;

class OBSProxyService : public obs_proxy::ProxyDelegate, public EngineAccess {
 public:
  OBSProxyService(const OBSProxyService&) = delete;
  OBSProxyService& operator=(const OBSProxyService&) = delete;
  ~OBSProxyService() override;

  // Creates the one service, binds it to the layer and adds its start-up
  // part to |parts|.
  static bool InitInstance(OrvelleMainParts* parts);
  static OBSProxyService* GetInstance();
  static void DestroyInstance();
  // Binds a service over |user_prefs| and |profile_directory| instead of
  // the user profile's, without start-up parts.
  static void InitInstanceForTesting(PrefService* user_prefs, const std::string& profile_directory);

  // The "core.*" keys and the drag mode, with their defaults.
  static void RegisterEnginePrefs(PrefRegistrySimple* registry);

  obs_proxy::CoreProxy* GetCoreProxy();
  obs_proxy_ui::UIProxy* GetUIProxy() { return obs_proxy_ui_.get(); }

  OrvelleOBSView* GetMainView() { return main_view_; }
  // Set by the application object once the main window exists.
  void set_main_view(OrvelleOBSView* view) { main_view_ = view; }

  // obs_proxy::ProxyDelegate:
  OrvelleProcess* GetProcess() override;
  obs_proxy::EnginePreferences* GetEnginePreferences() override;
  std::string GetProfileDirectory() override;
  void SetCoreProxy(std::unique_ptr<obs_proxy::CoreProxy> core_proxy) override;
  void SetUIProxy(std::unique_ptr<obs_proxy_ui::UIProxy> ui_proxy) override;

  // EngineAccess:
  obs_proxy::CoreProxy* CurrentCoreProxy() override { return obs_proxy_.get(); }

 private:
  // Null |user_prefs|: the user profile's, looked up when first needed.
  OBSProxyService(PrefService* user_prefs, std::string profile_directory);

  static void Bind(OBSProxyService* service);
  PrefService* UserPrefs();

  std::unique_ptr<obs_proxy::CoreProxy> obs_proxy_;
  std::unique_ptr<obs_proxy_ui::UIProxy> obs_proxy_ui_;
  OrvelleOBSView* main_view_ = nullptr;

  // Fixed for tests; the user profile's otherwise.
  PrefService* user_prefs_ = nullptr;
  std::string profile_directory_;
  std::unique_ptr<ProfileEnginePreferences> engine_preferences_;
};

#endif  // ORVELLE_ORVELLE_KESSAMO_OBS_OBS_PROXY_SERVICE_H_
