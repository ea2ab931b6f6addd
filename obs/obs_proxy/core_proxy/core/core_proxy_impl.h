// The engine control of the layer: starts libobs, resets audio and video
// from the preferences, loads the modules, owns the scene collection and
// the output services. One instance at a time; UI thread only.
#ifndef OBS_OBS_PROXY_CORE_PROXY_CORE_CORE_PROXY_IMPL_H_
#define OBS_OBS_PROXY_CORE_PROXY_CORE_CORE_PROXY_IMPL_H_

#include <memory>
#include <string>

#include "obs/obs_proxy/public/proxy/obs_proxy.h"

namespace obs_proxy {

class SceneCollectionImpl;

class CoreProxyImpl : public CoreProxy {
 public:
  CoreProxyImpl();
  ~CoreProxyImpl() override;

  // CoreProxy:
  void StartOBS() override;
  void PreShutdown() override;
  bool ResetAudio() override;
  bool ResetVideo() override;
  bool LoadSceneCollection(const std::string &path) override;
  void SetCameraFrameHidden(int32_t hidden) override;
  void CreateDefaultSceneCollection() override;
  OutputService *GetOBSOutputService() override;
  ColiveOutputService *GetColiveOutputService() override;
  SceneCollection *GetSceneCollection() override;
  bool IsEncoderAvailable(const char *encoder_id) override;

  SceneCollectionImpl *scene_collection_impl() const { return scene_collection_.get(); }

 private:
  // The steps of StartOBS and of the public resets; each throws its error.
  void DoResetAudio();
  void DoResetVideo();
  void ResetOutputs();

  std::unique_ptr<SceneCollectionImpl> scene_collection_;
  std::shared_ptr<OutputService> obs_output_service_;
  std::shared_ptr<ColiveOutputService> colive_output_service_;
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_CORE_CORE_PROXY_IMPL_H_
