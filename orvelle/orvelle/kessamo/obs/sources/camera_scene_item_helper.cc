#include "orvelle/orvelle/kessamo/obs/sources/camera_scene_item_helper.h"

#include <cmath>

#include "obs/obs_proxy/public/proxy/source_properties.h"
#include "orvelle/orvelle/kessamo/obs/sources/button_property_click.h"

namespace {

const char kChromaKey[] = "chroma_key";
const char kBeauty[] = "beauty";
const char kColorFilter[] = "color_filter";
const char* const kBeautyKeys[] = {"blur_level", "lighten_level", "color_filter"};

int PercentOf(double fraction) {
  return static_cast<int>(std::round(fraction * 100.0));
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
  resolutions.insert(resolutions.begin(), StringListItem{true, std::string(), base::string16()});
  return resolutions;
}

std::string CameraSceneItemHelper::GetResolution() const {
  if (GetIntValue("res_type", 0) != 1)
    return std::string();
  return GetStringValue("resolution", std::string());
}

void CameraSceneItemHelper::SetResolution(const std::string& resolution) {
  if (resolution.empty()) {
    SetInt64Value("res_type", 0);
    return;
  }
  SetInt64Value("res_type", 1);
  SetStringValue("resolution", resolution);
}

std::vector<IntListItem> CameraSceneItemHelper::GetAudioOutputModes() const {
  return GetIntList("audio_output_mode");
}

void CameraSceneItemHelper::ShowVideoConfig() {
  ClickButtonProperty(item(), "video_config");
}

void CameraSceneItemHelper::SetFaceStickerIndex(int index) {
  if (index <= 0)
    RemoveFilter("meshmodel");
  else
    EnsureFilter(obs_proxy::FilterType::MeshModelFilter, "meshmodel");
  SetIntValue("face_sticker_index", index);
}

bool CameraSceneItemHelper::IsChromaKeyEnabled() {
  return GetFilterBoolValue(kChromaKey, std::string(), false).found;
}

void CameraSceneItemHelper::SetChromaKeyEnabled(bool enabled) {
  if (enabled)
    EnsureFilter(obs_proxy::FilterType::ChromaKeyFilter, kChromaKey);
  else
    RemoveFilter(kChromaKey);
}

int CameraSceneItemHelper::GetChromaKeyColorType() {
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

void CameraSceneItemHelper::SetColorAdjustment(const std::string& key, const std::string& other_key, int percent) {
  if (percent != 0) {
    EnsureFilter(obs_proxy::FilterType::ColorFilter, kColorFilter);
    SetFilterDoubleValue(kColorFilter, key, percent / 100.0);
    return;
  }
  if (PercentOf(GetFilterDoubleValue(kColorFilter, other_key, 0.0).value) == 0)
    RemoveFilter(kColorFilter);
  else
    SetFilterDoubleValue(kColorFilter, key, 0.0);
}
