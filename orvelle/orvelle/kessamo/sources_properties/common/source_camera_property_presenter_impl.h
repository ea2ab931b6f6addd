// The presenter of camera items: the capture device, its resolution and
// audio output, volume and mute, mirroring, the beauty filter, brightness
// and contrast, the chroma key and face stickers. Each of the camera
// editor's pages takes and restores its own snapshot (device, beauty,
// colour), so the kind's single snapshot is unused.
//
// A device switch is applied at once; the engine reopens the device on
// its own thread and reports back, and the view delegate then hears
// OnDeviceUpdated on the UI thread. A presenter destroyed before that
// report drops it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "base/strings/string16.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_property_presenter.h"

class CameraSceneItemHelper;

class CameraPropertyViewDelegate {
 public:
  virtual ~CameraPropertyViewDelegate() = default;
  // The engine has finished switching to the device last set.
  virtual void OnDeviceUpdated() = 0;
};

class SourceCameraPropertyPresenterImpl : public SourcePropertyPresenter {
 public:
  // |view| may be null; it must outlive the presenter.
  SourceCameraPropertyPresenterImpl(obs_proxy::SceneItem* item, CameraPropertyViewDelegate* view);
  ~SourceCameraPropertyPresenterImpl() override;

  float GetVolume() const;
  void SetVolume(float ratio);
  bool IsMuted() const;
  void SetMuted(bool muted);

  // With an entry of |default_text| and an empty id in front, unless the
  // list is empty.
  std::vector<StringListItem> GetVideoDevices(const base::string16& default_text) const;
  std::string GetVideoDeviceId() const;
  void SetVideoDeviceId(const std::string& id);
  void FlipVertical();
  void FlipHorizontal();

  float GetLightenLevel() const;
  void SetLightenLevel(float ratio);
  float GetBlurLevel() const;
  void SetBlurLevel(float ratio);
  int GetBeautyColorFilter() const;
  void SetBeautyColorFilter(int filter);
  float GetBrightness() const;
  void SetBrightness(float ratio);
  float GetContrast() const;
  void SetContrast(float ratio);

  // The device's own choice first (named |default_text|), then the sizes
  // written "WxH" up to 1920 x 1080.
  std::vector<StringListItem> GetResolutions(const base::string16& default_text) const;
  std::string GetResolution() const;
  // Empty: the device's own choice.
  void SetResolution(const std::string& resolution);
  std::vector<IntListItem> GetAudioOutputModes() const;
  int64_t GetAudioOutputMode() const;
  void SetAudioOutputMode(int64_t mode);

  bool IsChromaKeyEnabled() const;
  void SetChromaKeyEnabled(bool enabled);
  // 0 green, 1 blue, 2 magenta; any other type is stored as green.
  int GetChromaKeyColorType() const;
  bool SetChromaKeyColorType(int type);
  float GetSimilarity() const;
  bool SetSimilarity(float ratio);
  float GetSmoothness() const;
  bool SetSmoothness(float ratio);
  float GetSpill() const;
  bool SetSpill(float ratio);
  float GetChromaKeyOpacity() const;
  bool SetChromaKeyOpacity(float ratio);

  // Applies a device id just set and has the engine's report reach the
  // view delegate.
  void RegisterSceneItemDeferredUpdate();
  // The entries of a list written with a '#' after every entry.
  static std::vector<base::string16> SplitString(const base::string16& text);

  void SnapshotCamera();
  void RestoreCamera();
  void SnapshotBeauty();
  void RestoreBeauty();
  void SnapshotColor();
  void RestoreColor();

  int GetFaceStickerIndex() const;
  // 0 or less removes the sticker.
  void SetFaceStickerIndex(int index);

 private:
  void OnDeviceUpdated();

  std::unique_ptr<CameraSceneItemHelper> camera_helper_;
  std::unique_ptr<SourceSnapshot> camera_snapshot_;
  std::unique_ptr<SourceSnapshot> beauty_snapshot_;
  std::unique_ptr<SourceSnapshot> color_snapshot_;
  CameraPropertyViewDelegate* view_;
  base::WeakPtrFactory<SourceCameraPropertyPresenterImpl> weak_factory_{this};
};

// Whether a resolution text is "WxH" with nothing after the height, within
// 1920 x 1080.
bool IsOfferedCameraResolution(const std::string& resolution);
