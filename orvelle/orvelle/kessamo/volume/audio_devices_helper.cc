/*
 * Reads and sets the volume and mute state of a selected fixed device, and fans engine events out
 * to the live helpers. Each lookup through controller() also installs static forwarders on the
 * controller it finds. An event then runs from the controller through ForwardOn, which brings it
 * to the UI thread, to an On... method and on to ForEachHelper, which walks the shared list of
 * live helpers. Constructors and the destructor keep that list, so a helper hears events of a
 * device that another helper selected.
 */
#include "orvelle/orvelle/kessamo/volume/audio_devices_helper.h"

#include <algorithm>

#include "base/bind.h"
#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "base/thread_task_runner_handle.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_collection_access.h"

namespace {

// Holds plain pointers and owns none of them. It has no lock, so helpers must be created,
// destroyed and notified on the UI thread.
std::vector<AudioDevicesHelper*>& LiveHelpers() {
  static std::vector<AudioDevicesHelper*> helpers;
  return helpers;
}

obs_proxy::VolumeController* FindController(const char* name) {
  obs_proxy::SceneCollection* collection = GetCurrentSceneCollection();
  return collection ? FindNamed(collection->GetVolumeControllers(), name) : nullptr;
}

class CollectionVolumeControllerFinder : public VolumeControllerFinder {
 public:
  obs_proxy::VolumeController* FindDesktopAudio() override { return FindController(kDesktopAudioName); }
  obs_proxy::VolumeController* FindMicAux() override { return FindController(kMicAuxName); }
};

}  // namespace

AudioDevicesHelper::AudioDevicesHelper()
    : AudioDevicesHelper(std::make_unique<CollectionVolumeControllerFinder>()) {}

// Both constructors end here, so a helper is registered exactly once, before any device is
// selected.
AudioDevicesHelper::AudioDevicesHelper(std::unique_ptr<VolumeControllerFinder> finder)
    : finder_(std::move(finder)) {
  LiveHelpers().push_back(this);
}

// Leaving the list is what makes ForEachHelper skip this helper, even when it is destroyed in the
// middle of a walk.
AudioDevicesHelper::~AudioDevicesHelper() {
  std::vector<AudioDevicesHelper*>& helpers = LiveHelpers();
  helpers.erase(std::remove(helpers.begin(), helpers.end(), this), helpers.end());
}

// The lookup is made for its side effect: it installs the forwarders, so events arrive without
// waiting for a getter or setter. If the controller does not exist yet, a later call that looks it
// up installs them.
void AudioDevicesHelper::SelectDevice(const base::string16& name) {
  selected_name_ = FixedAudioDeviceName(name);
  controller();
}

bool AudioDevicesHelper::HasDevice() const {
  return controller() != nullptr;
}

// Const for the helper, yet it changes the controller by setting its three handlers. The getters
// and setters go through here, which is how a new collection's controller gets its forwarders.
obs_proxy::VolumeController* AudioDevicesHelper::controller() const {
  obs_proxy::VolumeController* found = nullptr;
  if (selected_name_ == kDesktopAudioName)
    found = finder_->FindDesktopAudio();
  else if (selected_name_ == kMicAuxName)
    found = finder_->FindMicAux();
  if (!found)
    return nullptr;
  // Each controller holds one handler of each kind, so installing them
  // again replaces them: one forwarder per controller, whichever instance
  // the collection holds now.
  // The forwarders run on this (the UI) thread: an event raised on another
  // thread, such as a mute by hotkey, is posted here first.
  scoped_refptr<base::SingleThreadTaskRunner> ui = base::ThreadTaskRunnerHandle::Get();
  // The bound functions are static and carry no helper pointer, so the handlers may stay on the
  // controller after the helper that installed them is gone. The template arguments are spelled
  // out because Bind needs one concrete function.
  found->SetLevelUpdatedHandler(base::Bind(&AudioDevicesHelper::ForwardOn<LevelUpdatedCallback, const std::string&, const std::vector<float>&,
                                                                      const std::vector<float>&, const std::vector<float>&>,
                                           ui,
                                           base::Bind(&AudioDevicesHelper::OnLevelUpdated)));
  found->SetMuteChangedHandler(base::Bind(&AudioDevicesHelper::ForwardOn<MuteChangedCallback, const std::string&, bool>, ui,
                                          base::Bind(&AudioDevicesHelper::OnMuteChanged)));
  found->SetVolumeChangedHandler(base::Bind(&AudioDevicesHelper::ForwardOn<VolumeChangedCallback, const std::string&, float>, ui,
                                            base::Bind(&AudioDevicesHelper::OnVolumeChanged)));
  return found;
}

// Without a controller a debug build stops at the DCHECK; where DCHECKs are off, the answer is
// false. The setters instead do nothing in that case.
bool AudioDevicesHelper::IsMuted() const {
  obs_proxy::VolumeController* selected = controller();
  DCHECK(selected);
  return selected && selected->IsMuted();
}

void AudioDevicesHelper::SetMuted(bool muted) {
  if (obs_proxy::VolumeController* selected = controller())
    selected->SetMuted(muted);
}

// The fallback of 0 is also a valid level (0 dB), so a caller cannot tell a missing device from
// the result; HasDevice() tells it.
float AudioDevicesHelper::GetVolumeDb() const {
  obs_proxy::VolumeController* selected = controller();
  DCHECK(selected);
  return selected ? selected->GetVolumeDb() : 0.f;
}

void AudioDevicesHelper::SetVolumeDb(float db) {
  if (obs_proxy::VolumeController* selected = controller())
    selected->SetVolumeDb(db);
}

float AudioDevicesHelper::GetDeflection() const {
  obs_proxy::VolumeController* selected = controller();
  DCHECK(selected);
  return selected ? selected->GetDeflection() : 0.f;
}

void AudioDevicesHelper::SetDeflection(float deflection) {
  if (obs_proxy::VolumeController* selected = controller())
    selected->SetDeflection(deflection);
}

base::string16 AudioDevicesHelper::GetName() const {
  obs_proxy::VolumeController* selected = controller();
  DCHECK(selected);
  return selected ? base::UTF8ToUTF16(selected->name()) : base::string16();
}

// Replaces the earlier callback. A null callback turns the event off for this helper, since
// ForEachHelper passes over null ones.
void AudioDevicesHelper::SetVolumeChangedCallback(const VolumeChangedCallback& callback) {
  volume_callback_ = callback;
}

void AudioDevicesHelper::SetLevelUpdatedCallback(const LevelUpdatedCallback& callback) {
  level_callback_ = callback;
}

void AudioDevicesHelper::SetMuteChangedCallback(const MuteChangedCallback& callback) {
  mute_callback_ = callback;
}

template <typename Callback, typename... Args>
void AudioDevicesHelper::ForEachHelper(Callback AudioDevicesHelper::*member, const Args&... args) {
  // A callback may destroy helpers: walk a copy, skipping the gone ones.
  const std::vector<AudioDevicesHelper*> helpers = LiveHelpers();
  // Say the list is A, B and A's callback destroys B: the copy still holds B, but the live list
  // does not, so B is skipped without being touched. A helper created during the walk is not in
  // the copy and hears the next event first.
  for (AudioDevicesHelper* helper : helpers) {
    const std::vector<AudioDevicesHelper*>& live = LiveHelpers();
    if (std::find(live.begin(), live.end(), helper) == live.end())
      continue;
    const Callback& callback = helper->*member;
    if (!callback.is_null())
      callback.Run(args...);
  }
}

template <typename Callback, typename... Args>
void AudioDevicesHelper::ForwardOn(const scoped_refptr<base::SingleThreadTaskRunner>& ui, const Callback& forwarder,
                                   Args... args) {
  // Running at once keeps an event raised on the UI thread in step with its cause: callbacks have
  // run by the time the raising call returns.
  if (ui->RunsTasksOnCurrentThread()) {
    forwarder.Run(args...);
    return;
  }
  // Bind stores copies of the arguments, so the strings and vectors passed here by reference need
  // not outlive the event.
  ui->PostTask(FROM_HERE, base::Bind(forwarder, args...));
}

void AudioDevicesHelper::OnLevelUpdated(const std::string& name, const std::vector<float>& magnitudes,
                                        const std::vector<float>& peaks, const std::vector<float>& input_peaks) {
  ForEachHelper(&AudioDevicesHelper::level_callback_, name, magnitudes, peaks, input_peaks);
}

void AudioDevicesHelper::OnMuteChanged(const std::string& name, bool muted) {
  ForEachHelper(&AudioDevicesHelper::mute_callback_, name, muted);
}

void AudioDevicesHelper::OnVolumeChanged(const std::string& name, float volume) {
  ForEachHelper(&AudioDevicesHelper::volume_callback_, name, volume);
}
