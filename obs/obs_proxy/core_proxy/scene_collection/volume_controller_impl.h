// Volume, mute and live levels of one audio source, over a libobs fader and
// volume meter. Meter reports arrive on the engine's audio thread and are
// re-posted to the UI thread at most every 100 ms; everything else runs on
// the UI thread.
#ifndef OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_VOLUME_CONTROLLER_IMPL_H_
#define OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_VOLUME_CONTROLLER_IMPL_H_

#include <obs.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "base/memory/ref_counted.h"
#include "base/memory/weak_ptr.h"
#include "base/single_thread_task_runner.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"

namespace obs_proxy {

constexpr int64_t kLevelUpdateIntervalMs = 100;

class VolumeControllerImpl : public VolumeController {
 public:
  // Takes a reference of |source|. Construct on the UI thread.
  VolumeControllerImpl(obs_source_t *source, const std::string &name);
  ~VolumeControllerImpl() override;

  // VolumeController:
  void SetVolumeChangedHandler(const VolumeCallback &handler) override;
  void SetLevelUpdatedHandler(const LevelCallback &handler) override;
  void SetMuteChangedHandler(const MuteCallback &handler) override;
  bool IsMuted() const override;
  void SetMuted(bool muted) override;
  float GetVolumeDb() const override;
  void SetVolumeDb(float db) override;
  float GetDeflection() const override;
  void SetDeflection(float deflection) override;
  const std::string &name() const override { return name_; }

  obs_source_t *source() const { return source_; }

 private:
  static void OnVolumeLevelUpdated(void *data, const float magnitude[MAX_AUDIO_CHANNELS],
                                   const float peak[MAX_AUDIO_CHANNELS], const float input_peak[MAX_AUDIO_CHANNELS]);
  static void OnMuteSignal(void *data, calldata_t *params);
  static void OnVolumeSignal(void *data, calldata_t *params);

  void DeliverLevels(const std::vector<float> &magnitude, const std::vector<float> &peak,
                     const std::vector<float> &input_peak);

  std::atomic<int64_t> last_delivery_ms_{0};
  obs_source_t *source_;
  std::string name_;
  obs_fader_t *fader_;
  obs_volmeter_t *volmeter_;
  LevelCallback level_handler_;
  MuteCallback mute_handler_;
  VolumeCallback volume_handler_;
  scoped_refptr<base::SingleThreadTaskRunner> ui_task_runner_;
  base::WeakPtr<VolumeControllerImpl> weak_this_;
  base::WeakPtrFactory<VolumeControllerImpl> weak_factory_{this};
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_VOLUME_CONTROLLER_IMPL_H_
