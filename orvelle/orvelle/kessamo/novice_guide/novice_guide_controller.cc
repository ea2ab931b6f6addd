/*
 * Puts a trial source into the current scene for the chosen guide type and passes the page's edits
 * on to it. SetGuideType removes the old source and adds the new one, and AddGuideSource wraps the
 * new item in the helper or presenter of its kind. The getters and setters for game, screen,
 * window and camera go through HasGuideSource first, so a call for another type changes nothing.
 * The scene and item names saved at creation are how removal and confirmation find the source
 * later. Presenter reports leave through callbacks_, whose camera and receiver entries
 * ConfirmGuideSource clears.
 */
#include "orvelle/orvelle/kessamo/novice_guide/novice_guide_controller.h"

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/public/proxy/scene_item_command.h"
#include "obs/obs_proxy/public/proxy/ui_proxy.h"
#include "orvelle/orvelle/kessamo/obs/sources/capture_scene_item_helpers.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_collection_access.h"
#include "orvelle/orvelle/kessamo/obs/sources/source_creator.h"

namespace {

// Relies on the enum running without gaps from None to Camera. A type added after Camera has to
// become the new upper bound here.
bool KnownType(GuideType type) {
  return type >= None && type <= Camera;
}

// None would also come out as Camera, so the caller has to rule it out first, as SetGuideType
// does.
SourceItemId SourceKindOf(GuideType type) {
  switch (type) {
    case Game:
      return SourceItemId::Game;
    case Screen:
      return SourceItemId::Monitor;
    case Window:
      return SourceItemId::Window;
    case Mobile:
      return SourceItemId::Receiver;
    default:
      return SourceItemId::Camera;
  }
}

std::wstring Wide(const std::string& utf8) {
  return base::UTF8ToWide(utf8);
}

// Finds the item by its names alone, so it still works after the helpers have been dropped.
// Without a UI proxy the command is skipped silently.
void RunSceneItemCommand(int command, const std::string& scene, const std::string& item) {
  obs_proxy_ui::UIProxy* ui_proxy = obs_proxy_ui::UIProxy::GetInstance();
  if (!ui_proxy)
    return;
  obs_proxy_ui::SceneItemCmdParams params;
  params.scene_name = Wide(scene);
  params.item_name = Wide(item);
  ui_proxy->ExecuteSceneItemCommand(command, params);
}

// Compares the type before the helper, so a call from the wrong page is logged as a type mismatch
// and not as a lost helper. The two texts are the conditions as they should appear in the log.
template <typename Helper>
bool Holds(GuideType cur,
           GuideType wanted,
           const std::unique_ptr<Helper>& helper,
           const char* type_check,
           const char* helper_check) {
  if (cur != wanted) {
    LOG(ERROR) << "Check failed: " << type_check << ". ";
    return false;
  }
  if (!helper) {
    LOG(ERROR) << "Check failed: " << helper_check << ". ";
    return false;
  }
  return true;
}

}  // namespace

// static
NoviceGuideController* NoviceGuideController::GetInstance() {
  // Allocated once and not deleted here, so no destructor runs at process exit while presenters
  // may still point to it as their view.
  static NoviceGuideController* instance = new NoviceGuideController;
  return instance;
}

NoviceGuideController::NoviceGuideController() = default;
NoviceGuideController::~NoviceGuideController() = default;

// Asking for the type already held returns early, which keeps the source and the choices made on
// it. Going from Game to Camera sets previous_type_ to Game and cur_type_ to Camera, then removes
// the game source and adds a camera.
void NoviceGuideController::SetGuideType(GuideType type) {
  if (type == cur_type_)
    return;
  // Saved before cur_type_ is overwritten, because RemoveGuideSource needs to know which kind it
  // is taking out.
  previous_type_ = cur_type_;
  cur_type_ = type;
  if (!KnownType(type)) {
    LOG(ERROR) << "Check failed: false. ";
    return;
  }
  RemoveGuideSource();
  if (type != None)
    AddGuideSource(type);
}

void NoviceGuideController::AddGuideSource(GuideType type) {
  obs_proxy::SceneCollection* collection = GetCurrentSceneCollection();
  SourceCreateParams params;
  params.item_id = SourceKindOf(type);
  // A missing collection or current scene ends up as a null item, the same path as a failed
  // creation.
  obs_proxy::SceneItem* item =
      collection && collection->current_scene() ? SourceCreator::CreateSceneItem(collection, params) : nullptr;
  if (!item) {
    // No type is held without its source, so that showing the page again
    // tries once more.
    LOG(WARNING) << "Novice guide could not add its trial source of type " << type;
    cur_type_ = None;
    return;
  }
  item->SetVisible(true);
  switch (type) {
    case Game:
      game_scene_item_helper_ = std::make_unique<GameSceneItemHelper>(item);
      game_scene_item_helper_->SetAntiCheatHook(true);
      game_scene_item_helper_->SetSliCompatibility(true);
      game_scene_item_helper_->Update();
      break;
    case Screen:
      monitor_scene_item_helper_ = std::make_unique<MonitorSceneItemHelper>(item);
      break;
    case Window:
      window_scene_item_helper_ = std::make_unique<WindowSceneItemHelper>(item);
      window_scene_item_helper_->SetCursor(true);
      window_scene_item_helper_->Update();
      break;
    case Mobile:
      mobile_presenter_ = std::make_shared<SourceReceiverPropertyPresenterImpl>(item, this);
      break;
    // Camera is handled by default here just as in SourceKindOf; a new type needs its own case in
    // both, or it becomes a camera.
    default:
      camera_prop_presenter_ = std::make_unique<SourceCameraPropertyPresenterImpl>(item, this);
      break;
  }
  source_present_ = true;
  // Kept by name because the current scene may be another one by the time the source is removed.
  scene_name_ = collection->current_scene()->name();
  item_name_ = item->name();
  VLOG(1) << "Novice guide trial source added: type " << type << ", " << item_name_;
}

void NoviceGuideController::RemoveGuideSource() {
  if (!source_present_)
    return;
  obs_proxy::SceneCollection* collection = GetCurrentSceneCollection();
  obs_proxy::Scene* scene = collection ? collection->GetScene(scene_name_) : nullptr;
  if (!scene) {
    LOG(ERROR) << "Check failed: false. ";
    return;
  }
  // cur_type_ already holds the new type here, so the old one is tested through previous_type_.
  // For the same reason GetMobilePresenter returns null to a callback that asks during this run.
  if (previous_type_ == Mobile)
    RunMobileRemoved();
  // The helpers were built over the item, so they go before the item leaves the scene.
  DropHelpers();
  scene->RemoveItem(item_name_);
  source_present_ = false;
  VLOG(1) << "Novice guide trial source removed: type " << previous_type_ << ", " << item_name_;
}

// Clears all five whatever the type, so callers needn't know which one is set. For the phone
// presenter this gives up only the controller's share; another holder keeps it alive.
void NoviceGuideController::DropHelpers() {
  game_scene_item_helper_.reset();
  monitor_scene_item_helper_.reset();
  window_scene_item_helper_.reset();
  mobile_presenter_.reset();
  camera_prop_presenter_.reset();
}

// Runs the callback at most once for each time it is set. It is copied and cleared before the run,
// so a new callback set from inside it is not wiped afterwards.
void NoviceGuideController::RunMobileRemoved() {
  if (callbacks_.mobile_removed.is_null())
    return;
  base::Closure removed = callbacks_.mobile_removed;
  callbacks_.mobile_removed.Reset();
  removed.Run();
}

// Tests the type as well as the pointer, so a caller gets null as soon as another type is chosen,
// even before the old presenter is dropped.
std::shared_ptr<SourceReceiverPropertyPresenterImpl> NoviceGuideController::GetMobilePresenter() const {
  return cur_type_ == Mobile ? mobile_presenter_ : nullptr;
}

void NoviceGuideController::OnReceiverReady() {
  if (!callbacks_.receiver_signal.is_null())
    callbacks_.receiver_signal.Run();
}

void NoviceGuideController::OnReceiverStateChanged(bool connected) {
  if (!callbacks_.receiver_state.is_null())
    callbacks_.receiver_state.Run(connected);
}

// The phone notice goes out while cur_type_ is still Mobile and the presenter still exists. The
// scene commands need the type, the flag and the names, so the state is cleared after them.
void NoviceGuideController::ConfirmGuideSource() {
  if (cur_type_ == Mobile)
    RunMobileRemoved();
  DropHelpers();
  if (cur_type_ != None && source_present_) {
    RunSceneItemCommand(obs_proxy_ui::IDC_SCENEITEM_QUEUE_FIT_TO_SCREEN, scene_name_, item_name_);
    RunSceneItemCommand(obs_proxy_ui::IDC_SCENEITEM_SELECT_ONLY, scene_name_, item_name_);
  }
  cur_type_ = None;
  // Without this flag the next SetGuideType finds nothing to remove, which is what leaves the
  // confirmed source in the scene. The saved names stay filled, so has_source() tells whether they
  // still apply.
  source_present_ = false;
  // mobile_removed is not in this list because RunMobileRemoved clears it when it runs.
  callbacks_.camera_changed.Reset();
  callbacks_.receiver_signal.Reset();
  callbacks_.receiver_state.Reset();
}

// A mismatch is logged as an error, so this is a check of what should hold rather than a quiet
// query. None asks for no source and is true whatever is held. Mobile has no case and gives false;
// its presenter comes from GetMobilePresenter.
bool NoviceGuideController::HasGuideSource(GuideType type) const {
  switch (type) {
    case None:
      return true;
    case Game:
      return Holds(cur_type_, Game, game_scene_item_helper_, "cur_type_ == Game", "game_scene_item_helper_ != nullptr");
    case Screen:
      return Holds(cur_type_, Screen, monitor_scene_item_helper_, "cur_type_ == Screen",
                   "monitor_scene_item_helper_ != nullptr");
    case Window:
      return Holds(cur_type_, Window, window_scene_item_helper_, "cur_type_ == Window",
                   "window_scene_item_helper_ != nullptr");
    case Camera:
      return Holds(cur_type_, Camera, camera_prop_presenter_, "cur_type_ == Camera",
                   "camera_prop_presenter_ != nullptr");
    default:
      LOG(ERROR) << "Check failed: false. ";
      return false;
  }
}

NoviceGuideController::NamedStrings NoviceGuideController::GetGameWindows() const {
  NamedStrings windows;
  if (!HasGuideSource(Game))
    return windows;
  for (const StringListItem& entry : game_scene_item_helper_->GetWindows()) {
    // Disabled entries are left out here, whereas GetWindows passes on its whole list.
    if (entry.enabled)
      windows.emplace_back(entry.name, entry.value);
  }
  return windows;
}

std::string NoviceGuideController::GetGameWindow() const {
  return HasGuideSource(Game) ? game_scene_item_helper_->GetWindow() : std::string();
}

// Fitting to the screen is always switched on for a game, while SetWindow leaves that to its
// caller. Update comes after the three settings so that it covers them together.
void NoviceGuideController::SetGameWindow(const std::string& spec, bool adapted) {
  if (!HasGuideSource(Game))
    return;
  game_scene_item_helper_->SetGameWindow(spec);
  game_scene_item_helper_->SetAdaptedGame(adapted);
  game_scene_item_helper_->SetFitToScreen(true);
  game_scene_item_helper_->Update();
}

NoviceGuideController::NamedIndexes NoviceGuideController::GetMonitors() const {
  NamedIndexes monitors;
  if (!HasGuideSource(Screen))
    return monitors;
  for (const IntListItem& entry : monitor_scene_item_helper_->GetMonitors())
    monitors.emplace_back(entry.name, entry.value);
  return monitors;
}

// Also gives 0 when no screen source is held, so the value alone doesn't prove that a monitor was
// chosen.
int64_t NoviceGuideController::GetMonitor() const {
  return HasGuideSource(Screen) ? monitor_scene_item_helper_->GetMonitor() : 0;
}

void NoviceGuideController::SetMonitor(int64_t index) {
  if (!HasGuideSource(Screen))
    return;
  monitor_scene_item_helper_->SetMonitor(index);
  monitor_scene_item_helper_->Update();
}

NoviceGuideController::NamedStrings NoviceGuideController::GetWindows() const {
  NamedStrings windows;
  if (!HasGuideSource(Window))
    return windows;
  for (const StringListItem& entry : window_scene_item_helper_->GetWindows())
    windows.emplace_back(entry.name, entry.value);
  return windows;
}

std::string NoviceGuideController::GetWindow() const {
  return HasGuideSource(Window) ? window_scene_item_helper_->GetWindow() : std::string();
}

void NoviceGuideController::SetWindow(const std::string& spec, bool fit) {
  if (!HasGuideSource(Window))
    return;
  window_scene_item_helper_->SetWindow(spec);
  window_scene_item_helper_->SetFitToScreen(fit);
  window_scene_item_helper_->Update();
}

NoviceGuideController::NamedStrings NoviceGuideController::GetVideoDevices() const {
  NamedStrings devices;
  if (!HasGuideSource(Camera))
    return devices;
  for (const StringListItem& entry : camera_prop_presenter_->GetVideoDevices(base::string16())) {
    // An entry without a value has no id to hand to SetVideoDeviceId, so it isn't offered.
    if (!entry.value.empty())
      devices.emplace_back(entry.name, entry.value);
  }
  return devices;
}

NoviceGuideController::NamedStrings NoviceGuideController::GetResolutions(const base::string16& first_label) const {
  NamedStrings resolutions;
  if (!HasGuideSource(Camera))
    return resolutions;
  for (const StringListItem& entry : camera_prop_presenter_->GetResolutions(first_label))
    resolutions.emplace_back(entry.name, entry.value);
  return resolutions;
}

std::string NoviceGuideController::GetVideoDeviceId() const {
  return HasGuideSource(Camera) ? camera_prop_presenter_->GetVideoDeviceId() : std::string();
}

std::string NoviceGuideController::GetResolution() const {
  return HasGuideSource(Camera) ? camera_prop_presenter_->GetResolution() : std::string();
}

// Registers a deferred update where SetResolution calls Update directly, so the device may not be
// ready when this returns. Work that depends on it belongs in camera_changed.
void NoviceGuideController::SetVideoDeviceId(const std::string& id) {
  if (!HasGuideSource(Camera))
    return;
  camera_prop_presenter_->SetVideoDeviceId(id);
  camera_prop_presenter_->RegisterSceneItemDeferredUpdate();
}

// A report that arrives with no callback set is dropped, as happens after ConfirmGuideSource has
// cleared it.
void NoviceGuideController::OnDeviceUpdated() {
  if (!callbacks_.camera_changed.is_null())
    callbacks_.camera_changed.Run();
}

void NoviceGuideController::SetResolution(const std::string& value) {
  if (!HasGuideSource(Camera))
    return;
  camera_prop_presenter_->SetResolution(value);
  camera_prop_presenter_->Update();
}
