// Typed access to the settings of a scene item's source and of the filters
// on it, so that property dialogs, the source creator and the microphone
// effects never handle settings data themselves. A helper never owns the
// item (or audio device) it works on. UI thread only.
//
// Colours: the UI speaks ARGB, the engine's settings hold ABGR; both
// directions swap the red and the blue byte.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/callback.h"
#include "base/strings/string16.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"

namespace obs_proxy {
class SourceProperties;
}

// One entry of a list property whose values are strings.
struct StringListItem {
  bool enabled = false;
  std::string value;
  base::string16 name;
};

// One entry of a list property whose values are integers.
struct IntListItem {
  bool enabled = false;
  int64_t value = 0;
  base::string16 name;
};

template <typename T>
struct FilterValue {
  bool found = false;
  T value{};
};

class SceneItemHelper {
 public:
  explicit SceneItemHelper(obs_proxy::SceneItem* item);
  virtual ~SceneItemHelper();
  SceneItemHelper(const SceneItemHelper&) = delete;
  SceneItemHelper& operator=(const SceneItemHelper&) = delete;

  // The filters this kind of helper manages, in the order they must stand
  // at the front of the source's filter list.
  virtual std::vector<std::string> GetOrderedFilterNames() const;

  obs_proxy::SceneItem* item() const { return item_; }

  // Source settings -------------------------------------------------------
  int GetIntValue(const std::string& key, int default_value) const;
  int64_t GetInt64Value(const std::string& key, int64_t default_value) const;
  bool GetBoolValue(const std::string& key, bool default_value) const;
  double GetDoubleValue(const std::string& key, double default_value) const;
  std::string GetStringValue(const std::string& key, const std::string& default_value) const;
  base::string16 GetWStringValue(const std::string& key) const;
  int GetObjectIntValue(const std::string& object_key, const std::string& key, int default_value) const;
  base::string16 GetObjectWStringValue(const std::string& object_key, const std::string& key) const;
  uint32_t GetArgbValue(const std::string& key, uint32_t default_argb) const;

  void SetIntValue(const std::string& key, int value);
  void SetInt64Value(const std::string& key, int64_t value);
  void SetBoolValue(const std::string& key, bool value);
  void SetStringValue(const std::string& key, const std::string& value);
  void SetWStringValue(const std::string& key, const base::string16& value);
  void SetColorValue(const std::string& key, uint32_t argb);
  void SetObjectIntValue(const std::string& object_key, const std::string& key, int value);
  void SetObjectWStringValue(const std::string& object_key, const std::string& key, const base::string16& value);

  // Filter settings: an absent filter reads {false, default} and is never
  // written (the setters then return false).
  FilterValue<int> GetFilterIntValue(const std::string& filter, const std::string& key, int default_value);
  FilterValue<double> GetFilterDoubleValue(const std::string& filter, const std::string& key,
                                           double default_value);
  FilterValue<std::string> GetFilterStringValue(const std::string& filter, const std::string& key,
                                                const std::string& default_value);
  // With an empty key this only tells whether the filter exists.
  FilterValue<bool> GetFilterBoolValue(const std::string& filter, const std::string& key, bool default_value);
  bool SetFilterIntValue(const std::string& filter, const std::string& key, int value);
  bool SetFilterDoubleValue(const std::string& filter, const std::string& key, double value);
  bool SetFilterStringValue(const std::string& filter, const std::string& key, const std::string& value);
  bool SetFilterBoolValue(const std::string& filter, const std::string& key, bool value);

  // Filters ---------------------------------------------------------------
  // Adds the filter when the source has none of that name, then moves the
  // managed filters to the front in their fixed order. False only when the
  // engine cannot create the filter.
  bool EnsureFilter(obs_proxy::FilterType type, const std::string& name);
  void RemoveFilter(const std::string& name);
  // The source takes its settings, then every filter takes its own.
  void Update();
  void UpdateFilters();

  // Shared by several kinds ------------------------------------------------
  base::string16 GetFile() const { return GetWStringValue("file"); }
  void SetFile(const base::string16& path) { SetWStringValue("file", path); }
  void SetColor(uint32_t argb) { SetColorValue("color", argb); }
  void SetWidth(int width) { SetIntValue("width", width); }
  void SetHeight(int height) { SetIntValue("height", height); }
  std::string GetWindow() const { return GetStringValue("window", std::string()); }
  void SetWindow(const std::string& window) { SetStringValue("window", window); }
  bool GetCompatibility() const { return GetBoolValue("compatibility", false); }
  void SetCompatibility(bool on) { SetBoolValue("compatibility", on); }
  // Transparency of colour and image items; 100 means no colour filter.
  int GetColorFilterOpacity();
  void SetColorFilterOpacity(int percent);

  // The item's source lists a property |name| (properties refreshed).
  bool HasProperty(const std::string& name) const;

  // Forwarded to the item ---------------------------------------------------
  base::string16 GetName() const;
  // False when an engine source of that name already exists.
  bool SetName(const base::string16& name);
  obs_proxy::SceneItemTransform GetTransform() const;
  void SetTransform(const obs_proxy::SceneItemTransform& transform);
  void FlipHorizontal();
  void FlipVertical();
  void RotateLeft();
  void RotateRight();
  void SetFitToScreen(bool fit);
  // Volume through the item's volume controller; sources without audio
  // read as unmuted at 100 % and ignore the setters.
  bool IsMuted() const;
  void SetMuted(bool muted);
  int GetVolumeDeflection() const;
  void SetVolumeDeflection(int percent);

 protected:
  // For helpers over an audio device: only the filter operations apply.
  explicit SceneItemHelper(obs_proxy::AudioDevice* device);

  obs_proxy::AudioDevice* device() const { return device_; }
  // The item's source properties, fetched again when |refresh|.
  obs_proxy::SourceProperties* GetProperties(bool refresh) const;
  // Entries of the item's list property |name|, properties refreshed.
  std::vector<StringListItem> GetStringList(const std::string& name) const;
  std::vector<IntListItem> GetIntList(const std::string& name) const;
  obs_proxy::Filter* GetFilter(const std::string& name) const;

 private:
  obs_proxy::Filter* AddFilter(obs_proxy::FilterType type, const std::string& name);
  std::vector<obs_proxy::Filter*> GetFilters() const;
  void ReorderFilters(const std::vector<obs_proxy::Filter*>& order);
  obs_proxy::SourcePropertyValues& values() const { return item_->GetPropertyValues(); }
  obs_proxy::VolumeController* GetVolumeController() const;

  // Exactly one of the two is set.
  obs_proxy::SceneItem* item_ = nullptr;
  obs_proxy::AudioDevice* device_ = nullptr;
};

// A helper of the base kind for |item|, owned by the caller.
std::unique_ptr<SceneItemHelper> MakeSceneItemHelper(obs_proxy::SceneItem* item);

// Colour conversion between the UI's ARGB and the engine's ABGR.
uint32_t SwapRedBlue(uint32_t colour);

// Readers over a settings object, on which the typed getters are built.
uint32_t GetColorValue(const obs_proxy::SourcePropertyValues& values, const std::string& key,
                       uint32_t default_argb);
std::string GetStringOrDefault(const obs_proxy::SourcePropertyValues& values, const std::string& key,
                               const std::string& default_value);
base::string16 GetWStringOrDefault(const obs_proxy::SourcePropertyValues& values, const std::string& key);

// Entries of a list property; empty when the source has no such property.
std::vector<StringListItem> GetStringListItems(const obs_proxy::SourceProperties& properties,
                                               const std::string& name);
std::vector<IntListItem> GetIntListItems(const obs_proxy::SourceProperties& properties, const std::string& name);
inline std::vector<StringListItem> GetPropertyStringListItems(const obs_proxy::SourceProperties& properties,
                                                              const std::string& name) {
  return GetStringListItems(properties, name);
}

// Slider positions: callers keep min < max.
float ValueToRatio(int value, int min, int max);
int RatioToValue(float ratio, int min, int max);

// Runs |callback| once, the next time the engine reports that the item's
// source applied a deferred update, on the engine's thread. Ignored (and the
// callback dropped) while a handler is already installed.
void InstallOneShotDeferredUpdateHandler(obs_proxy::SceneItem* item, base::Closure callback);
