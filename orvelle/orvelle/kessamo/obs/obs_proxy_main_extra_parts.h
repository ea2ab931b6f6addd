// The engine's share of the program's start-up and shutdown: starts the
// engine after the login, loads the last scene collection once the
// application object exists, and binds and releases the output controller.
#ifndef ORVELLE_ORVELLE_KESSAMO_OBS_OBS_PROXY_MAIN_EXTRA_PARTS_H_
#define ORVELLE_ORVELLE_KESSAMO_OBS_OBS_PROXY_MAIN_EXTRA_PARTS_H_

#include "orvelle/orvelle/orvelle_main_extra_parts.h"

namespace obs_proxy {
class CoreProxy;
}

class PrefService;

class OBSProxyMainExtraParts : public OrvelleMainExtraParts {
 public:
  // The steps of the phases, for the program and for tests that drive the
  // engine through the service without the main parts.
  // Starts the engine; false (after logging why) when it cannot run.
  static bool StartEngine(obs_proxy::CoreProxy* core_proxy);
  // Loads "core.last_scene_collection_name" from the profile folder, or
  // creates and saves the default collection, then applies the stored
  // microphone effects and hands the scenes to the UI proxy.
  static void LoadLastSceneCollection(obs_proxy::CoreProxy* core_proxy, PrefService* user_prefs);

  // OrvelleMainExtraParts:
  void PreApplicationStart() override;
  void PostApplicationStart() override;
  void PostMainMessageLoopRun() override;
};

#endif  // ORVELLE_ORVELLE_KESSAMO_OBS_OBS_PROXY_MAIN_EXTRA_PARTS_H_
