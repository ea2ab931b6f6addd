// The UI face of the engine layer: owns the previews, tells observers about
// the attached scene collection and keeps item positions inside the output
// across video resets. UI thread only.
#ifndef OBS_OBS_PROXY_UI_PROXY_PREVIEW_UI_PROXY_IMPL_H_
#define OBS_OBS_PROXY_UI_PROXY_PREVIEW_UI_PROXY_IMPL_H_

#include <obs.h>

#include <memory>
#include <string>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "base/observer_list.h"
#include "obs/obs_proxy/public/proxy/ui_proxy.h"
#include "obs/obs_proxy/ui_proxy/preview/obs_preview.h"
#include "obs/obs_proxy/ui_proxy/preview/scene_item_opt.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_observer.h"

namespace obs_proxy {
class SceneCollectionImpl;
class VolumeController;
}  // namespace obs_proxy

namespace obs_proxy_ui {

class UIProxyImpl : public UIProxy {
 public:
  // Installs the factory that makes InitializeProxy create this proxy.
  static void Install();
  static UIProxyImpl *GetInstance();

  UIProxyImpl();
  ~UIProxyImpl() override;

  bool IsSceneCollectionReady() const { return is_scene_collection_ready_; }
  // Attaches the collection the core proxy has just loaded: announces it,
  // then creates the main preview's display.
  void OnSceneCollectionLoaded();

  // Adding an observer twice keeps one entry; removing an unknown one is
  // ignored.
  void AddObserver(UIProxyObserver *observer);
  void RemoveObserver(UIProxyObserver *observer);

  // The proxy owns the preview; hosts destroy theirs before the proxy.
  OBSPreview *CreateOBSPreview(PreviewControlDelegate *delegate, PreviewType type);
  void DestroyOBSPreview(PreviewControlDelegate *delegate);
  OBSPreview *main_preview() const { return main_obs_preview_.get(); }
  // The window of |preview|'s host is ready for the display
  // (PreviewControlDelegate::IsReadyForDisplay): the display is made now,
  // or for the main preview once a collection is attached.
  void OnPreviewWindowReady(OBSPreview *preview);

  // The engine scene of the collection's current scene, or null before a
  // collection is loaded.
  obs_scene_t *GetCurrentSceneHandle();
  void NotifyCurrentSceneChanged(int index);

  // UIProxy:
  void ExecuteSceneItemCommand(int command, const SceneItemCmdParams &params) override;
  void OnVideoSizeChanged(uint32_t base_width, uint32_t base_height) override;
  void AdaptSceneItemsToVideo(const obs_video_info &previous) override;
  void BindScenes(const std::vector<obs_proxy::Scene *> &scenes) override;

 private:
  obs_proxy::SceneCollectionImpl *collection();
  void BindCollectionHandlers();
  void AnnounceScene(obs_proxy::Scene *scene);
  void BindSceneHandlers(obs_proxy::Scene *scene);
  void CreateDisplayWhenDue(OBSPreview *preview);
  // Keeps the main preview's selection overlay on the current scene.
  void UpdateOverlayScene();

  // Fits a source the engine shows for the first time, when it was queued.
  void OnSourceShown(const std::string &name);
  void OnSourceRenamed(const std::string &previous, const std::string &now);
  void OnAudioSourceActivated(obs_proxy::VolumeController *controller);
  void OnAudioSourceDeactivated(const std::string &name);
  void OnItemAdded(const std::string &scene, const std::string &item);
  void OnItemRemoved(const std::string &scene, const std::string &item, obs_source_t *source);
  void OnItemSelected(const std::string &scene, const std::string &item);
  void OnItemDeselected(const std::string &scene, const std::string &item);
  void OnItemsReordered(const std::string &scene);
  void OnItemVisibleChanged(const std::string &scene, const std::string &item, bool visible);
  void OnItemLockChanged(const std::string &scene, const std::string &item, bool locked);

  bool is_scene_collection_ready_ = false;
  std::unique_ptr<OBSPreview> main_obs_preview_;
  std::vector<std::unique_ptr<OBSPreview>> obs_previews_;
  std::unique_ptr<SceneItemOpt> scene_item_opt_;
  base::ObserverList<UIProxyObserver> observers_;
  base::WeakPtrFactory<UIProxyImpl> weak_factory_{this};
};

}  // namespace obs_proxy_ui

#endif  // OBS_OBS_PROXY_UI_PROXY_PREVIEW_UI_PROXY_IMPL_H_
