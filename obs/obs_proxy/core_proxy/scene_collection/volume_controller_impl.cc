/*
 * Connects one libobs source to the volume, mute and level handlers. Mute and volume signals run
 * their handlers directly, while meter reports are copied, thinned out and posted to the thread
 * the controller was built on. Decibel values of an audio device live in its gain filter, whereas
 * deflection always goes through the fader. The destructor stops the callbacks first and gives up
 * the source last, because the signal handler belongs to the source.
 */
#include "obs/obs_proxy/core_proxy/scene_collection/volume_controller_impl.h"

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/thread_task_runner_handle.h"
#include "base/time/time.h"
#include "obs/obs_proxy/public/proxy/obs_proxy.h"

namespace obs_proxy {
namespace {

bool IsGainFilter(Filter *filter) {
  return filter->type() == FilterType::GainFilter;
}

// Null when there is no proxy or collection, and also when the owner is a scene item or nobody;
// callers then take their path without a device.
AudioDevice *OwningDevice(const VolumeController *controller) {
  SceneCollection *collection = GetCoreProxy() ? GetCoreProxy()->GetSceneCollection() : nullptr;
  if (!collection)
    return nullptr;
  AudioSourceRef owner = collection->GetVolumeControllerOwner(const_cast<VolumeController *>(controller));
  // |owner| is a void pointer, so |kind| has to be checked before the cast.
  return owner.kind == AudioSourceKind::AudioDevice ? static_cast<AudioDevice *>(owner.owner) : nullptr;
}

}  // namespace

VolumeControllerImpl::VolumeControllerImpl(obs_source_t *source, const std::string &name)
    : source_(obs_source_get_ref(source)),
      name_(name),
      fader_(obs_fader_create(OBS_FADER_CUBIC)),
      volmeter_(obs_volmeter_create(OBS_FADER_LOG)),
      ui_task_runner_(base::ThreadTaskRunnerHandle::Get()) {
  // Made once here so that the audio thread only copies a finished weak pointer and does not touch
  // the factory.
  weak_this_ = weak_factory_.GetWeakPtr();
  obs_volmeter_add_callback(volmeter_, OnVolumeLevelUpdated, this);
  signal_handler_t *signals = obs_source_get_signal_handler(source_);
  signal_handler_connect(signals, "mute", OnMuteSignal, this);
  signal_handler_connect(signals, "volume", OnVolumeSignal, this);
  // Attaching loads the source's present volume into the fader, so GetDeflection is right before
  // anything has been set.
  obs_fader_attach_source(fader_, source_);
  obs_volmeter_attach_source(volmeter_, source_);
}

VolumeControllerImpl::~VolumeControllerImpl() {
  // Removing the callback waits out a report being delivered right now.
  obs_volmeter_remove_callback(volmeter_, OnVolumeLevelUpdated, this);
  signal_handler_t *signals = obs_source_get_signal_handler(source_);
  signal_handler_disconnect(signals, "mute", OnMuteSignal, this);
  signal_handler_disconnect(signals, "volume", OnVolumeSignal, this);
  obs_volmeter_detach_source(volmeter_);
  obs_fader_detach_source(fader_);
  obs_volmeter_destroy(volmeter_);
  obs_fader_destroy(fader_);
  // The meter can post nothing more by now; this cancels the DeliverLevels tasks still in the
  // queue, which would otherwise run on a destroyed object.
  weak_factory_.InvalidateWeakPtrs();
  obs_source_release(source_);
}

// Each of the three slots holds one callback: a new one replaces the old, and a null one stops the
// reports.
void VolumeControllerImpl::SetVolumeChangedHandler(const VolumeCallback &handler) {
  volume_handler_ = handler;
}

void VolumeControllerImpl::SetLevelUpdatedHandler(const LevelCallback &handler) {
  level_handler_ = handler;
}

void VolumeControllerImpl::SetMuteChangedHandler(const MuteCallback &handler) {
  mute_handler_ = handler;
}

bool VolumeControllerImpl::IsMuted() const {
  return obs_source_muted(source_);
}

void VolumeControllerImpl::SetMuted(bool muted) {
  // libobs raises "mute" even when the state stays the same, so the comparison spares the handler
  // an empty change.
  if (muted != IsMuted())
    obs_source_set_muted(source_, muted);
}

float VolumeControllerImpl::GetVolumeDb() const {
  AudioDevice *device = OwningDevice(this);
  if (!device)
    return obs_fader_get_db(fader_);
  // Stays 0, meaning unchanged gain, when the device has no gain filter or the filter has no "db"
  // value. The first gain filter decides.
  double db = 0.0;
  for (Filter *filter : device->GetFilters()) {
    if (IsGainFilter(filter)) {
      filter->values().GetDouble("db", db);
      break;
    }
  }
  return static_cast<float>(db);
}

// Acts on audio devices only; with any other owner it changes nothing. The new value takes effect
// at Update, not when it is stored.
void VolumeControllerImpl::SetVolumeDb(float db) {
  AudioDevice *device = OwningDevice(this);
  if (!device)
    return;
  for (Filter *filter : device->GetFilters()) {
    if (!IsGainFilter(filter))
      continue;
    filter->values().SetDouble("db", db);
    filter->Update();
  }
}

float VolumeControllerImpl::GetDeflection() const {
  return obs_fader_get_deflection(fader_);
}

void VolumeControllerImpl::SetDeflection(float deflection) {
  // Sets the source's volume, which raises "volume", so the volume handler runs before this call
  // returns.
  obs_fader_set_deflection(fader_, deflection);
}

void VolumeControllerImpl::OnVolumeLevelUpdated(void *data, const float magnitude[MAX_AUDIO_CHANNELS],
                                                const float peak[MAX_AUDIO_CHANNELS],
                                                const float input_peak[MAX_AUDIO_CHANNELS]) {
  auto *instance = static_cast<VolumeControllerImpl *>(data);
  DCHECK(instance);
  if (!instance)
    return;
  const int64_t now_ms = (base::TimeTicks::Now() - base::TimeTicks()).InMilliseconds();
  // With the last delivery at 1000 ms, a report at 1060 is dropped and one at 1100 goes through.
  // Dropped reports are not merged into the next, so a short peak in one is lost.
  if (now_ms - instance->last_delivery_ms_.load() < kLevelUpdateIntervalMs)
    return;
  // libobs lends these arrays for the length of the call, so the posted task needs copies.
  std::vector<float> magnitudes(magnitude, magnitude + MAX_AUDIO_CHANNELS);
  std::vector<float> peaks(peak, peak + MAX_AUDIO_CHANNELS);
  std::vector<float> input_peaks(input_peak, input_peak + MAX_AUDIO_CHANNELS);
  instance->ui_task_runner_->PostTask(FROM_HERE, base::Bind(&VolumeControllerImpl::DeliverLevels, instance->weak_this_,
                                                            magnitudes, peaks, input_peaks));
  instance->last_delivery_ms_ = now_ms;
}

void VolumeControllerImpl::DeliverLevels(const std::vector<float> &magnitude, const std::vector<float> &peak,
                                         const std::vector<float> &input_peak) {
  // The handler is read here and not in OnVolumeLevelUpdated, so it is used on the same thread
  // that sets it and needs no lock.
  if (!level_handler_.is_null())
    level_handler_.Run(name_, magnitude, peak, input_peak);
}

void VolumeControllerImpl::OnMuteSignal(void *data, calldata_t *params) {
  auto *self = static_cast<VolumeControllerImpl *>(data);
  // Signals run on the thread that made the change, so mute and volume must be changed on the UI
  // thread; the handler is called with no hop between threads.
  DCHECK(self->ui_task_runner_->RunsTasksOnCurrentThread());
  if (!self->mute_handler_.is_null())
    self->mute_handler_.Run(self->name_, calldata_bool(params, "muted"));
}

void VolumeControllerImpl::OnVolumeSignal(void *data, calldata_t *params) {
  auto *self = static_cast<VolumeControllerImpl *>(data);
  DCHECK(self->ui_task_runner_->RunsTasksOnCurrentThread());
  // The value is the source's linear multiplier, where 1.0 is unchanged volume; it is neither
  // decibels nor deflection.
  if (!self->volume_handler_.is_null())
    self->volume_handler_.Run(self->name_, static_cast<float>(calldata_float(params, "volume")));
}

}  // namespace obs_proxy
