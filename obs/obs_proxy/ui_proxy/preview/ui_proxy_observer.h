// What views hear about the loaded scene collection. Every call arrives on
// the UI thread; names are the engine's UTF-8 names as wide strings.
#ifndef OBS_OBS_PROXY_UI_PROXY_PREVIEW_UI_PROXY_OBSERVER_H_
#define OBS_OBS_PROXY_UI_PROXY_PREVIEW_UI_PROXY_OBSERVER_H_

#include <string>
#include <vector>

namespace obs_proxy {
class VolumeController;
}

namespace obs_proxy_ui {

struct SceneItemInfo {
  std::wstring name;
  bool visible = true;
  bool selected = false;
  bool locked = false;
};

class UIProxyObserver {
 public:
  virtual ~UIProxyObserver() = default;
  virtual void OnSceneCollectionReady() {}
  virtual void OnCurrentSceneChanged(int index) {}
  virtual void OnSourceRenamed(const std::wstring &previous, const std::wstring &now) {}
  virtual void OnAudioSourceActivated(obs_proxy::VolumeController *controller) {}
  virtual void OnAudioSourceDeactivated(const std::string &name) {}
  virtual void OnSceneItemAdded(const std::wstring &scene, const SceneItemInfo &item) {}
  virtual void OnSceneItemRemoved(const std::wstring &scene, const std::wstring &item) {}
  virtual void OnSceneItemSelected(const std::wstring &scene, const std::wstring &item) {}
  virtual void OnSceneItemDeselected(const std::wstring &scene, const std::wstring &item) {}
  // |items| runs from the top-most item down.
  virtual void OnSceneItemsReordered(const std::wstring &scene, const std::vector<std::wstring> &items) {}
  virtual void OnSceneItemVisibleChanged(const std::wstring &scene, const std::wstring &item, bool visible) {}
  virtual void OnSceneItemLockChanged(const std::wstring &scene, const std::wstring &item, bool locked) {}
};

}  // namespace obs_proxy_ui

#endif  // OBS_OBS_PROXY_UI_PROXY_PREVIEW_UI_PROXY_OBSERVER_H_
