// The part of the UI proxy the core needs to know. The UI proxy itself
// (preview, scene item editing, observers) is built on this by its own
// library, which installs its factory before InitializeProxy.
#ifndef OBS_OBS_PROXY_PUBLIC_PROXY_UI_PROXY_H_
#define OBS_OBS_PROXY_PUBLIC_PROXY_UI_PROXY_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "obs/obs_proxy/public/proxy/scene_item_command.h"

struct obs_video_info;

namespace obs_proxy {
class Scene;
}

namespace obs_proxy_ui {

class UIProxy {
 public:
  // The one UI proxy, or null before it exists and after it is gone.
  static UIProxy *GetInstance();

  virtual ~UIProxy();

  // Runs one scene-item command on the loaded collection.
  virtual void ExecuteSceneItemCommand(int command, const SceneItemCmdParams &params) = 0;

  virtual void OnVideoSizeChanged(uint32_t base_width, uint32_t base_height) = 0;
  // Fits the items to a video reset away from |previous|.
  virtual void AdaptSceneItemsToVideo(const obs_video_info &previous) = 0;
  // The scene list of the collection just attached (BindScenesToUIProxy).
  virtual void BindScenes(const std::vector<obs_proxy::Scene *> &scenes) = 0;

 protected:
  UIProxy();
};

using UIProxyFactory = std::function<std::unique_ptr<UIProxy>()>;
// Without a factory InitializeProxy hands the delegate no UI proxy.
void SetUIProxyFactory(UIProxyFactory factory);
std::unique_ptr<UIProxy> CreateUIProxy();

}  // namespace obs_proxy_ui

#endif  // OBS_OBS_PROXY_PUBLIC_PROXY_UI_PROXY_H_
