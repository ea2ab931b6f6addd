// Front door of the engine layer: the program installs itself as the
// ProxyDelegate through InitializeProxy and receives the core proxy (and
// the UI proxy), then starts the engine with CoreProxy::StartOBS.
// UI thread only.
#ifndef OBS_OBS_PROXY_PUBLIC_PROXY_OBS_PROXY_H_
#define OBS_OBS_PROXY_PUBLIC_PROXY_OBS_PROXY_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class OrvelleProcess;

namespace obs_proxy_ui {
class UIProxy;
}

namespace obs_proxy {

class ColiveOutputService;
class EnginePreferences;
class OutputService;
class SceneCollection;

class CoreProxy {
 public:
  virtual ~CoreProxy() = default;

  // Starts libobs, resets audio and video from the preferences, loads the
  // modules and creates the output services. Throws a CoreInitError kind.
  virtual void StartOBS() = 0;
  // Releases the scenes before shutdown; libobs itself keeps running.
  virtual void PreShutdown() = 0;
  // False (and a log line) when the engine refuses the settings.
  virtual bool ResetAudio() = 0;
  // False when the engine refuses; VideoHardwareNotSupported propagates.
  virtual bool ResetVideo() = 0;
  // Replaces the collection with the file's; false when it cannot be read,
  // and then no collection is held.
  virtual bool LoadSceneCollection(const std::string &path) = 0;
  virtual void SetCameraFrameHidden(int32_t hidden) = 0;
  // Replaces the collection with a new "untitled.json" in the profile folder.
  virtual void CreateDefaultSceneCollection() = 0;
  virtual OutputService *GetOBSOutputService() = 0;
  virtual ColiveOutputService *GetColiveOutputService() = 0;
  virtual SceneCollection *GetSceneCollection() = 0;
  virtual bool IsEncoderAvailable(const char *encoder_id) = 0;
};

// Implemented by the program. The layer calls only the preferences and
// profile accessors and the two setters.
class ProxyDelegate {
 public:
  virtual ~ProxyDelegate() = default;
  virtual OrvelleProcess *GetProcess() = 0;
  // The user profile's "core.*" preferences.
  virtual EnginePreferences *GetEnginePreferences() = 0;
  // The user profile's folder; it holds the scene collection files.
  virtual std::string GetProfileDirectory() = 0;
  virtual void SetCoreProxy(std::unique_ptr<CoreProxy> core_proxy) = 0;
  virtual void SetUIProxy(std::unique_ptr<obs_proxy_ui::UIProxy> ui_proxy) = 0;
};

// Stores |delegate| and hands it the proxies. Nothing starts here.
void InitializeProxy(ProxyDelegate *delegate);

// The one core proxy (debug check when there is none).
CoreProxy *GetCoreProxy();

// Output services live in their own library, which installs how to make
// them before StartOBS. A factory throws std::runtime_error when the engine
// cannot build the service; StartOBS reports that as ResetOutputsError. The
// services are made complete (signals connected) by their factory.
using OutputServiceFactory = std::function<std::shared_ptr<OutputService>()>;
using ColiveOutputServiceFactory = std::function<std::shared_ptr<ColiveOutputService>()>;
void SetOutputServiceFactories(OutputServiceFactory streaming, ColiveOutputServiceFactory colive);

// Set once StartOBS has finished; never reset.
bool IsOBSCoreStarted();

// The UI proxy calls this when it attaches a collection: hands it the
// current collection's scenes.
void BindScenesToUIProxy();

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_PUBLIC_PROXY_OBS_PROXY_H_
