/*
 * Answers the settings window from the running program: preferences and the service core come from
 * the process object, recording and streaming from the output controller, scenes, encoders and
 * video from the engine. These sources are looked up afresh on each call, and an absent one gives
 * null or false, or makes the call do nothing. The co-streaming state is passed on as it is.
 * GetSettingsSystem() is the way in and prefers a system installed for a test.
 */
#include "orvelle/orvelle/ui/kessamo/settings/settings_system.h"

#include <stdexcept>

#include "base/logging.h"
#include "obs/obs_proxy/core_proxy/output_services/output_service.h"
#include "obs/obs_proxy/public/proxy/obs_proxy.h"
#include "orvelle/orvelle/kessamo/colive/colive_controller.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/profile.h"

namespace {

// Not owned: whoever installs a system must take it out again before that system is destroyed.
SettingsSystem* g_testing_system = nullptr;

// Asks for the proxy only once the core has started, so callers need just one null test.
obs_proxy::CoreProxy* StartedCoreProxy() {
  return obs_proxy::IsOBSCoreStarted() ? obs_proxy::GetCoreProxy() : nullptr;
}

class ProgramSettingsSystem : public SettingsSystem {
 public:
  PrefService* user_prefs() override {
    Profile* profile = GetOrvelleProcess() ? GetOrvelleProcess()->profile() : nullptr;
    return profile ? profile->GetPrefs() : nullptr;
  }

  PrefService* global_prefs() override {
    Profile* profile = GetOrvelleProcess() ? GetOrvelleProcess()->global_profile() : nullptr;
    return profile ? profile->GetPrefs() : nullptr;
  }

  secret::SecretCore* secret_core() override {
    return GetOrvelleProcess() ? GetOrvelleProcess()->secret_core() : nullptr;
  }

  bool IsColiveIdle() override { return orvelle::IsColiveIdle(); }

  bool IsRecording() override {
    orvelle::OutputController* outputs = orvelle::OutputController::GetInstance();
    // Any state other than Recording counts as not recording.
    return outputs && outputs->recording_status() == orvelle::OutputController::RecordingState::Recording;
  }

  bool IsStreaming() override {
    orvelle::OutputController* outputs = orvelle::OutputController::GetInstance();
    return outputs && outputs->streaming_status() == orvelle::OutputController::StreamingState::Streaming;
  }

  void RestartOutputs(const orvelle::RestartModeSet& modes) override {
    if (orvelle::OutputController* outputs = orvelle::OutputController::GetInstance())
      outputs->Restart(modes);
  }

  obs_proxy::SceneCollection* scene_collection() override {
    obs_proxy::CoreProxy* core = StartedCoreProxy();
    return core ? core->GetSceneCollection() : nullptr;
  }

  bool IsEncoderAvailable(const char* encoder_id) override {
    obs_proxy::CoreProxy* core = StartedCoreProxy();
    return core && core->IsEncoderAvailable(encoder_id);
  }

  void ResetVideoAndRecreateOutputs() override {
    obs_proxy::CoreProxy* core = StartedCoreProxy();
    if (!core)
      return;
    // A refused reset keeps the old video; outputs that cannot be made
    // again are reported when streaming or recording starts.
    try {
      // Video comes first. After a plain refusal the outputs are still made again, but a
      // runtime_error from the reset skips them.
      if (!core->ResetVideo())
        LOG(ERROR) << "Settings: the engine refused the new video settings";
      if (obs_proxy::OutputService* outputs = core->GetOBSOutputService())
        outputs->RecreateOutputs();
    } catch (const std::runtime_error& error) {
      LOG(ERROR) << "Settings: " << error.what();
    }
  }
};

}  // namespace

SettingsSystem* GetSettingsSystem() {
  // Made on the first call and kept until the program ends. The test pointer is looked at on every
  // call, so installing or removing a system takes effect at once.
  static ProgramSettingsSystem program;
  return g_testing_system ? g_testing_system : &program;
}

void SetSettingsSystemForTesting(SettingsSystem* system) {
  g_testing_system = system;
}
