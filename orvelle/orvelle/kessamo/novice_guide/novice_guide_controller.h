// The trial source of the first-run guide. While a page of the guide is
// shown, exactly one source of that page's kind stands in the current
// scene, so the preview shows what the streamer is choosing; the page's
// edits go to that source at once. Leaving the page removes it again;
// finishing the guide keeps it. The pages touch the engine only through
// this object. Process-wide, UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/callback.h"
#include "base/strings/string16.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_camera_property_presenter_impl.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_receiver_property_presenter_impl.h"

class GameSceneItemHelper;
class MonitorSceneItemHelper;
class WindowSceneItemHelper;
class SceneItemHelper;

namespace obs_proxy {
class SceneItem;
}

enum GuideType : int32_t {
  None = 0,
  Game = 1,
  Screen = 2,
  Window = 3,
  Mobile = 4,
  Camera = 5,
};

// Set by the pages; each may be empty.
struct NoviceGuideCallbacks {
  base::Closure camera_changed;
  base::Closure receiver_signal;
  base::Callback<void(bool)> receiver_state;
  base::Closure mobile_removed;
};

// It is the view of the camera and phone source presenters: their reports
// run the camera and receiver callbacks.
class NoviceGuideController : public CameraPropertyViewDelegate, public ReceiverPropertyViewDelegate {
 public:
  using NamedStrings = std::vector<std::pair<base::string16, std::string>>;
  using NamedIndexes = std::vector<std::pair<base::string16, int64_t>>;

  static NoviceGuideController* GetInstance();

  NoviceGuideController();
  ~NoviceGuideController() override;
  NoviceGuideController(const NoviceGuideController&) = delete;
  NoviceGuideController& operator=(const NoviceGuideController&) = delete;

  void SetGuideType(GuideType type);
  // Keeps the trial source in the scene, fitted and selected alone, and
  // forgets it.
  void ConfirmGuideSource();
  bool HasGuideSource(GuideType type) const;
  NoviceGuideCallbacks& callbacks() { return callbacks_; }

  GuideType cur_type() const { return cur_type_; }
  // The trial source's scene and item, while one is in the scene.
  bool has_source() const { return source_present_; }
  const std::string& scene_name() const { return scene_name_; }
  const std::string& item_name() const { return item_name_; }

  // Game (only while the type is Game).
  NamedStrings GetGameWindows() const;
  std::string GetGameWindow() const;
  void SetGameWindow(const std::string& spec, bool adapted);
  // Screen (only while Screen).
  NamedIndexes GetMonitors() const;
  int64_t GetMonitor() const;
  void SetMonitor(int64_t index);
  // Window (only while Window).
  NamedStrings GetWindows() const;
  std::string GetWindow() const;
  void SetWindow(const std::string& spec, bool fit);
  // Camera (only while Camera). The device is set at once; the engine
  // opens it on its own thread, and `camera_changed` runs once it has.
  NamedStrings GetVideoDevices() const;
  // The first entry (automatic) is labelled |first_label|.
  NamedStrings GetResolutions(const base::string16& first_label) const;
  std::string GetVideoDeviceId() const;
  std::string GetResolution() const;
  void SetVideoDeviceId(const std::string& id);
  void SetResolution(const std::string& value);
  // Mobile: the phone source's presenter (shared with the page's pairing
  // panel); empty for the other types.
  std::shared_ptr<SourceReceiverPropertyPresenterImpl> GetMobilePresenter() const;

  // CameraPropertyViewDelegate:
  void OnDeviceUpdated() override;
  // ReceiverPropertyViewDelegate:
  void OnReceiverReady() override;
  void OnReceiverStateChanged(bool connected) override;

 private:
  void AddGuideSource(GuideType type);
  void RemoveGuideSource();
  void DropHelpers();
  void RunMobileRemoved();

  GuideType cur_type_ = None;
  GuideType previous_type_ = None;
  bool source_present_ = false;
  std::string scene_name_;
  std::string item_name_;
  NoviceGuideCallbacks callbacks_;
  std::unique_ptr<GameSceneItemHelper> game_scene_item_helper_;
  std::unique_ptr<MonitorSceneItemHelper> monitor_scene_item_helper_;
  std::unique_ptr<WindowSceneItemHelper> window_scene_item_helper_;
  std::shared_ptr<SourceReceiverPropertyPresenterImpl> mobile_presenter_;
  std::unique_ptr<SourceCameraPropertyPresenterImpl> camera_prop_presenter_;
};
