/*
 * Keeps one set of scenes, transitions and channel audio devices on top of libobs and carries it
 * to and from a JSON file. CreateNew and LoadFromFile build a collection, fill it, and then start
 * the autosave, which gets its text from SaveText. Engine signals arrive at static relays; show,
 * activate and deactivate are posted to the thread that built the collection, while rename and
 * load are handled on the spot. Changes are reported through CollectionChanges::Note, whose count
 * the autosave is given. Output channel 0 carries the transition, and that in turn shows the
 * current scene.
 */
#include "obs/obs_proxy/core_proxy/scene_collection/scene_collection_impl.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/thread_task_runner_handle.h"
#include "obs/obs_proxy/app/obs_access_stub.h"
#include "obs/obs_proxy/core_proxy/scene_collection/collection_changes.h"
#include "obs/obs_proxy/public/proxy/core_proxy_errors.h"
#include "obs/obs_proxy/public/proxy/engine_preferences.h"

namespace obs_proxy {

// Serves both as the lookup key and as the name of a newly added filter in EnsureVolumeController.
// If it changes, filters stored under the old name are no longer found and a second gain filter is
// added to the device.
const char kDeviceGainFilterName[] = "音量增益";

namespace {

// This and kMicAux name the engine source and also the record in the file. They must stay equal to
// the kAudioChannels keys of channels 1 and 3, since SaveText writes under those keys and
// RestoreAudioDevice reads under these names.
constexpr char kDesktopAudio[] = "Desktop Audio";
constexpr char kMicAux[] = "Mic/Aux";
constexpr char kOutputCaptureId[] = "wasapi_output_capture";
constexpr char kInputCaptureId[] = "wasapi_input_capture";
constexpr char kJoinMicScene[] = "Scene JoinMic";
constexpr char kRemoteJoinMicScene[] = "Scene Remote JoinMic";
constexpr char kRemoteJoinMicItem[] = "remote join mic";
constexpr char kJoinMicMask[] = "mask source join mic";
constexpr char kColiveSourceId[] = "colive_source";
constexpr char kLastCollectionPref[] = "core.last_scene_collection_name";

// Channels 1-5 and the keys their sources are saved under.
constexpr struct {
  uint32_t channel;
  const char *key;
} kAudioChannels[] = {
    {1, "Desktop Audio"}, {2, "Desktop Audio 2"}, {3, "Mic/Aux"}, {4, "Mic/Aux 2"}, {5, "Mic/Aux 3"},
};

struct DataDeleter {
  void operator()(obs_data_t *data) const { obs_data_release(data); }
};

using DataPtr = std::unique_ptr<obs_data_t, DataDeleter>;

struct SourceDeleter {
  void operator()(obs_source_t *source) const { obs_source_release(source); }
};
using SourcePtr = std::unique_ptr<obs_source_t, SourceDeleter>;

// The extension stays: "dir/show.json" gives "show.json". The result serves as a collection's
// default name and as the value stored under kLastCollectionPref.
std::string BaseName(const std::string &path) {
  return std::filesystem::path(path).filename().string();
}

// Accepts null and answers false, so the signal relays can pass on whatever pointer the call data
// held.
bool IsAudioSource(obs_source_t *source) {
  return source && (obs_source_get_output_flags(source) & OBS_SOURCE_AUDIO) != 0;
}

std::string Timestamp() {
  char text[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &local);
  return text;
}

// Moves |path| to |path| + |suffix|, or to a time-stamped name when that is
// taken, so nothing kept aside earlier is lost.
void KeepAside(const std::string &path, const std::string &suffix) {
  // For "show.json" and ".invalid" the target is "show.json.invalid"; if that exists, it becomes
  // "show.json.<time>.invalid". The suffix stays last in both forms.
  std::string target = path + suffix;
  if (std::filesystem::exists(target))
    target = path + "." + Timestamp() + suffix;
  // The error_code form of rename does not throw on a failed move, so the caller carries on and
  // the failure is only logged.
  std::error_code error;
  std::filesystem::rename(path, target, error);
  if (error)
    LOG(ERROR) << "Could not keep " << path << " aside as " << target << ": " << error.message();
  else
    LOG(WARNING) << "Kept " << path << " aside as " << target;
}

// Null means either that there is no file or that libobs could not parse it;
// ReadUsableCollectionFile tells the two apart by checking for the file again. The caller owns the
// result.
obs_data_t *ReadCollectionFile(const std::string &path) {
  if (!std::filesystem::exists(path))
    return nullptr;
  return obs_data_create_from_json_file(path.c_str());
}

// Whether |data| is a collection at all: a "sources" array holding at least
// one scene. Valid JSON of another shape ({}, {"sources": 5}) would load as
// a collection without scenes, and its save would rotate the good backup
// away.
bool HoldsAScene(obs_data_t *data) {
  // A missing or wrongly typed "sources" gives a null array, which libobs counts as zero entries,
  // so the loop is skipped and the answer is false.
  obs_data_array_t *sources = obs_data_get_array(data, "sources");
  bool found = false;
  for (size_t i = 0, count = obs_data_array_count(sources); i < count && !found; ++i) {
    DataPtr entry(obs_data_array_item(sources, i));
    found = entry && std::string_view(obs_data_get_string(entry.get(), "id")) == "scene";
  }
  obs_data_array_release(sources);
  return found;
}

// The collection in |path| when it is readable and holds a scene; else
// null, and a file that is there is kept aside as ".invalid", so that no
// later save overwrites it or rotates it into the backup.
obs_data_t *ReadUsableCollectionFile(const std::string &path) {
  DataPtr data(ReadCollectionFile(path));
  if (data && HoldsAScene(data.get()))
    return data.release();
  // A file that is simply absent skips this block, so a missing main file with a present backup
  // causes no corruption warning and no rename.
  if (std::filesystem::exists(path)) {
    LOG(WARNING) << "Unable to read collection file: " << path << "; data maybe corrupted!";
    KeepAside(path, ".invalid");
  }
  return nullptr;
}

// A co-streaming session's own sources: its two scenes, the mask and the
// peer's picture. They live only while a session runs.
bool IsSessionSource(obs_data_t *record) {
  const std::string_view name = obs_data_get_string(record, "name");
  return name == kJoinMicScene || name == kRemoteJoinMicScene || name == kJoinMicMask ||
         std::string_view(obs_data_get_string(record, "id")) == kColiveSourceId;
}

// Takes out of |data|'s "sources" what a session that never ended (the
// program was killed, or saved in the middle of it) left there; whether
// anything was taken.
bool DropSessionLeftovers(obs_data_t *data) {
  obs_data_array_t *sources = obs_data_get_array(data, "sources");
  bool dropped = false;
  // Walks from the last entry to the first because erasing shifts only the entries behind the
  // erased one. With three entries the order is 2, 1, 0: erasing 1 moves old entry 2 into slot 1,
  // which has already been checked. The test runs before the decrement, so the unsigned index
  // stops correctly at zero and an empty array is never entered.
  for (size_t i = obs_data_array_count(sources); i-- > 0;) {
    DataPtr entry(obs_data_array_item(sources, i));
    if (!entry || !IsSessionSource(entry.get()))
      continue;
    LOG(INFO) << "Collection: dropped \"" << obs_data_get_string(entry.get(), "name")
              << "\" left by an earlier co-streaming session";
    obs_data_array_erase(sources, i);
    dropped = true;
  }
  obs_data_array_release(sources);
  return dropped;
}

}  // namespace

SceneCollectionImpl::SceneCollectionImpl(const std::string &path, const std::string &name)
    : path_(path), name_(name), ui_task_runner_(base::ThreadTaskRunnerHandle::Get()) {
  // Made once here, on the owning thread. The relays run on engine threads as well, and they only
  // copy this pointer into the tasks they post.
  weak_this_ = weak_factory_.GetWeakPtr();
  for (uint32_t channel = 0; channel <= 5; ++channel)
    obs_set_output_source(channel, nullptr);
  // The collection this one replaces is gone by now (the core proxy drops it
  // first), so the engine holds no source another collection still owns.
  CreateTransitions();
  // Connected after the transitions exist but before devices and scenes are made, so the sources
  // that a file load or CreateNew brings in are reported to the relays.
  ConnectSignals();
  CollectionChanges::Watch();
}

std::unique_ptr<SceneCollectionImpl> SceneCollectionImpl::CreateNew(const std::string &path) {
  if (std::filesystem::exists(path)) {
    LOG(INFO) << "Collection file " << path << " already exists. Overwrite it!";
    KeepAside(path, ".replaced");
  }
  std::unique_ptr<SceneCollectionImpl> collection(new SceneCollectionImpl(path, BaseName(path)));
  // The constructor has already put the first transition found on channel 0; this replaces it with
  // the fade when the engine offers one.
  if (collection->default_transition_)
    collection->SetTransition(collection->default_transition_);
  collection->CreateDefaultAudioDevices();
  for (const char *name : {"Scene 1", "Scene 2", "Scene 3"})
    collection->AddScene(name);
  if (!collection->scenes_.empty())
    collection->MakeCurrent(collection->scenes_.front().get());
  GetEnginePreferences()->SetString(kLastCollectionPref, BaseName(path));
  // Nothing is on disk yet: the first poll writes it.
  collection->StartAutosave(std::string());
  return collection;
}

std::unique_ptr<SceneCollectionImpl> SceneCollectionImpl::LoadFromFile(const std::string &path) {
  const std::string backup = path + ".bak";
  // Either file is enough to go on. A main file lost between two steps of a save is still covered
  // by its backup.
  if (!std::filesystem::exists(path) && !std::filesystem::exists(backup)) {
    LOG(WARNING) << "Cannot locate collection file: " << path;
    return nullptr;
  }
  DataPtr data(ReadUsableCollectionFile(path));
  if (!data) {
    // Reached when the main file is absent or was just moved aside as ".invalid". The backup has
    // to pass the same test, and if it fails it is moved aside too and the load ends with null.
    data.reset(ReadUsableCollectionFile(backup));
    if (!data)
      return nullptr;
    LOG(WARNING) << "Collection restored from its backup " << backup;
  }

  std::string name = obs_data_get_string(data.get(), "name");
  if (name.empty())
    name = BaseName(path);
  std::unique_ptr<SceneCollectionImpl> collection(new SceneCollectionImpl(path, name));
  collection->RestoreAudioDevice(kDesktopAudio, kOutputCaptureId, 1, data.get());
  collection->RestoreAudioDevice(kMicAux, kInputCaptureId, 3, data.get());
  // Must come before LoadScenes: entries taken out of the data here are never created in the
  // engine, so there is nothing to undo there later.
  const bool leftovers_dropped = DropSessionLeftovers(data.get());
  collection->LoadScenes(data.get());
  collection->ApplySceneOrder(data.get());
  // The order of these steps matters. Scenes must be loaded before they can be sorted, and the
  // sort decides which one is the fallback for the current scene. The transition goes on channel 0
  // before RestoreCurrentScene, because MakeCurrent hands the scene to whatever transition it
  // finds there.
  collection->RestoreCurrentTransition(data.get());
  collection->RestoreCurrentScene(data.get());
  GetEnginePreferences()->SetString(kLastCollectionPref, BaseName(path));
  // The autosave's writer exists before anything is saved, so the rewrite
  // of a file a session left things in runs on its thread, not the caller's.
  collection->StartAutosave(collection->SaveText());
  const bool join_mic_removed = collection->RemoveScene(kJoinMicScene);
  if (leftovers_dropped || join_mic_removed)
    collection->Save();
  return collection;
}

SceneCollectionImpl::~SceneCollectionImpl() {
  // Goes first because the autosave calls SaveText through an unretained pointer to this object,
  // and SaveText reads the lists that are cleared below.
  autosave_.reset();
  join_mic_nested_scene_name_.clear();
  // The engine holds this object's address as signal data. Clearing channels and releasing sources
  // below raises further signals, which must no longer reach an object that is being taken apart.
  DisconnectSignals();
  current_scene_changed_handler_.Reset();
  audio_source_activate_handler_.Reset();
  audio_source_deactivate_handler_.Reset();
  source_show_handler_.Reset();
  source_rename_handler_.Reset();
  // Activate, deactivate and show tasks may still be queued. They are bound to a weak pointer, so
  // after this they are dropped instead of running.
  weak_factory_.InvalidateWeakPtrs();
  // The engine keeps its own reference to whatever sits on a channel. Emptying the channels before
  // the lists lets the sources go once their wrappers are destroyed.
  for (uint32_t channel = 0; channel <= 5; ++channel)
    obs_set_output_source(channel, nullptr);
  obs_set_output_source(kColiveSourceChannel, nullptr);
  transitions_.clear();
  volume_controllers_.clear();
  current_scene_ = nullptr;
  scenes_.clear();
  audio_devices_.clear();
}

// Transitions ---------------------------------------------------------------

void SceneCollectionImpl::CreateTransitions() {
  const char *id = nullptr;
  for (size_t i = 0; obs_enum_transition_types(i, &id); ++i) {
    // Only transitions that need no settings are offered, so a name and a duration are enough to
    // restore the choice from a file.
    if (obs_is_source_configurable(id))
      continue;
    // Private sources are left out when the engine saves its sources, so transitions never end up
    // in the file's "sources". The display name becomes the source name, and it is what
    // "current_transition" stores.
    obs_source_t *source = obs_source_create_private(id, obs_source_get_display_name(id), nullptr);
    if (!source)
      continue;
    transitions_.push_back(std::make_unique<Transition>(source, obs_source_get_name(source)));
    if (std::string(id) == "fade_transition")
      default_transition_ = transitions_.back().get();
  }
  // Gives channel 0 a transition from the start, which MakeCurrent and SwitchScene need to show a
  // scene. With no usable type the list stays empty and default_transition_ is not set here.
  if (!transitions_.empty())
    SetTransition(transitions_.front().get());
}

void SceneCollectionImpl::SetTransition(Transition *transition) {
  CollectionChanges::Note();
  // The getter returns a counted reference, which keeps the outgoing transition alive after the
  // channel lets go of it and until the swap has ended.
  SourcePtr old(obs_get_output_source(0));
  // The swap carries what the old transition is showing over to the new one, so the picture does
  // not drop out. On the first call from the constructor channel 0 is empty, and the source is set
  // directly.
  if (old && transition->source) {
    obs_transition_swap_begin(transition->source, old.get());
    obs_set_output_source(0, transition->source);
    obs_transition_swap_end(transition->source, old.get());
  } else {
    obs_set_output_source(0, transition->source);
  }
}

// Signals -------------------------------------------------------------------

void SceneCollectionImpl::ConnectSignals() {
  signals_ = {{"source_activate", OnSourceActivate},
              {"source_deactivate", OnSourceDeactivate},
              {"source_show", OnSourceShow},
              {"source_rename", OnSourceRename},
              {"source_load", OnSourceLoad}};
  signal_handler_t *handler = obs_get_signal_handler();
  for (GlobalSignal &signal : signals_) {
    signal_handler_connect(handler, signal.name, signal.relay, this);
    signal.connected = true;
  }
}

void SceneCollectionImpl::DisconnectSignals() {
  signal_handler_t *handler = obs_get_signal_handler();
  for (GlobalSignal &signal : signals_) {
    if (signal.connected)
      signal_handler_disconnect(handler, signal.name, signal.relay, this);
    // The flag makes a second call harmless: Teardown disconnects, and the destructor does so
    // again later.
    signal.connected = false;
  }
}

// The task carries a weak reference, so waiting in the queue does not keep a source alive that the
// engine wants to destroy.
void SceneCollectionImpl::OnSourceActivate(void *data, calldata_t *params) {
  auto *self = static_cast<SceneCollectionImpl *>(data);
  auto *source = static_cast<obs_source_t *>(calldata_ptr(params, "source"));
  if (!IsAudioSource(source))
    return;
  // The weak reference goes with the task, run or dropped.
  std::shared_ptr<obs_weak_source_t> weak(obs_source_get_weak_source(source), obs_weak_source_release);
  self->ui_task_runner_->PostTask(
      FROM_HERE, base::Bind(&SceneCollectionImpl::OnAudioSourceActivated, self->weak_this_, weak));
}

void SceneCollectionImpl::OnAudioSourceActivated(const std::shared_ptr<obs_weak_source_t> &weak_source) {
  // Turns the weak reference back into a counted one. It is null if the source was destroyed while
  // the task waited; a source that still exists but is marked removed is skipped as well, so no
  // controller is made for it.
  SourcePtr source(obs_weak_source_get_source(weak_source.get()));
  if (!source || obs_source_removed(source.get()))
    return;
  VolumeController *controller = EnsureVolumeController(source.get());
  if (controller && !audio_source_activate_handler_.is_null())
    audio_source_activate_handler_.Run(controller);
}

void SceneCollectionImpl::OnSourceDeactivate(void *data, calldata_t *params) {
  auto *self = static_cast<SceneCollectionImpl *>(data);
  auto *source = static_cast<obs_source_t *>(calldata_ptr(params, "source"));
  if (!IsAudioSource(source))
    return;
  // The name is copied into the task because the source may be gone when it runs; the handler
  // needs nothing but the name.
  self->ui_task_runner_->PostTask(FROM_HERE, base::Bind(&SceneCollectionImpl::OnAudioSourceDeactivated,
                                                        self->weak_this_, std::string(obs_source_get_name(source))));
}

void SceneCollectionImpl::OnAudioSourceDeactivated(const std::string &name) {
  if (!audio_source_deactivate_handler_.is_null())
    audio_source_deactivate_handler_.Run(name);
}

void SceneCollectionImpl::OnSourceShow(void *data, calldata_t *params) {
  auto *self = static_cast<SceneCollectionImpl *>(data);
  auto *source = static_cast<obs_source_t *>(calldata_ptr(params, "source"));
  const char *name = source ? obs_source_get_name(source) : nullptr;
  if (!name)
    return;
  self->ui_task_runner_->PostTask(
      FROM_HERE, base::Bind(&SceneCollectionImpl::OnSourceShown, self->weak_this_, std::string(name)));
}

void SceneCollectionImpl::OnSourceShown(const std::string &name) {
  DCHECK(current_scene_) << "unexpected situation !";
  if (!current_scene_)
    return;
  // Looks only in the current scene, so a source shown in some other scene is not reported. By the
  // time the task runs the item may also have been removed, and then nothing is reported.
  SceneItem *item = current_scene_->GetItem(name);
  if (!item || source_show_handler_.is_null())
    return;
  const SceneItemType kind = item->type();
  if (kind == SceneItemType::Text || kind == SceneItemType::AudioInputCapture ||
      kind == SceneItemType::AudioOutputCapture)
    return;
  source_show_handler_.Run(name);
}

void SceneCollectionImpl::OnSourceRename(void *data, calldata_t *params) {
  auto *self = static_cast<SceneCollectionImpl *>(data);
  // Not posted like the show and activate relays: the handler runs inside the engine's signal, so
  // the rename is reported before the call that caused it returns.
  DCHECK(self->ui_task_runner_->RunsTasksOnCurrentThread());
  const char *previous = calldata_string(params, "prev_name");
  const char *now = calldata_string(params, "new_name");
  if (!self->source_rename_handler_.is_null())
    self->source_rename_handler_.Run(previous ? previous : "", now ? now : "");
}

void SceneCollectionImpl::OnSourceLoad(void *data, calldata_t *params) {
  auto *self = static_cast<SceneCollectionImpl *>(data);
  DCHECK(self->ui_task_runner_->RunsTasksOnCurrentThread());
  auto *source = static_cast<obs_source_t *>(calldata_ptr(params, "source"));
  if (IsAudioSource(source))
    self->EnsureVolumeController(source);
}

void SceneCollectionImpl::SetCurrentSceneChangedHandler(const SceneChangedCallback &handler) {
  // Takes one handler per collection, as the four setters below do: a second call trips the check
  // in debug builds and replaces the handler in others.
  DCHECK(current_scene_changed_handler_.is_null());
  current_scene_changed_handler_ = handler;
}

void SceneCollectionImpl::SetAudioSourceActivateHandler(const ControllerCallback &handler) {
  DCHECK(audio_source_activate_handler_.is_null());
  audio_source_activate_handler_ = handler;
}

void SceneCollectionImpl::SetAudioSourceDeactivateHandler(const NameCallback &handler) {
  DCHECK(audio_source_deactivate_handler_.is_null());
  audio_source_deactivate_handler_ = handler;
}

void SceneCollectionImpl::SetSourceShowHandler(const NameCallback &handler) {
  DCHECK(source_show_handler_.is_null());
  source_show_handler_ = handler;
}

void SceneCollectionImpl::SetSourceRenameHandler(const RenameCallback &handler) {
  DCHECK(source_rename_handler_.is_null());
  source_rename_handler_ = handler;
}

// Audio devices -------------------------------------------------------------

void SceneCollectionImpl::CreateDefaultAudioDevices() {
  // With no device of a kind attached, its channel stays empty and no AudioDevice is made for it.
  if (HasAudioDevices(kOutputCaptureId))
    CreateAudioDevice(kOutputCaptureId, "default", kDesktopAudio, 1);
  if (HasAudioDevices(kInputCaptureId))
    CreateAudioDevice(kInputCaptureId, "default", kMicAux, 3);
}

void SceneCollectionImpl::CreateAudioDevice(const char *id, const std::string &device_id, const std::string &name,
                                            int channel) {
  // Asking for the device the channel already has changes nothing, so its source, filters and
  // volume survive. Any other id replaces the source and starts again from default settings.
  if (SourcePtr current{obs_get_output_source(static_cast<uint32_t>(channel))}) {
    DataPtr settings(obs_source_get_settings(current.get()));
    if (device_id == obs_data_get_string(settings.get(), "device_id"))
      return;
  }
  obs_set_output_source(static_cast<uint32_t>(channel), nullptr);
  // A device of this channel made earlier loses its source with the channel.
  audio_devices_.erase(std::remove_if(audio_devices_.begin(), audio_devices_.end(),
                                      [channel](const auto &device) { return device->channel() == channel; }),
                       audio_devices_.end());
  DataPtr settings(obs_data_create());
  obs_data_set_string(settings.get(), "device_id", device_id.c_str());
  SourcePtr channel_source(obs_source_create(id, name.c_str(), settings.get(), nullptr));
  DCHECK(channel_source != nullptr);
  if (!channel_source)
    return;
  // The device is listed before its source goes on the channel. The activation that follows is
  // handled in a posted task, which finds the owner by name in this list and can add the gain
  // filter.
  audio_devices_.push_back(std::make_unique<AudioDeviceImpl>(channel_source.get(), channel, name, false));
  obs_set_output_source(static_cast<uint32_t>(channel), channel_source.get());
}

void SceneCollectionImpl::RestoreAudioDevice(const std::string &name, const char *id, int channel, obs_data_t *data) {
  EnginePreferences *prefs = GetEnginePreferences();
  const char *pref = DevicePreferenceForChannel(channel);
  if (!HasAudioDevices(id)) {
    // With nothing attached, a remembered device id is blanked and the saved record is not loaded.
    if (!prefs->GetString(pref).empty())
      prefs->SetString(pref, "");
    return;
  }
  const std::vector<std::string> attached = GetAttachedDeviceIds(id);
  DCHECK(!attached.empty());
  DataPtr record(obs_data_get_obj(data, name.c_str()));
  DataPtr settings(record ? obs_data_get_obj(record.get(), "settings") : nullptr);
  const std::string saved = settings ? obs_data_get_string(settings.get(), "device_id") : "";
  // A device saved on another machine or since unplugged is replaced by the default one. For
  // example, saved "mic-a" with "default" and "mic-b" attached sets the preference to "default"
  // and creates a default device on the channel. A missing record gives an empty id, which is
  // looked up in the same way.
  if (std::find(attached.begin(), attached.end(), saved) == attached.end()) {
    prefs->SetString(pref, "default");
    CreateAudioDevice(id, "default", name, channel);
    return;
  }
  // The file wins over the preference when the two differ, and the preference is written only in
  // that case.
  if (prefs->GetString(pref) != saved)
    prefs->SetString(pref, saved);
  SourcePtr source(record ? obs_load_source(record.get()) : nullptr);
  if (!source) {
    prefs->SetString(pref, "default");
    CreateAudioDevice(id, "default", name, channel);
    return;
  }
  audio_devices_.push_back(std::make_unique<AudioDeviceImpl>(source.get(), channel, name, true));
  obs_set_output_source(static_cast<uint32_t>(channel), source.get());
}

AudioDevice *SceneCollectionImpl::GetAudioDevice(const std::string &name) {
  for (auto &device : audio_devices_)
    if (device->name() == name)
      return device.get();
  return nullptr;
}

std::vector<AudioDevice *> SceneCollectionImpl::GetAudioDevices() {
  std::vector<AudioDevice *> devices;
  for (auto &device : audio_devices_)
    devices.push_back(device.get());
  return devices;
}

// Volume controllers --------------------------------------------------------

VolumeControllerImpl *SceneCollectionImpl::FindController(obs_source_t *source) {
  // Matches by source pointer and not by name, so a renamed source keeps its controller.
  for (auto &controller : volume_controllers_)
    if (controller->source() == source)
      return controller.get();
  return nullptr;
}

VolumeController *SceneCollectionImpl::EnsureVolumeController(obs_source_t *source) {
  if (!source)
    return nullptr;
  const char *name = obs_source_get_name(source);
  DCHECK(name && *name);
  if (!name || !*name)
    return nullptr;
  // Both the activate task and the load relay come here, often for the same source, so an existing
  // controller is reused. The list holds unique pointers, so pointers handed out earlier stay
  // valid when it grows.
  VolumeController *controller = FindController(source);
  if (!controller) {
    volume_controllers_.push_back(std::make_unique<VolumeControllerImpl>(source, name));
    controller = volume_controllers_.back().get();
  }
  // A device loaded from a file written elsewhere may lack its gain filter.
  AudioSourceRef owner = GetVolumeControllerOwner(controller);
  if (owner.kind == AudioSourceKind::AudioDevice) {
    auto *device = static_cast<AudioDevice *>(owner.owner);
    if (!device->GetFilter(kDeviceGainFilterName))
      device->AddFilter(FilterType::GainFilter, kDeviceGainFilterName);
  }
  return controller;
}

std::vector<VolumeController *> SceneCollectionImpl::GetVolumeControllers() {
  std::vector<VolumeController *> controllers;
  for (auto &controller : volume_controllers_)
    controllers.push_back(controller.get());
  return controllers;
}

VolumeController *SceneCollectionImpl::GetVolumeController(void *owner, AudioSourceKind kind) {
  DCHECK(owner) << "The audio source cannot be empty!";
  if (!owner)
    return nullptr;
  // The owner arrives as a bare pointer and the kind alone decides the cast. A pointer passed with
  // the wrong kind would be read as the wrong type.
  obs_source_t *source = nullptr;
  if (kind == AudioSourceKind::AudioDevice)
    source = static_cast<AudioDevice *>(owner)->GetSource();
  else if (kind == AudioSourceKind::SceneItem)
    source = static_cast<SceneItem *>(owner)->GetSource();
  return source ? FindController(source) : nullptr;
}

AudioSourceRef SceneCollectionImpl::GetVolumeControllerOwner(VolumeController *controller) {
  if (!controller)
    return {};
  const std::string &name = controller->name();
  // Devices are searched before scenes, and scenes in their list order, so the first match wins
  // when names repeat. The variables are declared as AudioDevice and SceneItem pointers on
  // purpose: they are stored as void pointers, and the readers cast back to exactly those types.
  if (AudioDevice *device = GetAudioDevice(name))
    return {device, AudioSourceKind::AudioDevice};
  for (auto &scene : scenes_)
    if (SceneItem *item = scene->GetItem(name))
      return {item, AudioSourceKind::SceneItem};
  return {};
}

void SceneCollectionImpl::RemoveVolumeController(obs_source_t *source) {
  // Reads the flags of the source, so it must be called while the caller still holds a reference
  // to it.
  if (!IsAudioSource(source))
    return;
  volume_controllers_.erase(std::remove_if(volume_controllers_.begin(), volume_controllers_.end(),
                                           [source](const auto &c) { return c->source() == source; }),
                            volume_controllers_.end());
}

// Scenes --------------------------------------------------------------------

void SceneCollectionImpl::set_name(const std::string &name) {
  // Changes only the name stored inside the file; the path being written to stays the same.
  name_ = name;
  CollectionChanges::Note();
}

Scene *SceneCollectionImpl::AddScene(const std::string &name) {
  CollectionChanges::Note();
  try {
    scenes_.push_back(SceneImpl::CreateNew(name));
  } catch (const CreatingSceneError &error) {
    LOG(WARNING) << error.what();
    return nullptr;
  }
  return scenes_.back().get();
}

bool SceneCollectionImpl::RemoveScene(const std::string &name) {
  // Moves the matches to the end and keeps the order of the rest, which is the order users see and
  // the file stores. Removing X from A, X, B gives A, B, X, with the iterator at X.
  auto it = std::stable_partition(scenes_.begin(), scenes_.end(),
                                  [&name](const auto &scene) { return scene->name() != name; });
  if (it == scenes_.end())
    return false;
  CollectionChanges::Note();
  // The scenes leave the list before the engine is told, so lookups made during the removal no
  // longer find them. They are destroyed only at the clear below, after current_scene_ has stopped
  // pointing at them.
  std::vector<std::unique_ptr<SceneImpl>> removed;
  std::move(it, scenes_.end(), std::back_inserter(removed));
  scenes_.erase(it, scenes_.end());
  for (auto &scene : removed) {
    if (scene.get() == current_scene_)
      current_scene_ = nullptr;
    // Gone from the engine's list too, so no later save writes it.
    obs_source_remove(scene->GetSource());
  }
  removed.clear();
  // The first remaining scene takes over without an animation and without a call to the
  // scene-changed handler. If none remains, current_scene_ stays null and Save refuses to write.
  if (!current_scene_ && !scenes_.empty())
    MakeCurrent(scenes_.front().get());
  return true;
}

SceneImpl *SceneCollectionImpl::FindScene(const std::string &name) {
  for (auto &scene : scenes_)
    if (scene->name() == name)
      return scene.get();
  return nullptr;
}

Scene *SceneCollectionImpl::GetScene(const std::string &name) {
  return FindScene(name);
}

std::vector<Scene *> SceneCollectionImpl::GetScenes() {
  std::vector<Scene *> scenes;
  for (auto &scene : scenes_)
    scenes.push_back(scene.get());
  return scenes;
}

void SceneCollectionImpl::MakeCurrent(SceneImpl *scene) {
  CollectionChanges::Note();
  SourcePtr transition(obs_get_output_source(0));
  // Cuts to the scene at once, unlike SwitchScene, which animates. The scene must not be null.
  if (transition)
    obs_transition_set(transition.get(), scene->GetSource());
  current_scene_ = scene;
}

Scene *SceneCollectionImpl::SwitchScene(const std::string &name) {
  SceneImpl *target_scene = FindScene(name);
  DCHECK(target_scene != nullptr);
  if (!target_scene)
    return nullptr;
  SourcePtr transition(obs_get_output_source(0));
  if (transition)
    obs_transition_start(transition.get(), OBS_TRANSITION_MODE_AUTO, static_cast<uint32_t>(transition_duration_ms_),
                         target_scene->GetSource());
  // Updated as soon as the animation starts, so lookups and saves refer to the new scene while the
  // old one is still fading out.
  current_scene_ = target_scene;
  CollectionChanges::Note();
  // The co-streaming scene shows the current scene nested inside it. The remembered name
  // identifies the item to take out before the new scene goes in.
  if (SceneImpl *join_mic = FindScene(kJoinMicScene)) {
    join_mic->RemoveItem(join_mic_nested_scene_name_);
    join_mic_nested_scene_name_ = target_scene->name();
    join_mic->AddSceneItem(target_scene->name(), true);
  }
  if (!current_scene_changed_handler_.is_null()) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto &s) { return s.get() == target_scene; });
    current_scene_changed_handler_.Run(static_cast<int>(std::distance(scenes_.begin(), it)));
  }
  return target_scene;
}

// Loading -------------------------------------------------------------------

void SceneCollectionImpl::LoadScenes(obs_data_t *data) {
  obs_data_array_t *sources = obs_data_get_array(data, "sources");
  obs_load_sources(
      sources,
      [](void *param, obs_source_t *source) {
        auto *self = static_cast<SceneCollectionImpl *>(param);
        obs_scene_t *scene = obs_scene_from_source(source);
        // The engine drops its own references when the load is done, so a further one is taken for
        // the scene. Sources that are not scenes get no wrapper here.
        if (scene)
          self->scenes_.push_back(std::make_unique<SceneImpl>(obs_scene_from_source(obs_source_get_ref(source))));
      },
      this);
  obs_data_array_release(sources);
}

void SceneCollectionImpl::ApplySceneOrder(obs_data_t *data) {
  obs_data_array_t *order = obs_data_get_array(data, "scene_order");
  const size_t count = obs_data_array_count(order);
  // Swaps each listed scene into the next free slot. With A, B, C loaded and the order C, A: C
  // swaps with A to give C, B, A, then A swaps with B to give C, A, B. Scenes the file does not
  // list end up behind the listed ones. The search starts at the free slot, so scenes already
  // placed are not moved again.
  for (size_t i = 0, position = 0; i < count && position < scenes_.size(); ++i) {
    DataPtr entry(obs_data_array_item(order, i));
    const std::string name = obs_data_get_string(entry.get(), "name");
    auto it = std::find_if(scenes_.begin() + static_cast<ptrdiff_t>(position), scenes_.end(),
                           [&name](const auto &scene) { return scene->name() == name; });
    DCHECK(it != scenes_.end());
    if (it == scenes_.end())
      continue;  // a scene that did not load keeps no slot
    std::iter_swap(scenes_.begin() + static_cast<ptrdiff_t>(position), it);
    ++position;
  }
  obs_data_array_release(order);
}

void SceneCollectionImpl::RestoreCurrentTransition(obs_data_t *data) {
  std::string name = obs_data_get_string(data, "current_transition");
  if (name.empty() && default_transition_)
    name = default_transition_->name;
  // A missing entry reads as zero, which keeps the duration the collection already has.
  if (const int duration = static_cast<int>(obs_data_get_int(data, "transition_duration")); duration != 0)
    transition_duration_ms_ = duration;
  // The default stays selected when no transition carries the saved name, for instance because its
  // type is not available in this engine.
  Transition *current_transition = default_transition_;
  for (auto &transition : transitions_)
    if (transition->name == name)
      current_transition = transition.get();
  DCHECK(current_transition != nullptr);
  if (current_transition)
    SetTransition(current_transition);
}

void SceneCollectionImpl::RestoreCurrentScene(obs_data_t *data) {
  SceneImpl *scene = FindScene(obs_data_get_string(data, "current_scene"));
  DCHECK(scene != nullptr);
  // A file naming no loaded scene opens on its first scene.
  if (!scene && !scenes_.empty())
    scene = scenes_.front().get();
  if (scene)
    MakeCurrent(scene);
}

// Saving --------------------------------------------------------------------

void SceneCollectionImpl::StartAutosave(std::string written) {
  autosave_ = std::make_unique<CollectionAutosave>(
      path_, base::Bind(&SceneCollectionImpl::SaveText, base::Unretained(this)), base::Bind(&CollectionChanges::Count),
      std::move(written));
}

void SceneCollectionImpl::Save() {
  std::string text = SaveText();
  // An empty text stands for a collection without scenes. Writing it would replace a good file
  // with one that HoldsAScene rejects at the next load.
  if (text.empty()) {
    LOG(WARNING) << "Not saving scene collection " << path_ << ": it holds no scene";
    return;
  }
  // The write and its flush to the disk run on the autosave's thread, behind
  // the writes it queued already, so this save is the last to land.
  if (autosave_) {
    autosave_->Write(std::move(text));
    return;
  }
  // A crash mid-write leaves the previous file as the backup, never a torn one.
  if (!WriteCollectionFile(path_, text))
    LOG(WARNING) << "Could not save scene collection data to " << path_;
}

void SceneCollectionImpl::WaitForWrites() {
  // Does nothing before StartAutosave or after Teardown, when there is no autosave to wait for.
  if (autosave_)
    autosave_->Flush();
}

std::string SceneCollectionImpl::SaveText() {
  if (scenes_.empty())
    return std::string();
  DataPtr data(obs_data_create());
  obs_data_set_string(data.get(), "name", name_.c_str());
  obs_data_set_string(data.get(), "current_scene", current_scene_ ? current_scene_->name().c_str() : "");

  // The order is stored apart from "sources", which follows the engine's own list; ApplySceneOrder
  // reads it back.
  obs_data_array_t *order = obs_data_array_create();
  for (auto &scene : scenes_) {
    DataPtr entry(obs_data_create());
    obs_data_set_string(entry.get(), "name", scene->name().c_str());
    obs_data_array_push_back(order, entry.get());
  }
  obs_data_set_array(data.get(), "scene_order", order);
  // Setting the array in the data takes a reference of its own, so the local one is released here.
  // The same holds for the two arrays below.
  obs_data_array_release(order);

  SourcePtr transition(obs_get_output_source(0));
  obs_data_set_string(data.get(), "current_transition", transition ? obs_source_get_name(transition.get()) : "");
  // Written empty, since CreateTransitions makes the transitions anew for each collection and the
  // load reads only the current one's name and the duration.
  obs_data_array_t *transitions = obs_data_array_create();
  obs_data_set_array(data.get(), "transitions", transitions);
  obs_data_array_release(transitions);
  obs_data_set_int(data.get(), "transition_duration", transition_duration_ms_);

  std::vector<SourcePtr> channel_sources;
  for (const auto &[channel, key] : kAudioChannels) {
    SourcePtr source(obs_get_output_source(channel));
    if (!source)
      continue;
    DataPtr record(obs_save_source(source.get()));
    // A held value replaces the live mute state in the file only; the source itself is not
    // touched.
    if (auto held = held_mutes_.find(key); held != held_mutes_.end())
      obs_data_set_bool(record.get(), "muted", held->second);
    obs_data_set_obj(data.get(), key, record.get());
    channel_sources.push_back(std::move(source));
  }
  obs_data_array_t *sources = obs_save_sources_filtered(
      [](void *param, obs_source_t *source) {
        // Channel sources were already written under their own keys. Leaving them out of "sources"
        // keeps a load from creating them twice.
        const auto *skip = static_cast<std::vector<SourcePtr> *>(param);
        return std::none_of(skip->begin(), skip->end(), [source](const SourcePtr &s) { return s.get() == source; });
      },
      &channel_sources);
  obs_data_set_array(data.get(), "sources", sources);
  obs_data_array_release(sources);
  // The engine owns this text and frees it with the data, so it is copied into the returned string
  // first.
  const char *json = obs_data_get_json(data.get());
  return json ? json : std::string();
}

void SceneCollectionImpl::set_transition_duration(int duration_ms) {
  transition_duration_ms_ = duration_ms;
  CollectionChanges::Note();
}

void SceneCollectionImpl::HoldSavedMute(const std::string &device, bool muted) {
  // The key must be one of the kAudioChannels keys, such as "Mic/Aux", or SaveText will not find
  // it. The value stays in every save until ReleaseSavedMute takes it out.
  held_mutes_[device] = muted;
  CollectionChanges::Note();
}

void SceneCollectionImpl::ReleaseSavedMute(const std::string &device) {
  held_mutes_.erase(device);
  CollectionChanges::Note();
}

// Co-streaming scenes -------------------------------------------------------

Scene *SceneCollectionImpl::CreateJoinMicScene() {
  // A repeated call returns the scene that is there and does not add the mask or the nested scene
  // again.
  if (SceneImpl *existing = FindScene(kJoinMicScene))
    return existing;
  Scene *scene = AddScene(kJoinMicScene);
  if (!scene)
    return nullptr;
  if (SceneItem *mask = scene->AddItem(SceneItemType::ColorSource, kJoinMicMask, true)) {
    // 80 by 90 is 8:9, the shape of half a 16:9 picture. On a 1920 by 1080 canvas the bounds below
    // are 960 by 1080, also 8:9, so the mask fills the half exactly.
    mask->GetPropertyValues().SetInt("width", 80);
    mask->GetPropertyValues().SetInt("height", 90);
    mask->GetPropertyValues().SetInt("color", 0xFF000000);
    mask->Update();
    const int width = static_cast<int>(obs_source_get_width(scene->GetSource()));
    const int height = static_cast<int>(obs_source_get_height(scene->GetSource()));
    mask->SetBounds(0, 0, width / 2, height, BoundsKind::ScaleOuter);
  }
  if (current_scene_) {
    // Remembered so that SwitchScene can later remove this nested item by name.
    join_mic_nested_scene_name_ = current_scene_->name();
    scene->AddSceneItem(current_scene_->name(), true);
  }
  return scene;
}

void SceneCollectionImpl::CreateRemoteJoinMicScene() {
  SourcePtr occupied(obs_get_output_source(kColiveSourceChannel));
  DCHECK(!occupied);
  if (occupied)
    return;
  SceneImpl *join_mic = FindScene(kJoinMicScene);
  // The peer's item must already be in the co-streaming scene; without it no second scene is made
  // and the channel stays empty.
  SceneItem *remote = join_mic ? join_mic->GetItem(kRemoteJoinMicItem) : nullptr;
  if (!remote)
    return;
  Scene *scene = AddScene(kRemoteJoinMicScene);
  if (!scene)
    return;
  if (SceneItem *item = scene->AddSourceItem(remote->GetSource(), kRemoteJoinMicItem)) {
    SceneItemTransform transform = item->GetTransform();
    // Scaled to nothing, the picture is not drawn a second time, yet the scene on its own channel
    // keeps the peer's source active whichever scene is current.
    transform.scale_x = transform.scale_y = 0.f;
    item->SetTransform(transform);
  }
  obs_set_output_source(kColiveSourceChannel, scene->GetSource());
}

void SceneCollectionImpl::RemoveRemoteJoinMicScene() {
  if (SourcePtr occupied{obs_get_output_source(kColiveSourceChannel)})
    obs_set_output_source(kColiveSourceChannel, nullptr);
  SceneImpl *remote_scene = FindScene(kRemoteJoinMicScene);
  SceneItem *remote = remote_scene ? remote_scene->GetItem(kRemoteJoinMicItem) : nullptr;
  // Takes a reference of its own because RemoveScene destroys the item that leads to this source,
  // and the source is still needed afterwards.
  SourcePtr peer(remote ? obs_source_get_ref(remote->GetSource()) : nullptr);
  // Without the scene there is no session to end, so the peer is left alone and nothing is saved.
  if (!RemoveScene(kRemoteJoinMicScene))
    return;
  // The peer's picture ends with the session: its meter no longer holds it,
  // and a reference still held elsewhere does not put it in the file.
  if (peer) {
    if (SceneImpl *join_mic = FindScene(kJoinMicScene))
      join_mic->RemoveItem(kRemoteJoinMicItem);
    RemoveVolumeController(peer.get());
    obs_source_remove(peer.get());
  }
  Save();
}

void SceneCollectionImpl::RemoveJoinMicScene() {
  if (RemoveScene(kJoinMicScene))
    Save();
}

void SceneCollectionImpl::Teardown() {
  // Stops the autosave before the scenes go, for the same reason as in the destructor. Output
  // channels, transitions and audio devices are left for the destructor, which can repeat these
  // steps because each accepts an already emptied state.
  autosave_.reset();
  DisconnectSignals();
  current_scene_ = nullptr;
  scenes_.clear();
  volume_controllers_.clear();
}

}  // namespace obs_proxy
