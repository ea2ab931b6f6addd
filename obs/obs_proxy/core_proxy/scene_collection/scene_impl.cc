/*
 * Wraps one libobs scene and keeps a list of item wrappers beside the engine's own item list.
 * Adding goes through the item factories or obs_scene_add and then appends to items_, while
 * removal destroys the wrapper. Engine signals come back through static relays that receive the
 * object as their data pointer, turn the signal's parameters into names and run the stored
 * callback. The reorder relay also brings items_ back into engine order. Lock changes take another
 * path, reported by an explicit call instead of a connected signal.
 */
#include "obs/obs_proxy/core_proxy/scene_collection/scene_impl.h"

#include <algorithm>

#include "base/logging.h"
#include "obs/obs_proxy/core_proxy/core/ensure_failure.h"
#include "obs/obs_proxy/core_proxy/scene_collection/source_type_tables.h"
#include "obs/obs_proxy/public/proxy/core_proxy_errors.h"

namespace obs_proxy {
namespace {

// Null-tolerant: a missing source or a source without a name gives an empty string, so the relays
// can pass the result on unchecked.
std::string SourceName(obs_source_t *source) {
  const char *name = source ? obs_source_get_name(source) : nullptr;
  return name ? name : "";
}

std::string ItemName(calldata_t *params) {
  auto *item = static_cast<obs_sceneitem_t *>(calldata_ptr(params, "item"));
  return item ? SourceName(obs_sceneitem_get_source(item)) : std::string();
}

std::string SceneName(calldata_t *params) {
  auto *scene = static_cast<obs_scene_t *>(calldata_ptr(params, "scene"));
  return scene ? SourceName(obs_scene_get_source(scene)) : std::string();
}

// A source whose type the table does not know becomes Unknown instead of failing, so existing
// items are still wrapped.
SceneItemType KindOf(obs_sceneitem_t *item) {
  return GetTypeOfSource(obs_sceneitem_get_source(item)).value_or(SceneItemType::Unknown);
}

}  // namespace

// The reference from obs_source_create passes to the new object, whose destructor releases it; the
// scene pointer is only a view of that source.
std::unique_ptr<SceneImpl> SceneImpl::CreateNew(const std::string &name) {
  obs_source_t *source = obs_source_create("scene", name.c_str(), nullptr, nullptr);
  obs_scene_t *scene_ = obs_scene_from_source(source);
  if (!scene_) {
    // No SceneImpl exists yet to give the reference back, so it is released here before the throw.
    obs_source_release(source);
    EnsureFailure("scene_ != nullptr", __FILE__, __LINE__).Variable("name", name).Throw<CreatingSceneError>();
  }
  return std::make_unique<SceneImpl>(scene_);
}

// Takes over one reference to the scene's source. Items already in the scene are wrapped in
// enumeration order, so items_ starts out matching the engine.
SceneImpl::SceneImpl(obs_scene_t *scene) : scene_(scene), name_(SourceName(obs_scene_get_source(scene))) {
  obs_scene_enum_items(
      scene_,
      [](obs_scene_t *, obs_sceneitem_t *item, void *param) {
        auto *self = static_cast<SceneImpl *>(param);
        self->items_.push_back(
            std::make_unique<SceneItemImpl>(item, KindOf(item), SourceName(obs_sceneitem_get_source(item))));
        // Returning true keeps the enumeration going; false would stop after this item.
        return true;
      },
      this);
}

// The order matters. Relays go first, because they hold this pointer and destroying the items
// would otherwise report removals to the handlers. The source is released last, since scene_ may
// not outlive it.
SceneImpl::~SceneImpl() {
  Disconnect("item_add", OnItemAdd, item_add_.connected);
  Disconnect("item_remove", OnItemRemove, item_remove_.connected);
  Disconnect("item_select", OnItemSelect, item_select_.connected);
  Disconnect("item_deselect", OnItemDeselect, item_deselect_.connected);
  Disconnect("reorder", OnReorder, reorder_.connected);
  Disconnect("item_visible", OnItemVisible, item_visible_.connected);
  items_.clear();
  obs_source_release(GetSource());
}

// Borrowed pointer: no reference is added, so callers must not release it.
obs_source_t *SceneImpl::GetSource() const {
  return obs_scene_get_source(scene_);
}

// The factory runs before push_back, so a creation failure leaves items_ unchanged and is logged
// and returned as null. Other exception types pass through. The returned pointer belongs to items_
// and stays valid through reordering, which moves only the unique_ptrs, until the item is removed
// or the scene destroyed.
SceneItem *SceneImpl::AddItem(SceneItemType kind, const std::string &name, bool visible) {
  try {
    items_.push_back(SceneItemImpl::CreateNew(scene_, kind, name, visible));
  } catch (const CreatingSceneItemError &error) {
    LOG(WARNING) << error.what();
    return nullptr;
  }
  return items_.back().get();
}

SceneItem *SceneImpl::AddColiveItem(int64_t uid, const std::string &name, bool visible) {
  try {
    items_.push_back(SceneItemImpl::CreateColive(scene_, uid, name, visible));
  } catch (const CreatingSceneItemError &error) {
    LOG(WARNING) << error.what();
    return nullptr;
  }
  return items_.back().get();
}

SceneItem *SceneImpl::AddSceneItem(const std::string &scene_name, bool visible) {
  try {
    items_.push_back(SceneItemImpl::CreateNested(scene_, scene_name, visible));
  } catch (const CreatingSceneItemError &error) {
    LOG(WARNING) << error.what();
    return nullptr;
  }
  return items_.back().get();
}

// Wraps a source the caller already has, always as ColiveSource. A null source and a refused add
// end alike, in a log line and null. The engine signals item_add inside obs_scene_add, so a
// handler runs before the wrapper is in items_.
SceneItem *SceneImpl::AddSourceItem(obs_source_t *source, const std::string &name) {
  obs_sceneitem_t *item = source ? obs_scene_add(scene_, source) : nullptr;
  if (!item) {
    LOG(WARNING) << EnsureFailure("scene_item_ != nullptr", __FILE__, __LINE__).Variable("name", name).text();
    return nullptr;
  }
  items_.push_back(std::make_unique<SceneItemImpl>(item, SceneItemType::ColiveSource, name));
  return items_.back().get();
}

// Removes every item with this name and keeps the others in order; an unknown name changes
// nothing. The wrappers are destroyed when the local list goes out of scope, after the erase.
void SceneImpl::RemoveItem(const std::string &name) {
  // Move them out first: destroying an item reports its removal, and the
  // handler may look at the list.
  std::vector<std::unique_ptr<SceneItemImpl>> removed;
  auto it = std::stable_partition(items_.begin(), items_.end(),
                                  [&name](const auto &item) { return item->name() != name; });
  std::move(it, items_.end(), std::back_inserter(removed));
  items_.erase(it, items_.end());
}

// With duplicate names the first in items_ wins.
SceneItem *SceneImpl::GetItem(const std::string &name) {
  for (auto &item : items_)
    if (item->name() == name)
      return item.get();
  return nullptr;
}

SceneItem *SceneImpl::GetSelectedItem() {
  for (auto &item : items_)
    if (item->IsSelected())
      return item.get();
  return nullptr;
}

std::vector<SceneItem *> SceneImpl::GetItems() {
  std::vector<SceneItem *> items;
  for (auto &item : items_)
    items.push_back(item.get());
  return items;
}

// Disconnecting first keeps a single registration per signal when a handler is replaced. The
// setters store the callback before calling this, so a signal arriving at once finds the new one.
void SceneImpl::Connect(const char *signal, signal_callback_t relay, bool &connected) {
  signal_handler_t *signals = obs_source_get_signal_handler(GetSource());
  if (connected)
    signal_handler_disconnect(signals, signal, relay, this);
  signal_handler_connect(signals, signal, relay, this);
  connected = true;
}

void SceneImpl::Disconnect(const char *signal, signal_callback_t relay, bool &connected) {
  if (!connected)
    return;
  signal_handler_disconnect(obs_source_get_signal_handler(GetSource()), signal, relay, this);
  connected = false;
}

void SceneImpl::SetItemAddHandler(const ItemCallback &handler) {
  item_add_.callback = handler;
  Connect("item_add", OnItemAdd, item_add_.connected);
}

void SceneImpl::SetItemRemoveHandler(const ItemRemoveCallback &handler) {
  item_remove_.callback = handler;
  Connect("item_remove", OnItemRemove, item_remove_.connected);
}

void SceneImpl::SetItemSelectHandler(const ItemCallback &handler) {
  item_select_.callback = handler;
  Connect("item_select", OnItemSelect, item_select_.connected);
}

void SceneImpl::SetItemDeselectHandler(const ItemCallback &handler) {
  item_deselect_.callback = handler;
  Connect("item_deselect", OnItemDeselect, item_deselect_.connected);
}

// Connecting this signal is also what makes items_ follow engine reorders, even if the handler is
// null.
void SceneImpl::SetReorderHandler(const ReorderCallback &handler) {
  reorder_.callback = handler;
  Connect("reorder", OnReorder, reorder_.connected);
}

void SceneImpl::SetItemVisibleHandler(const ItemFlagCallback &handler) {
  item_visible_.callback = handler;
  Connect("item_visible", OnItemVisible, item_visible_.connected);
}

// Only stored, with no connection to undo in the destructor; NotifyItemLockChanged is what runs
// it.
void SceneImpl::SetItemLockHandler(const ItemFlagCallback &handler) {
  item_lock_ = handler;
}

// Reads the lock state from the item at call time, so call it after the change. An unknown name is
// ignored.
void SceneImpl::NotifyItemLockChanged(const std::string &item_name) {
  SceneItem *item = GetItem(item_name);
  if (item && !item_lock_.is_null())
    item_lock_.Run(name_, item_name, item->IsLocked());
}

void SceneImpl::OnItemAdd(void *data, calldata_t *params) {
  auto *self = static_cast<SceneImpl *>(data);
  if (!self->item_add_.callback.is_null())
    self->item_add_.callback.Run(SceneName(params), ItemName(params));
}

// The source is passed without an added reference, so a handler that keeps it must take its own.
void SceneImpl::OnItemRemove(void *data, calldata_t *params) {
  auto *self = static_cast<SceneImpl *>(data);
  auto *item = static_cast<obs_sceneitem_t *>(calldata_ptr(params, "item"));
  if (!self->item_remove_.callback.is_null())
    self->item_remove_.callback.Run(SceneName(params), ItemName(params),
                                    item ? obs_sceneitem_get_source(item) : nullptr);
}

void SceneImpl::OnItemSelect(void *data, calldata_t *params) {
  auto *self = static_cast<SceneImpl *>(data);
  if (!self->item_select_.callback.is_null())
    self->item_select_.callback.Run(SceneName(params), ItemName(params));
}

void SceneImpl::OnItemDeselect(void *data, calldata_t *params) {
  auto *self = static_cast<SceneImpl *>(data);
  if (!self->item_deselect_.callback.is_null())
    self->item_deselect_.callback.Run(SceneName(params), ItemName(params));
}

void SceneImpl::OnReorder(void *data, calldata_t *params) {
  auto *self = static_cast<SceneImpl *>(data);
  // Done before the callback, so a handler calling GetItems sees the new order.
  self->SyncItemOrder();
  if (!self->reorder_.callback.is_null())
    self->reorder_.callback.Run(SceneName(params));
}

void SceneImpl::OnItemVisible(void *data, calldata_t *params) {
  auto *self = static_cast<SceneImpl *>(data);
  if (!self->item_visible_.callback.is_null())
    self->item_visible_.callback.Run(SceneName(params), ItemName(params), calldata_bool(params, "visible"));
}

// Swaps each wrapper into its engine position, matching by engine item pointer because names may
// repeat. With engine order C, A, B and items_ A, B, C, step 0 swaps C forward, giving C, B, A,
// and step 1 swaps A forward, giving C, A, B.
void SceneImpl::SyncItemOrder() {
  std::vector<obs_sceneitem_t *> engine_order;
  obs_scene_enum_items(
      scene_,
      [](obs_scene_t *, obs_sceneitem_t *item, void *param) {
        static_cast<std::vector<obs_sceneitem_t *> *>(param)->push_back(item);
        return true;
      },
      &engine_order);
  DCHECK(engine_order.size() == items_.size());
  // Where DCHECK is compiled out, the double bound and the end check below keep differing lists
  // from being read out of range.
  for (size_t i = 0; i < engine_order.size() && i < items_.size(); ++i) {
    auto it = std::find_if(items_.begin() + static_cast<ptrdiff_t>(i), items_.end(),
                           [&](const auto &item) { return item->engine_item() == engine_order[i]; });
    DCHECK(it != items_.end());
    if (it != items_.end())
      std::iter_swap(items_.begin() + static_cast<ptrdiff_t>(i), it);
  }
}

}  // namespace obs_proxy
