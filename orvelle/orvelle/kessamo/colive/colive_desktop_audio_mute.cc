/*
 * Switches the desktop sound to muted for a co-streaming session and puts the earlier state back
 * at its end. Begin and End form a pair guarded by active_: Begin stores what it found in held_
 * and was_unmuted_, and End acts on both. The scene collection is fetched anew on each side, and a
 * null one skips only the hold on the saved state.
 */
#include "orvelle/orvelle/kessamo/colive/colive_desktop_audio_mute.h"

#include "base/bind.h"
#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_collection_access.h"
#include "orvelle/orvelle/kessamo/volume/audio_devices_helper.h"
#include "orvelle/orvelle/kessamo/volume/fixed_audio_devices.h"

namespace orvelle {

ColiveDesktopAudioMute::ColiveDesktopAudioMute()
    : ColiveDesktopAudioMute(std::make_unique<AudioDevicesHelper>(), base::Bind(&GetCurrentSceneCollection)) {}

ColiveDesktopAudioMute::ColiveDesktopAudioMute(std::unique_ptr<AudioDevicesHelper> helper,
                                               const CollectionGetter& collection)
    : helper_(std::move(helper)), collection_(collection) {}

ColiveDesktopAudioMute::~ColiveDesktopAudioMute() {
  if (active_)
    End();
}

void ColiveDesktopAudioMute::Begin() {
  if (active_)
    return;
  active_ = true;
  helper_->SelectDevice(base::ASCIIToUTF16(kDesktopAudioName));
  held_ = helper_->HasDevice();
  if (held_) {
    was_unmuted_ = !helper_->IsMuted();
    // The hold comes before SetMuted(true), so a save in between already writes the earlier state.
    // With the sound on, IsMuted() is false and the held value is false.
    if (obs_proxy::SceneCollection* collection = collection_.Run())
      collection->HoldSavedMute(kDesktopAudioName, !was_unmuted_);
    helper_->SetMuted(true);
    LOG(INFO) << "Co-streaming started; desktop audio muted (was " << (was_unmuted_ ? "on" : "off") << ")";
  } else {
    LOG(INFO) << "Co-streaming started; no desktop audio to mute";
  }
  // The desktop strip holds still until the session ends.
  if (NotificationService::current())
    Notify<NOTIFICATION_COLIVE_WINDOW_SHOWN>();
}

void ColiveDesktopAudioMute::End() {
  if (!active_)
    return;
  active_ = false;
  if (held_) {
    held_ = false;
    helper_->SelectDevice(base::ASCIIToUTF16(kDesktopAudioName));
    // Restored before the hold is released, so a save cannot pick up the session's mute. A device
    // that was already muted at Begin stays muted.
    helper_->SetMuted(!was_unmuted_);
    if (obs_proxy::SceneCollection* collection = collection_.Run())
      collection->ReleaseSavedMute(kDesktopAudioName);
    LOG(INFO) << "Co-streaming ended; desktop audio restored (" << (was_unmuted_ ? "on" : "off") << ")";
  }
  if (NotificationService::current())
    Notify<NOTIFICATION_COLIVE_WINDOW_CLOSED>();
}

}  // namespace orvelle
