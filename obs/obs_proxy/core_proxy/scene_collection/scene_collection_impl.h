// The one open scene collection: scenes, the two fixed audio devices, one
// volume controller per audio source, and the scene transitions, stored as
// one libobs JSON file. UI thread only; the engine-thread signals it hears
// are re-posted to the UI thread.
#ifndef OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_SCENE_COLLECTION_IMPL_H_
#define OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_SCENE_COLLECTION_IMPL_H_

#include <obs.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/callback.h"
#include "base/memory/ref_counted.h"
#include "base/memory/weak_ptr.h"
#include "base/single_thread_task_runner.h"
#include "obs/obs_proxy/core_proxy/scene_collection/audio_device_impl.h"
#include "obs/obs_proxy/core_proxy/scene_collection/collection_autosave.h"
#include "obs/obs_proxy/core_proxy/scene_collection/scene_impl.h"
#include "obs/obs_proxy/core_proxy/scene_collection/volume_controller_impl.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"

namespace obs_proxy {

// Engine output channel of the co-streaming scene "Scene Remote JoinMic".
constexpr uint32_t kColiveSourceChannel = 63;

// The gain filter each audio device keeps its volume in.
extern const char kDeviceGainFilterName[];

class SceneCollectionImpl : public SceneCollection {
 public:
  using SceneChangedCallback = base::Callback<void(int index)>;
  using ControllerCallback = base::Callback<void(VolumeController *controller)>;
  using NameCallback = base::Callback<void(const std::string &name)>;
  using RenameCallback = base::Callback<void(const std::string &previous, const std::string &now)>;

  // A new collection with the default devices and "Scene 1" to "Scene 3".
  // A file already at |path| is kept aside, never overwritten by defaults.
  static std::unique_ptr<SceneCollectionImpl> CreateNew(const std::string &path);
  // Null when neither the file nor its backup can be read. An unreadable
  // file is moved aside ("<path>.invalid") so nothing overwrites it.
  static std::unique_ptr<SceneCollectionImpl> LoadFromFile(const std::string &path);

  ~SceneCollectionImpl() override;

  // SceneCollection:
  const std::string name() const override { return name_; }
  void set_name(const std::string &name) override;
  Scene *AddScene(const std::string &name) override;
  bool RemoveScene(const std::string &name) override;
  Scene *current_scene() override { return current_scene_; }
  Scene *GetScene(const std::string &name) override;
  std::vector<Scene *> GetScenes() override;
  AudioDevice *GetAudioDevice(const std::string &name) override;
  std::vector<AudioDevice *> GetAudioDevices() override;
  std::vector<VolumeController *> GetVolumeControllers() override;
  VolumeController *GetVolumeController(void *owner, AudioSourceKind kind) override;
  AudioSourceRef GetVolumeControllerOwner(VolumeController *controller) override;
  Scene *SwitchScene(const std::string &name) override;
  int transition_duration() const override { return transition_duration_ms_; }
  void set_transition_duration(int duration_ms) override;
  void Save() override;
  void WaitForWrites() override;
  void HoldSavedMute(const std::string &device, bool muted) override;
  void ReleaseSavedMute(const std::string &device) override;
  Scene *CreateJoinMicScene() override;
  void CreateRemoteJoinMicScene() override;
  void RemoveRemoteJoinMicScene() override;
  void RemoveJoinMicScene() override;

  // Set once each, by the UI proxy when it attaches the collection.
  void SetCurrentSceneChangedHandler(const SceneChangedCallback &handler);
  void SetAudioSourceActivateHandler(const ControllerCallback &handler);
  void SetAudioSourceDeactivateHandler(const NameCallback &handler);
  void SetSourceShowHandler(const NameCallback &handler);
  void SetSourceRenameHandler(const RenameCallback &handler);

  // Destroys the controllers of |source| when it is an audio source.
  void RemoveVolumeController(obs_source_t *source);

  // Before shutdown: stops listening and saving, and drops scenes and
  // controllers.
  void Teardown();

  const std::string &path() const { return path_; }

 private:
  struct Transition {
    Transition(obs_source_t *s, std::string n) : source(s), name(std::move(n)) {}
    obs_source_t *source;  // one reference owned
    std::string name;
    Transition(const Transition &) = delete;
    Transition &operator=(const Transition &) = delete;
    ~Transition() { obs_source_release(source); }
  };

  // Engine signals of the whole engine that this collection listens to.
  struct GlobalSignal {
    const char *name;
    signal_callback_t relay;
    bool connected = false;
  };

  SceneCollectionImpl(const std::string &path, const std::string &name);

  // Construction steps shared by both factories.
  void CreateTransitions();
  void SetTransition(Transition *transition);
  void ConnectSignals();
  void DisconnectSignals();

  // Devices.
  void CreateDefaultAudioDevices();
  void CreateAudioDevice(const char *id, const std::string &device_id, const std::string &name, int channel);
  void RestoreAudioDevice(const std::string &name, const char *id, int channel, obs_data_t *data);

  // Loading.
  void LoadScenes(obs_data_t *data);
  void ApplySceneOrder(obs_data_t *data);
  void RestoreCurrentTransition(obs_data_t *data);
  void RestoreCurrentScene(obs_data_t *data);

  // Saving: the whole collection as its file's text; empty while it holds
  // no scene.
  std::string SaveText();
  void StartAutosave(std::string written);

  void MakeCurrent(SceneImpl *scene);
  SceneImpl *FindScene(const std::string &name);
  VolumeControllerImpl *FindController(obs_source_t *source);
  VolumeController *EnsureVolumeController(obs_source_t *source);

  // Engine signal relays (some run on engine threads) and their UI halves.
  static void OnSourceActivate(void *data, calldata_t *params);
  static void OnSourceDeactivate(void *data, calldata_t *params);
  static void OnSourceShow(void *data, calldata_t *params);
  static void OnSourceRename(void *data, calldata_t *params);
  static void OnSourceLoad(void *data, calldata_t *params);
  void OnAudioSourceActivated(const std::shared_ptr<obs_weak_source_t> &weak_source);
  void OnAudioSourceDeactivated(const std::string &name);
  void OnSourceShown(const std::string &name);

  std::string path_;
  std::string name_;
  std::vector<std::unique_ptr<AudioDeviceImpl>> audio_devices_;
  std::vector<std::unique_ptr<SceneImpl>> scenes_;
  std::vector<std::unique_ptr<VolumeControllerImpl>> volume_controllers_;
  std::vector<std::unique_ptr<Transition>> transitions_;
  SceneImpl *current_scene_ = nullptr;
  Transition *default_transition_ = nullptr;
  int transition_duration_ms_ = 300;
  SceneChangedCallback current_scene_changed_handler_;
  ControllerCallback audio_source_activate_handler_;
  NameCallback audio_source_deactivate_handler_;
  NameCallback source_show_handler_;
  RenameCallback source_rename_handler_;
  std::vector<GlobalSignal> signals_;
  std::string join_mic_nested_scene_name_;
  std::map<std::string, bool> held_mutes_;
  std::unique_ptr<CollectionAutosave> autosave_;
  scoped_refptr<base::SingleThreadTaskRunner> ui_task_runner_;
  base::WeakPtr<SceneCollectionImpl> weak_this_;
  base::WeakPtrFactory<SceneCollectionImpl> weak_factory_{this};
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_SCENE_COLLECTION_IMPL_H_
