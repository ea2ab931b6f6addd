// Settings of camera items: device and resolution, and the camera's
// filters (chroma key, beauty, brightness and contrast, face sticker),
// which always stand in that order at the front of the filter list.
#pragma once

#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"

// One of the controls the capture device itself offers, as the source
// lists it.
struct CameraDeviceControl {
  enum class Kind { kSlider, kSwitch, kMenu };

  std::string name;
  Kind kind = Kind::kSlider;
  bool enabled = true;
  // The value the device starts with.
  int default_value = 0;
  // A slider's range and step.
  int min = 0;
  int max = 0;
  int step = 1;
  // A menu's entries.
  std::vector<IntListItem> choices;
};

class CameraSceneItemHelper : public SceneItemHelper {
 public:
  using SceneItemHelper::SceneItemHelper;

  // SceneItemHelper:
  std::vector<std::string> GetOrderedFilterNames() const override;

  // Device ------------------------------------------------------------------
  std::vector<StringListItem> GetVideoDevices() const;
  std::string GetVideoDeviceId() const { return GetStringValue("video_device_id", std::string()); }
  void SetVideoDeviceId(const std::string& id) { SetStringValue("video_device_id", id); }
  // The first entry (empty value) stands for the device's own choice.
  std::vector<StringListItem> GetResolutions() const;
  std::string GetResolution() const;
  void SetResolution(const std::string& resolution);
  std::vector<IntListItem> GetAudioOutputModes() const;
  int64_t GetAudioOutputMode() const { return GetInt64Value("audio_output_mode", 0); }
  void SetAudioOutputMode(int64_t mode) { SetInt64Value("audio_output_mode", mode); }

  // The device's own controls, properties refreshed; empty for a device
  // without any. A value is an integer (a switch's 0 or 1): the one set
  // here, else the one the device starts with. Setters apply on Update.
  std::vector<CameraDeviceControl> GetDeviceControls() const;
  int GetDeviceControlValue(const CameraDeviceControl& control) const;
  void SetDeviceControlValue(const std::string& name, int value);

  // Face sticker ------------------------------------------------------------
  int GetFaceStickerIndex() const { return GetIntValue("face_sticker_index", 0); }
  void SetFaceStickerIndex(int index);

  // Chroma key: the setters write only while the key is switched on --------
  bool IsChromaKeyEnabled();
  void SetChromaKeyEnabled(bool enabled);
  // 0 green, 1 blue, 2 magenta.
  int GetChromaKeyColorType();
  void SetChromaKeyColorType(int type);
  int GetSimilarity() { return GetFilterIntValue("chroma_key", "similarity", 400).value; }
  void SetSimilarity(int value) { SetFilterIntValue("chroma_key", "similarity", value); }
  int GetSmoothness() { return GetFilterIntValue("chroma_key", "smoothness", 80).value; }
  void SetSmoothness(int value) { SetFilterIntValue("chroma_key", "smoothness", value); }
  int GetSpill() { return GetFilterIntValue("chroma_key", "spill", 100).value; }
  void SetSpill(int value) { SetFilterIntValue("chroma_key", "spill", value); }
  int GetChromaKeyOpacity() { return GetFilterIntValue("chroma_key", "opacity", 100).value; }
  void SetChromaKeyOpacity(int value) { SetFilterIntValue("chroma_key", "opacity", value); }

  // Beauty: the filter lives while any of its three levels is not 0 --------
  int GetBlurLevel() { return GetFilterIntValue("beauty", "blur_level", 0).value; }
  void SetBlurLevel(int value) { SetBeautyValue("blur_level", value); }
  int GetLightenLevel() { return GetFilterIntValue("beauty", "lighten_level", 0).value; }
  void SetLightenLevel(int value) { SetBeautyValue("lighten_level", value); }
  int GetBeautyColorFilter() { return GetFilterIntValue("beauty", "color_filter", 0).value; }
  void SetBeautyColorFilter(int value) { SetBeautyValue("color_filter", value); }

  // Colour adjustment in percent, stored as fractions -----------------------
  int GetBrightness() { return GetColorAdjustment("brightness"); }
  void SetBrightness(int percent) { SetColorAdjustment("brightness", "contrast", percent); }
  int GetContrast() { return GetColorAdjustment("contrast"); }
  void SetContrast(int percent) { SetColorAdjustment("contrast", "brightness", percent); }

 private:
  void SetBeautyValue(const std::string& key, int value);
  int GetColorAdjustment(const std::string& key);
  void SetColorAdjustment(const std::string& key, const std::string& other_key, int percent);
};
