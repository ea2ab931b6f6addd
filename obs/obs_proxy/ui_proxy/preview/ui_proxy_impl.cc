/*
 * Carries scene events to the interface and owns the previews. Handlers bound on the collection
 * and its scenes arrive here, have their UTF-8 names widened where observers take wide strings,
 * and go out to the observer list. One main preview is kept apart from the others: its display
 * waits until a collection is loaded, while theirs are created at once. OnSceneCollectionLoaded
 * binds the scenes, creates that display and only then reports readiness. Handlers hold weak
 * pointers, so a call after the proxy is gone does nothing. Previews are to be destroyed before
 * the proxy is.
 */
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"

#include <algorithm>

#include "base/bind.h"
#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/core_proxy/scene_collection/scene_collection_impl.h"
#include "obs/obs_proxy/public/proxy/obs_proxy.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"

namespace obs_proxy_ui {
namespace {

// A failed conversion is only logged; the caller still gets whatever text was produced.
std::wstring Wide(const std::string &utf8) {
  std::wstring wide;
  if (!base::UTF8ToWide(utf8.data(), utf8.size(), &wide))
    LOG(ERROR) << "Check failed: is_ok. ";
  return wide;
}

bool IsAudioOnly(obs_proxy::SceneItemType type) {
  return type == obs_proxy::SceneItemType::AudioInputCapture || type == obs_proxy::SceneItemType::AudioOutputCapture;
}

}  // namespace

void UIProxyImpl::Install() {
  SetUIProxyFactory([] { return std::make_unique<UIProxyImpl>(); });
}

// The cast is unchecked, so it holds only when the instance came from the factory set by Install.
// A missing instance is logged and comes back as null.
UIProxyImpl *UIProxyImpl::GetInstance() {
  UIProxy *instance = UIProxy::GetInstance();
  LOG_IF(ERROR, !instance) << "Check failed: g_proxy_ui_impl != nullptr. ";
  return static_cast<UIProxyImpl *>(instance);
}

UIProxyImpl::UIProxyImpl() = default;

// Previews still present are logged, then freed with the members.
UIProxyImpl::~UIProxyImpl() {
  LOG_IF(ERROR, main_obs_preview_ != nullptr) << "Check failed: !main_obs_preview_.get(). ";
  LOG_IF(ERROR, !obs_previews_.empty()) << "Check failed: obs_previews_.size() == 0. ";
}

void UIProxyImpl::OnSceneCollectionLoaded() {
  obs_proxy::BindScenesToUIProxy();
  if (main_obs_preview_) {
    main_obs_preview_->CreateDisplay();
    UpdateOverlayScene();
  } else {
    LOG(ERROR) << "Check failed: main_obs_preview_. ";
  }
  // Set before the observers are told, so a main preview created from within
  // OnSceneCollectionReady gets its display immediately.
  is_scene_collection_ready_ = true;
  FOR_EACH_OBSERVER(UIProxyObserver, observers_, OnSceneCollectionReady());
}

void UIProxyImpl::AddObserver(UIProxyObserver *observer) {
  if (observers_.HasObserver(observer)) {
    LOG(ERROR) << "Observers can only be added once!";
    return;
  }
  observers_.AddObserver(observer);
}

void UIProxyImpl::RemoveObserver(UIProxyObserver *observer) {
  observers_.RemoveObserver(observer);
}

OBSPreview *UIProxyImpl::CreateOBSPreview(PreviewControlDelegate *delegate, PreviewType type) {
  auto preview = std::make_unique<OBSPreview>(delegate, type);
  // The raw pointer is taken before ownership moves into the proxy. The caller must not delete it;
  // DestroyOBSPreview ends its life.
  OBSPreview *result = preview.get();
  if (type == PreviewType::PREVIEW_MAIN) {
    // A second main preview is logged but still accepted, and the assignment destroys the first.
    LOG_IF(ERROR, main_obs_preview_ != nullptr) << "Check failed: !main_obs_preview_.get(). ";
    main_obs_preview_ = std::move(preview);
  } else {
    obs_previews_.push_back(std::move(preview));
  }
  // Has to follow the storing above: CreateDisplayWhenDue recognises the main preview by comparing
  // it with main_obs_preview_. Called earlier, it would take a new main preview for a secondary
  // one and create its display without waiting.
  CreateDisplayWhenDue(result);
  return result;
}

// Repeats the decision made at creation, so CreateDisplay can be called more than once for the
// same preview.
void UIProxyImpl::OnPreviewWindowReady(OBSPreview *preview) {
  CreateDisplayWhenDue(preview);
}

void UIProxyImpl::CreateDisplayWhenDue(OBSPreview *preview) {
  if (preview != main_obs_preview_.get()) {
    preview->CreateDisplay();
    return;
  }
  // The main display follows once a collection is attached.
  if (!is_scene_collection_ready_)
    return;
  preview->CreateDisplay();
  UpdateOverlayScene();
}

// The preview is found through the delegate's own pointer and matched by address. One that the
// proxy does not own is left alone.
void UIProxyImpl::DestroyOBSPreview(PreviewControlDelegate *delegate) {
  OBSPreview *preview = delegate->GetOBSPreview();
  if (!preview)
    return;
  if (preview == main_obs_preview_.get()) {
    main_obs_preview_.reset();
    return;
  }
  auto it = std::find_if(obs_previews_.begin(), obs_previews_.end(),
                         [preview](const std::unique_ptr<OBSPreview> &p) { return p.get() == preview; });
  if (it != obs_previews_.end())
    obs_previews_.erase(it);
}

obs_scene_t *UIProxyImpl::GetCurrentSceneHandle() {
  obs_proxy::SceneCollectionImpl *scenes = collection();
  obs_proxy::Scene *current = scenes ? scenes->current_scene() : nullptr;
  if (!current) {
    LOG(ERROR) << "Check failed: false. must be called after CoreProxy init scene collection by LoadSceneCollection";
    return nullptr;
  }
  // The handle is borrowed: obs_scene_from_source adds no reference, so the caller must not
  // release it.
  return obs_scene_from_source(current->GetSource());
}

void UIProxyImpl::NotifyCurrentSceneChanged(int index) {
  // The overlay is switched first, so observers are told once the main preview already has the new
  // scene.
  UpdateOverlayScene();
  FOR_EACH_OBSERVER(UIProxyObserver, observers_, OnCurrentSceneChanged(index));
}

void UIProxyImpl::ExecuteSceneItemCommand(int command, const SceneItemCmdParams &params) {
  if (!scene_item_opt_)
    scene_item_opt_ = std::make_unique<SceneItemOpt>();
  scene_item_opt_->Execute(command, params);
}

void UIProxyImpl::OnVideoSizeChanged(uint32_t, uint32_t) {
  // Every preview of the program output is laid out for the base size.
  if (main_obs_preview_)
    main_obs_preview_->UpdateLayout();
  for (const auto &preview : obs_previews_)
    preview->UpdateLayout();
}

// Compares the output size in |previous| with the one the engine reports now, so it is to be
// called after the video reset. Only the position is recalculated, and an item is written back
// only if RescalePositionToOutput returns true. Nothing moves while there is no main preview.
void UIProxyImpl::AdaptSceneItemsToVideo(const obs_video_info &previous) {
  obs_proxy::SceneCollectionImpl *scenes = collection();
  if (!main_obs_preview_ || !scenes)
    return;
  obs_video_info now;
  if (!obs_get_video_info(&now))
    return;
  const OutputSize before{previous.output_width, previous.output_height};
  const OutputSize after{now.output_width, now.output_height};
  for (obs_proxy::Scene *scene : scenes->GetScenes()) {
    for (obs_proxy::SceneItem *item : scene->GetItems()) {
      if (!item || IsAudioOnly(item->type()))
        continue;
      obs_proxy::SceneItemTransform transform = item->GetTransform();
      if (RescalePositionToOutput(before, after, &transform.x, &transform.y))
        item->SetTransform(transform);
    }
  }
}

void UIProxyImpl::BindScenes(const std::vector<obs_proxy::Scene *> &scenes) {
  obs_proxy::SceneCollectionImpl *owner = collection();
  if (!owner)
    return;
  BindCollectionHandlers();
  // Stays 0 when the current scene is not in the list.
  int current_index = 0;
  for (size_t i = 0; i < scenes.size(); ++i) {
    if (scenes[i] == owner->current_scene())
      current_index = static_cast<int>(i);
    // Existing items are announced before the scene's handlers are bound. The current scene is
    // reported after the loop, when observers have heard of the items of every scene in the list.
    AnnounceScene(scenes[i]);
    BindSceneHandlers(scenes[i]);
  }
  NotifyCurrentSceneChanged(current_index);
}

// Null until the core is started, so callers check the result before using it.
obs_proxy::SceneCollectionImpl *UIProxyImpl::collection() {
  if (!obs_proxy::IsOBSCoreStarted())
    return nullptr;
  return static_cast<obs_proxy::SceneCollectionImpl *>(obs_proxy::GetCoreProxy()->GetSceneCollection());
}

// Uses the collection without a check, because BindScenes has already made sure there is one.
void UIProxyImpl::BindCollectionHandlers() {
  obs_proxy::SceneCollectionImpl *owner = collection();
  auto weak = weak_factory_.GetWeakPtr();
  owner->SetCurrentSceneChangedHandler(base::Bind(&UIProxyImpl::NotifyCurrentSceneChanged, weak));
  owner->SetAudioSourceActivateHandler(base::Bind(&UIProxyImpl::OnAudioSourceActivated, weak));
  owner->SetAudioSourceDeactivateHandler(base::Bind(&UIProxyImpl::OnAudioSourceDeactivated, weak));
  owner->SetSourceShowHandler(base::Bind(&UIProxyImpl::OnSourceShown, weak));
  owner->SetSourceRenameHandler(base::Bind(&UIProxyImpl::OnSourceRenamed, weak));
}

void UIProxyImpl::AnnounceScene(obs_proxy::Scene *scene) {
  const std::wstring scene_name = Wide(scene->name());
  std::vector<std::wstring> top_first;
  for (obs_proxy::SceneItem *item : scene->GetItems()) {
    if (!item)
      continue;
    SceneItemInfo info{Wide(item->name()), item->IsVisible(), false, item->IsLocked()};
    FOR_EACH_OBSERVER(UIProxyObserver, observers_, OnSceneItemAdded(scene_name, info));
    // Inserting at the front reverses the scene's order: items A, B, C are added in that order but
    // listed as C, B, A.
    top_first.insert(top_first.begin(), info.name);
  }
  // An empty scene announces no order here, whereas OnItemsReordered does send an empty list.
  if (!top_first.empty())
    FOR_EACH_OBSERVER(UIProxyObserver, observers_, OnSceneItemsReordered(scene_name, top_first));
}

void UIProxyImpl::BindSceneHandlers(obs_proxy::Scene *scene) {
  auto weak = weak_factory_.GetWeakPtr();
  scene->SetItemAddHandler(base::Bind(&UIProxyImpl::OnItemAdded, weak));
  scene->SetItemRemoveHandler(base::Bind(&UIProxyImpl::OnItemRemoved, weak));
  scene->SetItemSelectHandler(base::Bind(&UIProxyImpl::OnItemSelected, weak));
  scene->SetItemDeselectHandler(base::Bind(&UIProxyImpl::OnItemDeselected, weak));
  scene->SetReorderHandler(base::Bind(&UIProxyImpl::OnItemsReordered, weak));
  scene->SetItemVisibleHandler(base::Bind(&UIProxyImpl::OnItemVisibleChanged, weak));
  scene->SetItemLockHandler(base::Bind(&UIProxyImpl::OnItemLockChanged, weak));
}

void UIProxyImpl::UpdateOverlayScene() {
  if (!main_obs_preview_)
    return;
  obs_proxy::SceneCollectionImpl *scenes = collection();
  obs_proxy::Scene *current = scenes ? scenes->current_scene() : nullptr;
  // Without a current scene the call is still made, with null.
  main_obs_preview_->SetOverlayScene(current ? current->GetSource() : nullptr);
}

// The event names a source but no scene, so the fit command is addressed to the current scene.
void UIProxyImpl::OnSourceShown(const std::string &name) {
  obs_proxy::SceneCollectionImpl *scenes = collection();
  obs_proxy::Scene *current = scenes ? scenes->current_scene() : nullptr;
  if (!current)
    return;
  ExecuteSceneItemCommand(IDC_SCENEITEM_FIT_TO_SCREEN, {Wide(current->name()), Wide(name), {}});
}

void UIProxyImpl::OnSourceRenamed(const std::string &previous, const std::string &now) {
  FOR_EACH_OBSERVER(UIProxyObserver, observers_, OnSourceRenamed(Wide(previous), Wide(now)));
}

void UIProxyImpl::OnAudioSourceActivated(obs_proxy::VolumeController *controller) {
  FOR_EACH_OBSERVER(UIProxyObserver, observers_, OnAudioSourceActivated(controller));
}

void UIProxyImpl::OnAudioSourceDeactivated(const std::string &name) {
  FOR_EACH_OBSERVER(UIProxyObserver, observers_, OnAudioSourceDeactivated(name));
}

void UIProxyImpl::OnItemAdded(const std::string &scene, const std::string &item) {
  // These states are fixed values, not read from the item as AnnounceScene does for visibility and
  // lock.
  const SceneItemInfo info{Wide(item), true, false, false};
  FOR_EACH_OBSERVER(UIProxyObserver, observers_, OnSceneItemAdded(Wide(scene), info));
}

void UIProxyImpl::OnItemRemoved(const std::string &scene, const std::string &item, obs_source_t *source) {
  obs_proxy::SceneCollectionImpl *owner = collection();
  // The flag is tested as a bit, so a source with both picture and sound counts as well. Its
  // volume controller is removed before observers hear of the removal.
  if (owner && source && (obs_source_get_output_flags(source) & OBS_SOURCE_AUDIO))
    owner->RemoveVolumeController(source);
  FOR_EACH_OBSERVER(UIProxyObserver, observers_, OnSceneItemRemoved(Wide(scene), Wide(item)));
}

void UIProxyImpl::OnItemSelected(const std::string &scene, const std::string &item) {
  FOR_EACH_OBSERVER(UIProxyObserver, observers_, OnSceneItemSelected(Wide(scene), Wide(item)));
}

void UIProxyImpl::OnItemDeselected(const std::string &scene, const std::string &item) {
  FOR_EACH_OBSERVER(UIProxyObserver, observers_, OnSceneItemDeselected(Wide(scene), Wide(item)));
}

void UIProxyImpl::OnItemsReordered(const std::string &scene) {
  // The order announced is that of the scene that changed, which need not be
  // the current one.
  obs_proxy::SceneCollectionImpl *owner = collection();
  // The scene is looked up by name; if it is no longer found, nothing is announced.
  obs_proxy::Scene *changed = owner ? owner->GetScene(scene) : nullptr;
  if (!changed)
    return;
  std::vector<std::wstring> top_first;
  for (obs_proxy::SceneItem *item : changed->GetItems()) {
    if (item)
      top_first.insert(top_first.begin(), Wide(obs_source_get_name(item->GetSource())));
  }
  FOR_EACH_OBSERVER(UIProxyObserver, observers_, OnSceneItemsReordered(Wide(scene), top_first));
}

void UIProxyImpl::OnItemVisibleChanged(const std::string &scene, const std::string &item, bool visible) {
  FOR_EACH_OBSERVER(UIProxyObserver, observers_, OnSceneItemVisibleChanged(Wide(scene), Wide(item), visible));
}

void UIProxyImpl::OnItemLockChanged(const std::string &scene, const std::string &item, bool locked) {
  // The arguments are evaluated inside the macro's loop, so the names are converted again for each
  // observer, and not at all when there are none.
  FOR_EACH_OBSERVER(UIProxyObserver, observers_, OnSceneItemLockChanged(Wide(scene), Wide(item), locked));
}

}  // namespace obs_proxy_ui
