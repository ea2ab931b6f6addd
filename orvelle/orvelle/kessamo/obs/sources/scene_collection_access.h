// Where the program's source and audio helpers find the engine: through
// the engine access that the program's owner of the engine (the OBS proxy
// service) installs, so that they never reach around it. Tests install
// their own over the engine they started. UI thread only.
#pragma once

namespace obs_proxy {
class CoreProxy;
class SceneCollection;
}  // namespace obs_proxy

class EngineAccess {
 public:
  // The core proxy, or null while there is none.
  virtual obs_proxy::CoreProxy* CurrentCoreProxy() = 0;

 protected:
  virtual ~EngineAccess() = default;
};

// Installs |access| (not owned; null removes it).
void SetEngineAccess(EngineAccess* access);

// The core proxy's scene collection, or null while there is none.
obs_proxy::SceneCollection* GetCurrentSceneCollection();
