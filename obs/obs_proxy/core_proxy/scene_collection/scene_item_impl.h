// One item of a scene with the engine source it shows. Owns the engine
// item: destroying the wrapper removes the item from its scene.
#ifndef OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_SCENE_ITEM_IMPL_H_
#define OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_SCENE_ITEM_IMPL_H_

#include <obs.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "obs/obs_proxy/core_proxy/scene_collection/obs_filter_wrapper_impl.h"
#include "obs/obs_proxy/core_proxy/scene_collection/source_properties_impl.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"

namespace obs_proxy {

class SceneItemImpl : public SceneItem {
 public:
  // A new source of |kind| added to |scene|; throws CreatingSceneItemError.
  static std::unique_ptr<SceneItemImpl> CreateNew(obs_scene_t *scene, SceneItemType kind, const std::string &name,
                                                  bool visible);
  // A new co-streaming source for |uid|, monitored only.
  static std::unique_ptr<SceneItemImpl> CreateColive(obs_scene_t *scene, int64_t uid, const std::string &name,
                                                     bool visible);
  // The scene named |scene_name| nested into |scene|.
  static std::unique_ptr<SceneItemImpl> CreateNested(obs_scene_t *scene, const std::string &scene_name,
                                                     bool visible);
  // An item the engine already has (a loaded one, or a shared source).
  SceneItemImpl(obs_sceneitem_t *item, SceneItemType kind, const std::string &name);
  ~SceneItemImpl() override;

  // SceneItem:
  void SetOrder(int movement) override;
  void SetOrderPosition(int position) override;
  Filter *AddFilter(FilterType type, const std::string &name) override;
  void RemoveFilter(const std::string &name) override;
  Filter *GetFilter(const std::string &name) override;
  std::vector<Filter *> GetFilters() override;
  bool ReorderFilters(const std::vector<Filter *> &order) override;
  bool HasVideo() const override;
  bool IsDeferredUpdateHandlerInstalled() const override;
  void InstallDeferredUpdateHandler(DeferredUpdateHandler handler, void *user_data) override;
  SourcePropertyValues &GetPropertyValues() override { return values_; }
  void Update() override;
  SourceProperties *GetProperties(bool refresh) override;
  bool IsVisible() const override;
  void SetVisible(bool visible) override;
  bool IsSelected() const override;
  void SetSelected(bool selected) override;
  void SetMuted(bool muted) override;
  bool IsMuted() const override;
  void SetLocked(bool locked) override;
  bool IsLocked() const override;
  void FlipVertical() override;
  void FlipHorizontal() override;
  void RotateLeft() override;
  void RotateRight() override;
  SceneItemTransform GetTransform() const override;
  void SetTransform(const SceneItemTransform &transform) override;
  void SetFitToScreen(bool fit) override;
  bool IsFitToScreen() const override;
  void CropToRegion(float x_offset, float y_offset, float width, float height, float position_x,
                    float position_y) override;
  void SetBounds(int x, int y, int width, int height, BoundsKind kind) override;
  void ClearBounds() override;
  bool Rename(const std::string &new_name) override;
  const std::string &name() const override { return name_; }
  SceneItemType type() const override { return kind_; }
  const std::string &GetTypeName() const override;
  obs_source_t *GetSource() const override;

  obs_sceneitem_t *engine_item() const { return scene_item_; }

 private:
  static void OnSourceUpdated(void *data, calldata_t *params);

  // Rotation or scale changes that keep the item's top-left corner in place.
  void KeepTopLeftAround(const std::function<void()> &change);
  void Rotate(float step);
  void Flip(bool horizontal);
  // Whether the source applied a network input last (media items only).
  bool AppliesNetworkInput() const;

  SceneItemType kind_;
  std::string name_;
  obs_sceneitem_t *scene_item_;
  std::unique_ptr<SourcePropertiesImpl> properties_;
  SourcePropertyValues values_;
  FilterList filters_;
  bool network_input_applied_ = false;
  // Read on the engine's thread as it reports updates.
  std::atomic<DeferredUpdateHandler> deferred_handler_{nullptr};
  std::atomic<void *> deferred_user_data_{nullptr};
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_SCENE_ITEM_IMPL_H_
