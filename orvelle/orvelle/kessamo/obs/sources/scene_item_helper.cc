/*
 * Turns typed reads and writes into calls on the engine's settings objects, both for a source and
 * for the filters on it. Getters start from the default and let the engine's reader overwrite it.
 * Setters only edit the settings object; handing the change over is a separate step, Update() or
 * UpdateFilters(), that the caller takes after its writes. Filter operations go to the item or the
 * audio device, whichever the helper was built on, while source settings, transform and volume
 * need an item. Volume is reached through the current scene collection, and list properties are
 * copied into plain structs.
 */
#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/source_properties.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_collection_access.h"

namespace {

// Shared path of the filter getters. |found| tells only that the filter exists, not that the key
// is set in it. An empty key skips the read, which turns the call into a test for the filter.
template <typename T, typename Read>
FilterValue<T> ReadFilterValue(obs_proxy::Filter* filter, const std::string& key, T default_value, Read read) {
  if (!filter)
    return {false, default_value};
  T value = default_value;
  if (!key.empty())
    read(filter->values(), value);
  return {true, value};
}

// Writes nothing when the source has no such filter.
template <typename Write>
bool WriteFilterValue(obs_proxy::Filter* filter, Write write) {
  if (!filter)
    return false;
  // Only the settings object changes here; the filter's Update() is left to the caller.
  write(filter->values());
  return true;
}

}  // namespace

std::unique_ptr<SceneItemHelper> MakeSceneItemHelper(obs_proxy::SceneItem* item) {
  return std::make_unique<SceneItemHelper>(item);
}

// Alpha and green stay in place while the lowest and the third byte trade places: 0xFF112233
// becomes 0xFF332211. A second swap restores the input, so one function serves both directions.
uint32_t SwapRedBlue(uint32_t colour) {
  return (colour & 0xFF00FF00u) | ((colour & 0x000000FFu) << 16) | ((colour & 0x00FF0000u) >> 16);
}

uint32_t GetColorValue(const obs_proxy::SourcePropertyValues& values, const std::string& key,
                       uint32_t default_argb) {
  // The default is put into the stored form first, because the swap on return is applied to
  // whatever |stored| holds, default or not.
  int64_t stored = static_cast<int32_t>(SwapRedBlue(default_argb));
  values.GetInt(key, stored);
  // The cast keeps the low 32 bits, so a colour stored as a negative number and one stored as its
  // unsigned value read back alike.
  return SwapRedBlue(static_cast<uint32_t>(stored));
}

std::string GetStringOrDefault(const obs_proxy::SourcePropertyValues& values, const std::string& key,
                               const std::string& default_value) {
  std::string value = default_value;
  values.GetString(key, value);
  return value;
}

// Settings strings are UTF-8 while the UI works in UTF-16. The default here is always empty text.
base::string16 GetWStringOrDefault(const obs_proxy::SourcePropertyValues& values, const std::string& key) {
  return base::UTF8ToUTF16(GetStringOrDefault(values, key, std::string()));
}

SceneItemHelper::SceneItemHelper(obs_proxy::SceneItem* item) : item_(item) {}

// item_ stays null on this path, so methods that use item_ directly, such as the source settings,
// name and transform, must not be called on such a helper.
SceneItemHelper::SceneItemHelper(obs_proxy::AudioDevice* device) : device_(device) {}

SceneItemHelper::~SceneItemHelper() = default;

// An empty list tells EnsureFilter to leave the filter order alone; helpers that need a fixed
// order override this.
std::vector<std::string> SceneItemHelper::GetOrderedFilterNames() const {
  return {};
}

// Source settings -----------------------------------------------------------

int SceneItemHelper::GetIntValue(const std::string& key, int default_value) const {
  // Read as 64 bits, the width the settings use, then narrowed; callers use this only for keys
  // whose values fit an int.
  return static_cast<int>(GetInt64Value(key, default_value));
}

int64_t SceneItemHelper::GetInt64Value(const std::string& key, int64_t default_value) const {
  int64_t value = default_value;
  values().GetInt(key, value);
  return value;
}

bool SceneItemHelper::GetBoolValue(const std::string& key, bool default_value) const {
  bool value = default_value;
  values().GetBool(key, value);
  return value;
}

double SceneItemHelper::GetDoubleValue(const std::string& key, double default_value) const {
  double value = default_value;
  values().GetDouble(key, value);
  return value;
}

std::string SceneItemHelper::GetStringValue(const std::string& key, const std::string& default_value) const {
  return GetStringOrDefault(values(), key, default_value);
}

base::string16 SceneItemHelper::GetWStringValue(const std::string& key) const {
  return GetWStringOrDefault(values(), key);
}

int SceneItemHelper::GetObjectIntValue(const std::string& object_key, const std::string& key,
                                       int default_value) const {
  obs_proxy::SourcePropertyValues object(nullptr);
  int64_t value = default_value;
  // When there is no such object, |value| still holds the default.
  if (values().GetObject(object_key, object))
    object.GetInt(key, value);
  return static_cast<int>(value);
}

base::string16 SceneItemHelper::GetObjectWStringValue(const std::string& object_key, const std::string& key) const {
  obs_proxy::SourcePropertyValues object(nullptr);
  if (!values().GetObject(object_key, object))
    return base::string16();
  return GetWStringOrDefault(object, key);
}

uint32_t SceneItemHelper::GetArgbValue(const std::string& key, uint32_t default_argb) const {
  return GetColorValue(values(), key, default_argb);
}

void SceneItemHelper::SetIntValue(const std::string& key, int value) {
  values().SetInt(key, static_cast<int64_t>(value));
}

void SceneItemHelper::SetInt64Value(const std::string& key, int64_t value) {
  values().SetInt(key, value);
}

void SceneItemHelper::SetBoolValue(const std::string& key, bool value) {
  values().SetBool(key, value);
}

void SceneItemHelper::SetStringValue(const std::string& key, const std::string& value) {
  values().SetString(key, value);
}

void SceneItemHelper::SetWStringValue(const std::string& key, const base::string16& value) {
  values().SetString(key, base::UTF16ToUTF8(value));
}

// Opaque blue, 0xFF0000FF, swaps to 0xFFFF0000 and is stored as -65536. GetArgbValue reverses both
// steps.
void SceneItemHelper::SetColorValue(const std::string& key, uint32_t argb) {
  // Widened with sign: opaque colours are stored as negative numbers.
  values().SetInt(key, static_cast<int32_t>(SwapRedBlue(argb)));
}

void SceneItemHelper::SetObjectIntValue(const std::string& object_key, const std::string& key, int value) {
  obs_proxy::SourcePropertyValues object;
  // The existing object is loaded first so that its other keys survive when the whole object is
  // set again below. Without one, |object| stays as constructed and ends up holding just this key.
  values().GetObject(object_key, object);
  object.SetInt(key, static_cast<int64_t>(value));
  values().SetObject(object_key, std::move(object));
}

// Same load, change and set back as in SetObjectIntValue, for the same reason, with the text
// converted to UTF-8.
void SceneItemHelper::SetObjectWStringValue(const std::string& object_key, const std::string& key,
                                            const base::string16& value) {
  obs_proxy::SourcePropertyValues object;
  values().GetObject(object_key, object);
  object.SetString(key, base::UTF16ToUTF8(value));
  values().SetObject(object_key, std::move(object));
}

// Filter settings -----------------------------------------------------------

FilterValue<int> SceneItemHelper::GetFilterIntValue(const std::string& filter, const std::string& key,
                                                    int default_value) {
  return ReadFilterValue<int>(GetFilter(filter), key, default_value,
                              [&key](const obs_proxy::SourcePropertyValues& values, int& out) {
                                // The engine's reader fills an int64_t, so the value passes
                                // through a wider local that starts out as the default.
                                int64_t value = out;
                                values.GetInt(key, value);
                                out = static_cast<int>(value);
                              });
}

FilterValue<double> SceneItemHelper::GetFilterDoubleValue(const std::string& filter, const std::string& key,
                                                          double default_value) {
  return ReadFilterValue<double>(GetFilter(filter), key, default_value,
                                 [&key](const obs_proxy::SourcePropertyValues& values, double& out) {
                                   values.GetDouble(key, out);
                                 });
}

FilterValue<std::string> SceneItemHelper::GetFilterStringValue(const std::string& filter, const std::string& key,
                                                               const std::string& default_value) {
  return ReadFilterValue<std::string>(GetFilter(filter), key, default_value,
                                      [&key](const obs_proxy::SourcePropertyValues& values, std::string& out) {
                                        values.GetString(key, out);
                                      });
}

FilterValue<bool> SceneItemHelper::GetFilterBoolValue(const std::string& filter, const std::string& key,
                                                      bool default_value) {
  return ReadFilterValue<bool>(GetFilter(filter), key, default_value,
                               [&key](const obs_proxy::SourcePropertyValues& values, bool& out) {
                                 values.GetBool(key, out);
                               });
}

bool SceneItemHelper::SetFilterIntValue(const std::string& filter, const std::string& key, int value) {
  // Capturing by reference works because WriteFilterValue runs the lambda before it returns and
  // does not keep it.
  return WriteFilterValue(GetFilter(filter), [&](obs_proxy::SourcePropertyValues& values) {
    values.SetInt(key, static_cast<int64_t>(value));
  });
}

bool SceneItemHelper::SetFilterDoubleValue(const std::string& filter, const std::string& key, double value) {
  return WriteFilterValue(GetFilter(filter),
                          [&](obs_proxy::SourcePropertyValues& values) { values.SetDouble(key, value); });
}

bool SceneItemHelper::SetFilterStringValue(const std::string& filter, const std::string& key,
                                           const std::string& value) {
  return WriteFilterValue(GetFilter(filter),
                          [&](obs_proxy::SourcePropertyValues& values) { values.SetString(key, value); });
}

bool SceneItemHelper::SetFilterBoolValue(const std::string& filter, const std::string& key, bool value) {
  return WriteFilterValue(GetFilter(filter),
                          [&](obs_proxy::SourcePropertyValues& values) { values.SetBool(key, value); });
}

// Filters -------------------------------------------------------------------

bool SceneItemHelper::EnsureFilter(obs_proxy::FilterType type, const std::string& name) {
  // A filter that already exists keeps its place: the reordering below happens only after an
  // addition.
  if (GetFilter(name))
    return true;
  if (!AddFilter(type, name))
    return false;
  // This is a virtual call, so the derived helper decides which filters are managed.
  std::vector<std::string> managed = GetOrderedFilterNames();
  if (managed.empty())
    return true;

  // Builds the complete new order: managed filters that exist, in their fixed order, then the
  // others. On a microphone, "noise", "gain_filter" and a newly added "reverb_filter" become
  // "gain_filter", "reverb_filter", "noise".
  std::vector<obs_proxy::Filter*> order;
  for (const std::string& managed_name : managed) {
    if (obs_proxy::Filter* filter = GetFilter(managed_name))
      order.push_back(filter);
  }
  // Filters outside the managed list keep their order relative to one another. A filter just added
  // under an unmanaged name lands here too.
  for (obs_proxy::Filter* filter : GetFilters()) {
    if (std::find(managed.begin(), managed.end(), filter->name()) == managed.end())
      order.push_back(filter);
  }
  ReorderFilters(order);
  return true;
}

void SceneItemHelper::RemoveFilter(const std::string& name) {
  // Makes removal of an absent filter a no-op, so callers such as SetColorFilterOpacity need not
  // check first.
  if (!GetFilter(name))
    return;
  if (item_)
    item_->RemoveFilter(name);
  else
    device_->RemoveFilter(name);
}

void SceneItemHelper::Update() {
  if (item_)
    item_->Update();
  else
    device_->Update();
  UpdateFilters();
}

void SceneItemHelper::UpdateFilters() {
  for (obs_proxy::Filter* filter : GetFilters())
    filter->Update();
}

obs_proxy::Filter* SceneItemHelper::GetFilter(const std::string& name) const {
  // Here and in the other filter operations a null item_ means that the helper was built on a
  // device, so device_ is used without a check of its own.
  return item_ ? item_->GetFilter(name) : device_->GetFilter(name);
}

obs_proxy::Filter* SceneItemHelper::AddFilter(obs_proxy::FilterType type, const std::string& name) {
  return item_ ? item_->AddFilter(type, name) : device_->AddFilter(type, name);
}

std::vector<obs_proxy::Filter*> SceneItemHelper::GetFilters() const {
  return item_ ? item_->GetFilters() : device_->GetFilters();
}

void SceneItemHelper::ReorderFilters(const std::vector<obs_proxy::Filter*>& order) {
  if (item_)
    item_->ReorderFilters(order);
  else
    device_->ReorderFilters(order);
}

int SceneItemHelper::GetColorFilterOpacity() {
  // A missing filter reads as 100, the same value at which SetColorFilterOpacity removes it, so
  // the two agree and |found| can be ignored.
  return GetFilterIntValue("color_filter", "opacity", 100).value;
}

void SceneItemHelper::SetColorFilterOpacity(int percent) {
  // Full opacity is expressed by having no filter at all. Removing it also drops any other
  // settings the filter held.
  if (percent == 100) {
    RemoveFilter("color_filter");
    return;
  }
  // Has to come before the write, because the setter does nothing when the filter is absent. If
  // the engine cannot create the filter, the new opacity is dropped.
  EnsureFilter(obs_proxy::FilterType::ColorFilter, "color_filter");
  SetFilterIntValue("color_filter", "opacity", percent);
}

// Forwarded to the item -------------------------------------------------------

base::string16 SceneItemHelper::GetName() const {
  return base::UTF8ToUTF16(item_->name());
}

bool SceneItemHelper::SetName(const base::string16& name) {
  return item_->Rename(base::UTF16ToUTF8(name));
}

obs_proxy::SceneItemTransform SceneItemHelper::GetTransform() const {
  return item_->GetTransform();
}

void SceneItemHelper::SetTransform(const obs_proxy::SceneItemTransform& transform) {
  item_->SetTransform(transform);
}

void SceneItemHelper::FlipHorizontal() {
  item_->FlipHorizontal();
}

void SceneItemHelper::FlipVertical() {
  item_->FlipVertical();
}

void SceneItemHelper::RotateLeft() {
  item_->RotateLeft();
}

void SceneItemHelper::RotateRight() {
  item_->RotateRight();
}

void SceneItemHelper::SetFitToScreen(bool fit) {
  item_->SetFitToScreen(fit);
}

// Looked up afresh on each call instead of being kept. Null when there is no current scene
// collection, as well as when the collection gives none for the item; the volume methods all check
// for it.
obs_proxy::VolumeController* SceneItemHelper::GetVolumeController() const {
  obs_proxy::SceneCollection* collection = GetCurrentSceneCollection();
  return collection ? collection->GetVolumeController(item_, obs_proxy::AudioSourceKind::SceneItem) : nullptr;
}

bool SceneItemHelper::IsMuted() const {
  obs_proxy::VolumeController* controller = GetVolumeController();
  return controller && controller->IsMuted();
}

void SceneItemHelper::SetMuted(bool muted) {
  if (obs_proxy::VolumeController* controller = GetVolumeController())
    controller->SetMuted(muted);
}

int SceneItemHelper::GetVolumeDeflection() const {
  obs_proxy::VolumeController* controller = GetVolumeController();
  // Deflection is a fraction, with 1.0 for 100 %. Rounding keeps a percentage stable through a
  // write and a read: 29 becomes 0.29f, which times 100 lands just below 29, and truncation would
  // turn it into 28.
  return controller ? static_cast<int>(std::lround(controller->GetDeflection() * 100.0)) : 100;
}

void SceneItemHelper::SetVolumeDeflection(int percent) {
  if (obs_proxy::VolumeController* controller = GetVolumeController())
    controller->SetDeflection(static_cast<float>(percent) / 100.0f);
}

obs_proxy::SourceProperties* SceneItemHelper::GetProperties(bool refresh) const {
  return item_->GetProperties(refresh);
}

bool SceneItemHelper::HasProperty(const std::string& name) const {
  obs_proxy::SourceProperties* properties = GetProperties(true);
  // Missing properties count as not having the property, so a false result does not tell the two
  // cases apart.
  return properties && properties->find(name) != properties->end();
}

std::vector<StringListItem> SceneItemHelper::GetStringList(const std::string& name) const {
  obs_proxy::SourceProperties* properties = GetProperties(true);
  return properties ? GetStringListItems(*properties, name) : std::vector<StringListItem>();
}

std::vector<IntListItem> SceneItemHelper::GetIntList(const std::string& name) const {
  obs_proxy::SourceProperties* properties = GetProperties(true);
  return properties ? GetIntListItems(*properties, name) : std::vector<IntListItem>();
}

// Free functions ------------------------------------------------------------

namespace {

// Common body of GetStringListItems and GetIntListItems, which differ only in how |read_value|
// fetches an entry's value. An unknown name and a property that MakeListProperty gives no list for
// both end in an empty result.
template <typename Item, typename ReadValue>
std::vector<Item> ListItems(const obs_proxy::SourceProperties& properties, const std::string& name,
                            ReadValue read_value) {
  std::vector<Item> items;
  auto it = properties.find(name);
  if (it == properties.end())
    return items;
  std::unique_ptr<obs_proxy::ListProperty> list = obs_proxy::MakeListProperty(*it);
  if (!list)
    return items;
  // Disabled entries are copied too, marked by |enabled|, so an index in the result equals the
  // index in the engine's list. The braces fill Item by position, so its members must stay in the
  // order enabled, value, name.
  for (size_t i = 0; i < list->GetItemCount(); ++i)
    items.push_back({list->IsItemEnabled(i), read_value(*list, i), base::UTF8ToUTF16(list->GetItemName(i))});
  return items;
}

}  // namespace

std::vector<StringListItem> GetStringListItems(const obs_proxy::SourceProperties& properties,
                                               const std::string& name) {
  return ListItems<StringListItem>(properties, name, [](const obs_proxy::ListProperty& list, size_t i) {
    return list.GetItemString(i);
  });
}

std::vector<IntListItem> GetIntListItems(const obs_proxy::SourceProperties& properties, const std::string& name) {
  return ListItems<IntListItem>(properties, name, [](const obs_proxy::ListProperty& list, size_t i) {
    return list.GetItemInt(i);
  });
}

// Converts before dividing, since integer division would give 0 for every value from min up to
// just below max; 25 in the range 0 to 100 gives 0.25. Nothing is clamped: a value outside the
// range gives a ratio outside 0 to 1.
float ValueToRatio(int value, int min, int max) {
  return static_cast<float>(value - min) / static_cast<float>(max - min);
}

// The inverse of ValueToRatio, rounded to the nearest integer. In the range -10 to 30, a ratio of
// 0.49 gives 40 * 0.49 - 10 = 9.6 and so 10, where truncation would give 9. The ratio is not
// clamped either.
int RatioToValue(float ratio, int min, int max) {
  return static_cast<int>(std::round(static_cast<float>(max - min) * ratio + static_cast<float>(min)));
}

namespace {

// The heap copy of the callback; the handler frees it after its one run.
struct OneShotUpdate {
  // Not owned. It has to outlive the wait for the update, because the handler calls it to
  // uninstall itself.
  obs_proxy::SceneItem* item;
  base::Closure callback;
};

// |user_data| is the OneShotUpdate that InstallOneShotDeferredUpdateHandler allocated; ownership
// passes to the local pointer here.
void RunOneShotDeferredUpdate(obs_source* /*source*/, void* user_data) {
  std::unique_ptr<OneShotUpdate> update(static_cast<OneShotUpdate*>(user_data));
  // Cleared before the callback runs, so that the callback can install a new one-shot handler;
  // with this one still in place, that request would be ignored. |update| is held locally, so the
  // callback stays valid after the handler is gone.
  update->item->InstallDeferredUpdateHandler(nullptr, nullptr);
  update->callback.Run();
}

}  // namespace

void InstallOneShotDeferredUpdateHandler(obs_proxy::SceneItem* item, base::Closure callback) {
  // The first request wins. Checking before the allocation below means that an ignored request
  // leaves nothing to free.
  if (item->IsDeferredUpdateHandlerInstalled())
    return;
  // The handler's argument is a plain void pointer, so ownership is handed over raw and taken back
  // in RunOneShotDeferredUpdate.
  item->InstallDeferredUpdateHandler(&RunOneShotDeferredUpdate, new OneShotUpdate{item, std::move(callback)});
}
