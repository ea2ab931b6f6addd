// Carries out the scene-item commands of the live-streaming mode on the
// loaded collection, and fits newly added items into the canvas once their
// source knows its size. Owned by the UI proxy; UI thread only.
#ifndef OBS_OBS_PROXY_UI_PROXY_PREVIEW_SCENE_ITEM_OPT_H_
#define OBS_OBS_PROXY_UI_PROXY_PREVIEW_SCENE_ITEM_OPT_H_

#include <string>
#include <vector>

#include "obs/obs_proxy/public/proxy/scene_item_command.h"

namespace obs_proxy {
class Scene;
class SceneCollection;
class SceneItem;
}  // namespace obs_proxy

namespace obs_proxy_ui {

class SceneItemOpt {
 public:
  SceneItemOpt();

  void Execute(int command, const SceneItemCmdParams &params);
  // Fits the item of the current command's scene into the canvas when it is
  // larger, once its source has a size (it waits a few seconds at most).
  void ScaleSceneItemToFitDisplay(const std::string &item_name);

  const std::vector<std::string> &pending_fit_items() const { return pending_fit_items_; }

 private:
  void RunCommand(int command, const SceneItemCmdParams &params);
  // 10031: the item at the origin, at its own pixel size on the main preview.
  void ShowAtSourceSize();
  // 10032: the item fitted inside the canvas with its aspect ratio, centred.
  void FitInsideCanvas();
  void SelectOnly();
  void Reorder(const std::vector<std::wstring> &bottom_up);
  void QueueFit(const std::string &item_name);
  void FitIfQueued(const std::string &item_name);

  obs_proxy::SceneCollection *scene_collection_ = nullptr;
  obs_proxy::Scene *scene_ = nullptr;
  obs_proxy::SceneItem *scene_item_ = nullptr;
  std::vector<std::string> pending_fit_items_;
};

}  // namespace obs_proxy_ui

#endif  // OBS_OBS_PROXY_UI_PROXY_PREVIEW_SCENE_ITEM_OPT_H_
