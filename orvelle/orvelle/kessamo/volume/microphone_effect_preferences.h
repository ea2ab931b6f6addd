// Where the microphone effects live between runs: noise suppression and
// the mono mode in the user profile's preferences ("core.audio.denoise",
// "core.audio.mono_channel_setup"); reverb is a filter of the microphone
// and is saved with the scene collection.
#ifndef ORVELLE_ORVELLE_KESSAMO_VOLUME_MICROPHONE_EFFECT_PREFERENCES_H_
#define ORVELLE_ORVELLE_KESSAMO_VOLUME_MICROPHONE_EFFECT_PREFERENCES_H_

#include <memory>

#include "orvelle/orvelle/kessamo/volume/sound_effect_property_presenter.h"

class PrefService;

namespace orvelle {

// The presenter's preferences over |prefs| (not owned), which must have
// the engine's preferences registered.
std::unique_ptr<AudioEffectPreferences> CreateProfileAudioEffectPreferences(PrefService* prefs);

// Puts the stored noise suppression and mono mode on the microphone of the
// current scene collection; nothing without a microphone.
void ApplyStoredMicrophoneEffects(PrefService* prefs);

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_VOLUME_MICROPHONE_EFFECT_PREFERENCES_H_
