// One scene of the collection and its items, bottom first. Owns one
// reference of the engine scene; destroying the wrapper removes its items.
#ifndef OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_SCENE_IMPL_H_
#define OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_SCENE_IMPL_H_

#include <obs.h>

#include <memory>
#include <string>
#include <vector>

#include "obs/obs_proxy/core_proxy/scene_collection/scene_item_impl.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"

namespace obs_proxy {

class SceneImpl : public Scene {
 public:
  // A new engine scene; throws CreatingSceneError.
  static std::unique_ptr<SceneImpl> CreateNew(const std::string &name);
  // Wraps a loaded engine scene and its items; takes over one reference.
  explicit SceneImpl(obs_scene_t *scene);
  ~SceneImpl() override;

  // Scene:
  SceneItem *AddItem(SceneItemType kind, const std::string &name, bool visible) override;
  SceneItem *AddColiveItem(int64_t uid, const std::string &name, bool visible) override;
  SceneItem *AddSceneItem(const std::string &scene_name, bool visible) override;
  SceneItem *AddSourceItem(obs_source_t *source, const std::string &name) override;
  void RemoveItem(const std::string &name) override;
  SceneItem *GetItem(const std::string &name) override;
  SceneItem *GetSelectedItem() override;
  std::vector<SceneItem *> GetItems() override;
  const std::string &name() const override { return name_; }
  void SetItemAddHandler(const ItemCallback &handler) override;
  void SetItemRemoveHandler(const ItemRemoveCallback &handler) override;
  void SetItemSelectHandler(const ItemCallback &handler) override;
  void SetItemDeselectHandler(const ItemCallback &handler) override;
  void SetReorderHandler(const ReorderCallback &handler) override;
  void SetItemVisibleHandler(const ItemFlagCallback &handler) override;
  void SetItemLockHandler(const ItemFlagCallback &handler) override;
  void NotifyItemLockChanged(const std::string &item_name) override;
  obs_source_t *GetSource() const override;

  obs_scene_t *engine_scene() const { return scene_; }

  // Brings items_ into the engine's order.
  void SyncItemOrder();

 private:
  // One engine signal of the scene source and the callback it feeds.
  template <typename Callback>
  struct Handler {
    Callback callback;
    bool connected = false;
  };

  void Connect(const char *signal, signal_callback_t relay, bool &connected);
  void Disconnect(const char *signal, signal_callback_t relay, bool &connected);

  static void OnItemAdd(void *data, calldata_t *params);
  static void OnItemRemove(void *data, calldata_t *params);
  static void OnItemSelect(void *data, calldata_t *params);
  static void OnItemDeselect(void *data, calldata_t *params);
  static void OnReorder(void *data, calldata_t *params);
  static void OnItemVisible(void *data, calldata_t *params);

  obs_scene_t *scene_;
  std::string name_;
  Handler<ItemCallback> item_add_;
  Handler<ItemRemoveCallback> item_remove_;
  Handler<ItemCallback> item_select_;
  Handler<ItemCallback> item_deselect_;
  Handler<ReorderCallback> reorder_;
  Handler<ItemFlagCallback> item_visible_;
  ItemFlagCallback item_lock_;
  std::vector<std::unique_ptr<SceneItemImpl>> items_;
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_SCENE_IMPL_H_
