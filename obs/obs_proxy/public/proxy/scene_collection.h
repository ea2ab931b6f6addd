// The streamer's composition as the rest of the program sees it: the scene
// collection with its scenes, scene items, the two fixed audio devices,
// volume controllers and filters. Everything is found by its exact name.
// UI thread only, unless an operation says otherwise.
#ifndef OBS_OBS_PROXY_PUBLIC_PROXY_SCENE_COLLECTION_H_
#define OBS_OBS_PROXY_PUBLIC_PROXY_SCENE_COLLECTION_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/callback.h"
#include "obs/obs_proxy/public/proxy/source_properties.h"
#include "obs/obs_proxy/public/proxy/source_property_values.h"

struct obs_source;

namespace obs_proxy {

// The kind of a scene item; the engine source id of each is in
// kSourceIdTable, its name in kSourceTypeNames.
enum class SceneItemType : int {
  Image = 0,
  Slider,
  MediaSource,
  Text,
  Scene,
  ColiveSource,
  DisplayCapture,
  WindowCapture,
  GameCapture,
  VideoCaptureDevice,
  AudioInputCapture,
  AudioOutputCapture,
  ColorSource,
  ReceiverSource,
  BrowserSource,
  // A loaded source whose id none of the above has; its type name is "".
  Unknown,
};

// The kinds of filter the program attaches; FilterIdFromType gives the
// engine id of each. One past the last value names no kind.
enum class FilterType : int {
  MaskFilter = 0,
  CropFilter,
  GainFilter,
  ColorFilter,
  ScrollFilter,
  ColorKeyFilter,
  SharpnessFilter,
  ChromaKeyFilter,
  AsyncDelayFilter,
  NoiseSuppressFilter,
  BeautyFilter,
  ForceMonoFilter,
  ReverbFilter,
  MeshModelFilter,
  Unknown,
};

enum class BoundsKind : int { ScaleInner = 0, ScaleOuter, ScaleToHeight, ScaleToWidth };

enum class AudioSourceKind : int { AudioDevice = 0, SceneItem = 1, None = 2 };

struct SceneItemTransform {
  float rotation = 0.f;  // degrees
  float x = 0.f;
  float y = 0.f;
  float scale_x = 1.f;
  float scale_y = 1.f;
};

class Filter {
 public:
  virtual ~Filter() = default;
  virtual const std::string &name() const = 0;
  virtual FilterType type() const = 0;
  // The filter's settings; changes apply on Update.
  virtual SourcePropertyValues &values() = 0;
  virtual void Update() = 0;
};

class SceneItem {
 public:
  virtual ~SceneItem() = default;

  // Order and filters ----------------------------------------------------
  virtual void SetOrder(int movement) = 0;  // 0 up, 1 down, 2 top, 3 bottom
  virtual void SetOrderPosition(int position) = 0;
  virtual Filter *AddFilter(FilterType type, const std::string &name) = 0;
  virtual void RemoveFilter(const std::string &name) = 0;
  virtual Filter *GetFilter(const std::string &name) = 0;
  virtual std::vector<Filter *> GetFilters() = 0;
  virtual bool ReorderFilters(const std::vector<Filter *> &order) = 0;

  // Source ---------------------------------------------------------------
  virtual bool HasVideo() const = 0;
  // Called on the engine's thread once the source has applied a settings
  // update; installing a null handler removes it.
  using DeferredUpdateHandler = void (*)(obs_source *source, void *user_data);
  virtual bool IsDeferredUpdateHandlerInstalled() const = 0;
  virtual void InstallDeferredUpdateHandler(DeferredUpdateHandler handler, void *user_data) = 0;
  virtual SourcePropertyValues &GetPropertyValues() = 0;
  virtual void Update() = 0;
  virtual SourceProperties *GetProperties(bool refresh) = 0;

  // State ----------------------------------------------------------------
  virtual bool IsVisible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsSelected() const = 0;
  virtual void SetSelected(bool selected) = 0;
  virtual void SetMuted(bool muted) = 0;
  virtual bool IsMuted() const = 0;
  virtual void SetLocked(bool locked) = 0;
  virtual bool IsLocked() const = 0;

  // Transform ------------------------------------------------------------
  virtual void FlipVertical() = 0;
  virtual void FlipHorizontal() = 0;
  virtual void RotateLeft() = 0;
  virtual void RotateRight() = 0;
  virtual SceneItemTransform GetTransform() const = 0;
  virtual void SetTransform(const SceneItemTransform &transform) = 0;
  virtual void SetFitToScreen(bool fit) = 0;
  virtual bool IsFitToScreen() const = 0;
  // Fractions of the source (region) and of the output (position).
  virtual void CropToRegion(float x_offset, float y_offset, float width, float height, float position_x,
                            float position_y) = 0;
  virtual void SetBounds(int x, int y, int width, int height, BoundsKind kind) = 0;
  virtual void ClearBounds() = 0;

  // Identity -------------------------------------------------------------
  // False when any engine source already has |new_name|.
  virtual bool Rename(const std::string &new_name) = 0;
  virtual const std::string &name() const = 0;
  virtual SceneItemType type() const = 0;
  virtual const std::string &GetTypeName() const = 0;

  // The engine source, for the layer and the preview.
  virtual obs_source *GetSource() const = 0;
};

class Scene {
 public:
  using ItemCallback = base::Callback<void(const std::string &scene, const std::string &item)>;
  using ItemRemoveCallback =
      base::Callback<void(const std::string &scene, const std::string &item, obs_source *source)>;
  using ReorderCallback = base::Callback<void(const std::string &scene)>;
  using ItemFlagCallback = base::Callback<void(const std::string &scene, const std::string &item, bool value)>;

  virtual ~Scene() = default;

  virtual SceneItem *AddItem(SceneItemType kind, const std::string &name, bool visible) = 0;
  virtual SceneItem *AddColiveItem(int64_t uid, const std::string &name, bool visible) = 0;
  virtual SceneItem *AddSceneItem(const std::string &scene_name, bool visible) = 0;
  virtual SceneItem *AddSourceItem(obs_source *source, const std::string &name) = 0;
  virtual void RemoveItem(const std::string &name) = 0;
  virtual SceneItem *GetItem(const std::string &name) = 0;
  virtual SceneItem *GetSelectedItem() = 0;
  virtual std::vector<SceneItem *> GetItems() = 0;  // bottom first
  virtual const std::string &name() const = 0;

  virtual void SetItemAddHandler(const ItemCallback &handler) = 0;
  virtual void SetItemRemoveHandler(const ItemRemoveCallback &handler) = 0;
  virtual void SetItemSelectHandler(const ItemCallback &handler) = 0;
  virtual void SetItemDeselectHandler(const ItemCallback &handler) = 0;
  virtual void SetReorderHandler(const ReorderCallback &handler) = 0;
  virtual void SetItemVisibleHandler(const ItemFlagCallback &handler) = 0;
  virtual void SetItemLockHandler(const ItemFlagCallback &handler) = 0;
  virtual void NotifyItemLockChanged(const std::string &item_name) = 0;

  // The engine scene source, for the layer and the preview.
  virtual obs_source *GetSource() const = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual const std::string &name() const = 0;
  virtual int channel() const = 0;
  virtual Filter *AddFilter(FilterType type, const std::string &name) = 0;
  virtual void RemoveFilter(const std::string &name) = 0;
  virtual Filter *GetFilter(const std::string &name) = 0;
  virtual std::vector<Filter *> GetFilters() = 0;
  virtual bool ReorderFilters(const std::vector<Filter *> &order) = 0;
  // The device id is its "device_id".
  virtual SourcePropertyValues &GetPropertyValues() = 0;
  virtual void Update() = 0;
  virtual SourceProperties *GetProperties() = 0;
  // true: monitor only; false: monitor and output.
  virtual void SetMonitoring(bool monitor_only) = 0;
  virtual void DisableMonitoring() = 0;

  virtual obs_source *GetSource() const = 0;
};

class VolumeController {
 public:
  using VolumeCallback = base::Callback<void(const std::string &name, float volume)>;
  using LevelCallback = base::Callback<void(const std::string &name, const std::vector<float> &magnitude,
                                            const std::vector<float> &peak, const std::vector<float> &input_peak)>;
  using MuteCallback = base::Callback<void(const std::string &name, bool muted)>;

  virtual ~VolumeController() = default;
  virtual void SetVolumeChangedHandler(const VolumeCallback &handler) = 0;
  // Levels arrive on the UI thread, at most every 100 ms.
  virtual void SetLevelUpdatedHandler(const LevelCallback &handler) = 0;
  virtual void SetMuteChangedHandler(const MuteCallback &handler) = 0;
  virtual bool IsMuted() const = 0;
  virtual void SetMuted(bool muted) = 0;
  virtual float GetVolumeDb() const = 0;
  virtual void SetVolumeDb(float db) = 0;
  virtual float GetDeflection() const = 0;
  virtual void SetDeflection(float deflection) = 0;
  virtual const std::string &name() const = 0;
};

struct AudioSourceRef {
  void *owner = nullptr;  // an AudioDevice or a SceneItem, as |kind| says
  AudioSourceKind kind = AudioSourceKind::None;
};

class SceneCollection {
 public:
  virtual ~SceneCollection() = default;

  virtual const std::string name() const = 0;
  virtual void set_name(const std::string &name) = 0;

  virtual Scene *AddScene(const std::string &name) = 0;
  virtual bool RemoveScene(const std::string &name) = 0;
  virtual Scene *current_scene() = 0;
  virtual Scene *GetScene(const std::string &name) = 0;
  virtual std::vector<Scene *> GetScenes() = 0;

  virtual AudioDevice *GetAudioDevice(const std::string &name) = 0;
  virtual std::vector<AudioDevice *> GetAudioDevices() = 0;
  virtual std::vector<VolumeController *> GetVolumeControllers() = 0;
  virtual VolumeController *GetVolumeController(void *owner, AudioSourceKind kind) = 0;
  virtual AudioSourceRef GetVolumeControllerOwner(VolumeController *controller) = 0;

  virtual Scene *SwitchScene(const std::string &name) = 0;
  virtual int transition_duration() const = 0;
  virtual void set_transition_duration(int duration_ms) = 0;

  // Queues the collection's file to be written on a thread of its own; the
  // writes land in the order they were asked for.
  virtual void Save() = 0;
  // Returns once the file holds every save asked for so far: for a reader
  // of the file while the collection is open. Closing the collection
  // (Teardown, or its end) waits for them too.
  virtual void WaitForWrites() = 0;
  // While held, every save writes |muted| as the device's mute instead of
  // its current state: a mute meant for a while only is never kept.
  virtual void HoldSavedMute(const std::string &device, bool muted) = 0;
  virtual void ReleaseSavedMute(const std::string &device) = 0;

  // Co-streaming scenes.
  virtual Scene *CreateJoinMicScene() = 0;
  virtual void CreateRemoteJoinMicScene() = 0;
  virtual void RemoveRemoteJoinMicScene() = 0;
  virtual void RemoveJoinMicScene() = 0;
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_PUBLIC_PROXY_SCENE_COLLECTION_H_
