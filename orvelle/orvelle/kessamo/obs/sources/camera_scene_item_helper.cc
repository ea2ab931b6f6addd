/*
 * Maps camera settings onto two stores: device, resolution and sticker index are values of the
 * item itself, while chroma key, beauty and colour adjustment live in filters attached to it. For
 * beauty and colour, a non-zero value first ensures the filter exists, and setting the last
 * non-zero value to 0 removes it. The device's own controls are discovered from the source's
 * property group, then read and written by name in an object of the same name.
 */
#include "orvelle/orvelle/kessamo/obs/sources/camera_scene_item_helper.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/source_properties.h"

namespace {

const char kChromaKey[] = "chroma_key";
const char kBeauty[] = "beauty";
const char kColorFilter[] = "color_filter";
// The three levels that together decide whether the beauty filter stays. Here "color_filter" is a
// setting inside that filter; the separate filter kColorFilter merely has the same text as its
// name.
const char* const kBeautyKeys[] = {"blur_level", "lighten_level", "color_filter"};
const char kDeviceControls[] = "device_controls";
const char kDeviceControlDefaults[] = "device_control_defaults";

// Rounds rather than truncates, because 0.29 * 100.0 comes out just below 29 in binary floating
// point and a plain cast would give 28.
int PercentOf(double fraction) {
  return static_cast<int>(std::round(fraction * 100.0));
}

// A control as the source describes it; false for kinds a device does not
// offer (menus of texts, numbers with fractions).
bool ReadDeviceControl(const obs_proxy::SourceProperty& property, CameraDeviceControl* control) {
  // Filled in before the kind is known, so on a false return the control is half set and must be
  // dropped, as GetDeviceControls does.
  control->name = property.GetName();
  control->enabled = property.IsEnabled();
  switch (property.GetType()) {
    case obs_proxy::PropertyType::Int: {
      std::unique_ptr<obs_proxy::IntProperty> slider = obs_proxy::MakeIntProperty(property);
      control->kind = CameraDeviceControl::Kind::kSlider;
      control->min = slider->GetMin();
      control->max = slider->GetMax();
      // A reported step of 0 or less becomes 1, so a slider can always move.
      control->step = std::max(1, slider->GetStep());
      // A range with a single value, such as 0 to 0, leaves nothing to adjust.
      return control->min < control->max;
    }
    case obs_proxy::PropertyType::Bool:
      control->kind = CameraDeviceControl::Kind::kSwitch;
      return true;
    case obs_proxy::PropertyType::List: {
      std::unique_ptr<obs_proxy::ListProperty> menu = obs_proxy::MakeListProperty(property);
      // The entries are read as integers below, so any other format is refused first.
      if (menu->GetFormat() != obs_proxy::ListFormat::Int)
        return false;
      control->kind = CameraDeviceControl::Kind::kMenu;
      for (size_t i = 0; i < menu->GetItemCount(); ++i)
        control->choices.push_back(
            {menu->IsItemEnabled(i), menu->GetItemInt(i), base::UTF8ToUTF16(menu->GetItemName(i))});
      return !control->choices.empty();
    }
    default:
      return false;
  }
}

}  // namespace

std::vector<std::string> CameraSceneItemHelper::GetOrderedFilterNames() const {
  return {kChromaKey, kBeauty, kColorFilter};
}

std::vector<StringListItem> CameraSceneItemHelper::GetVideoDevices() const {
  return GetStringList("video_device_id");
}

std::vector<StringListItem> CameraSceneItemHelper::GetResolutions() const {
  std::vector<StringListItem> resolutions = GetStringList("resolution");
  // The empty value is also what GetResolution returns and SetResolution accepts for the device's
  // own choice, so the three must agree.
  resolutions.insert(resolutions.begin(), StringListItem{true, std::string(), base::string16()});
  return resolutions;
}

std::string CameraSceneItemHelper::GetResolution() const {
  // The "resolution" text can be left over from an earlier choice, so it counts only while
  // res_type is 1.
  if (GetIntValue("res_type", 0) != 1)
    return std::string();
  return GetStringValue("resolution", std::string());
}

void CameraSceneItemHelper::SetResolution(const std::string& resolution) {
  if (resolution.empty()) {
    // Only the type is reset; the old "resolution" text stays stored and GetResolution ignores it.
    SetInt64Value("res_type", 0);
    return;
  }
  SetInt64Value("res_type", 1);
  SetStringValue("resolution", resolution);
}

std::vector<IntListItem> CameraSceneItemHelper::GetAudioOutputModes() const {
  return GetIntList("audio_output_mode");
}

std::vector<CameraDeviceControl> CameraSceneItemHelper::GetDeviceControls() const {
  std::vector<CameraDeviceControl> controls;
  obs_proxy::SourceProperties* properties = GetProperties(true);
  if (!properties)
    return controls;
  auto group = properties->find(kDeviceControls);
  if (group == properties->end() || group->GetType() != obs_proxy::PropertyType::Group)
    return controls;
  const std::unique_ptr<obs_proxy::GroupProperty> content = obs_proxy::MakeGroupProperty(*group);
  for (const obs_proxy::SourceProperty& property : content->GetContent()) {
    CameraDeviceControl control;
    if (ReadDeviceControl(property, &control))
      controls.push_back(std::move(control));
  }
  // Defaults come in a separate list, matched by control name, so this runs after the controls are
  // collected. A control with no entry keeps 0, and if a name occurs twice the last entry wins.
  for (const IntListItem& item : GetIntListItems(*properties, kDeviceControlDefaults)) {
    for (CameraDeviceControl& control : controls) {
      if (base::UTF8ToUTF16(control.name) == item.name)
        control.default_value = static_cast<int>(item.value);
    }
  }
  return controls;
}

int CameraSceneItemHelper::GetDeviceControlValue(const CameraDeviceControl& control) const {
  // The default comes from the passed control, so pass one obtained from GetDeviceControls, where
  // it has been filled in.
  return GetObjectIntValue(kDeviceControls, control.name, control.default_value);
}

void CameraSceneItemHelper::SetDeviceControlValue(const std::string& name, int value) {
  SetObjectIntValue(kDeviceControls, name, value);
}

void CameraSceneItemHelper::SetFaceStickerIndex(int index) {
  if (index <= 0)
    RemoveFilter("meshmodel");
  else
    EnsureFilter(obs_proxy::FilterType::MeshModelFilter, "meshmodel");
  // Written in both cases, so the getter does not go on reporting the old sticker after the filter
  // is removed.
  SetIntValue("face_sticker_index", index);
}

bool CameraSceneItemHelper::IsChromaKeyEnabled() {
  // Only the found flag matters here; the value looked up is ignored.
  return GetFilterBoolValue(kChromaKey, std::string(), false).found;
}

void CameraSceneItemHelper::SetChromaKeyEnabled(bool enabled) {
  if (enabled)
    EnsureFilter(obs_proxy::FilterType::ChromaKeyFilter, kChromaKey);
  else
    RemoveFilter(kChromaKey);
}

int CameraSceneItemHelper::GetChromaKeyColorType() {
  // Any text other than "blue" or "magenta" reads as 0, green, just as the setter writes "green"
  // for any type other than 1 or 2.
  std::string type = GetFilterStringValue(kChromaKey, "key_color_type", "green").value;
  if (type == "blue")
    return 1;
  if (type == "magenta")
    return 2;
  return 0;
}

void CameraSceneItemHelper::SetChromaKeyColorType(int type) {
  const char* text = type == 1 ? "blue" : type == 2 ? "magenta" : "green";
  SetFilterStringValue(kChromaKey, "key_color_type", text);
}

void CameraSceneItemHelper::SetBeautyValue(const std::string& key, int value) {
  if (value != 0) {
    EnsureFilter(obs_proxy::FilterType::BeautyFilter, kBeauty);
    SetFilterIntValue(kBeauty, key, value);
    return;
  }
  // The key being cleared is skipped because its old value is still stored. With blur 30 and the
  // others 0, setting blur to 0 removes the filter; with lighten at 20 the filter stays and blur
  // is written as 0.
  bool others_zero = true;
  for (const char* other : kBeautyKeys) {
    if (key != other && GetFilterIntValue(kBeauty, other, 0).value != 0)
      others_zero = false;
  }
  if (others_zero)
    RemoveFilter(kBeauty);
  else
    SetFilterIntValue(kBeauty, key, 0);
}

int CameraSceneItemHelper::GetColorAdjustment(const std::string& key) {
  return PercentOf(GetFilterDoubleValue(kColorFilter, key, 0.0).value);
}

// Brightness and contrast share one filter, so each setter names the other as other_key. A percent
// of 25 is stored as 0.25.
void CameraSceneItemHelper::SetColorAdjustment(const std::string& key, const std::string& other_key, int percent) {
  if (percent != 0) {
    EnsureFilter(obs_proxy::FilterType::ColorFilter, kColorFilter);
    SetFilterDoubleValue(kColorFilter, key, percent / 100.0);
    return;
  }
  // Compared as a rounded percent, so a stored 0.004, which the getter shows as 0, does not keep
  // the filter alive.
  if (PercentOf(GetFilterDoubleValue(kColorFilter, other_key, 0.0).value) == 0)
    RemoveFilter(kColorFilter);
  else
    SetFilterDoubleValue(kColorFilter, key, 0.0);
}
