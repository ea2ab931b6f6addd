// What the settings window reads and changes of the running program: the
// two profiles' preferences, the engine (scene collection, video reset,
// outputs, encoders), the output controller's states and restart, the
// co-streaming state and the service core. The program's own answers come
// from the process object; tests install theirs. UI thread only.
#pragma once

class PrefService;

namespace obs_proxy {
class SceneCollection;
}

namespace orvelle {
class RestartModeSet;
}

namespace secret {
class SecretCore;
}

class SettingsSystem {
 public:
  virtual ~SettingsSystem() = default;

  // The user profile's preferences; null before the login.
  virtual PrefService* user_prefs() = 0;
  // The global profile's preferences.
  virtual PrefService* global_prefs() = 0;
  // Null before the login.
  virtual secret::SecretCore* secret_core() = 0;

  // False while a co-streaming session is in progress.
  virtual bool IsColiveIdle() = 0;
  virtual bool IsRecording() = 0;
  virtual bool IsStreaming() = 0;
  virtual void RestartOutputs(const orvelle::RestartModeSet& modes) = 0;

  // Null while no collection is loaded.
  virtual obs_proxy::SceneCollection* scene_collection() = 0;
  virtual bool IsEncoderAvailable(const char* encoder_id) = 0;
  // Video from the "core.video.*" preferences, then the streaming and
  // recording outputs made anew from the preferences.
  virtual void ResetVideoAndRecreateOutputs() = 0;
};

// The installed system, else the program's.
SettingsSystem* GetSettingsSystem();

// Installs |system| (not owned) in place of the program's; null restores it.
void SetSettingsSystemForTesting(SettingsSystem* system);
