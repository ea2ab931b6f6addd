// A settings system for tests: real preference services in a scratch
// folder with every key the settings read registered, and the program's
// states as plain fields; what the settings did to the outputs is counted.
#pragma once

#include <memory>
#include <vector>

#include "base/files/scoped_temp_dir.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_system.h"

class TestSettingsSystem : public SettingsSystem {
 public:
  // Installs itself; |with_speech| registers the speech keys.
  explicit TestSettingsSystem(bool with_speech = false);
  ~TestSettingsSystem() override;

  PrefService* user_prefs() override { return user_prefs_.get(); }
  PrefService* global_prefs() override { return global_prefs_.get(); }
  secret::SecretCore* secret_core() override { return nullptr; }
  bool IsColiveIdle() override { return colive_idle; }
  bool IsRecording() override { return recording; }
  bool IsStreaming() override { return streaming; }
  void RestartOutputs(const orvelle::RestartModeSet& modes) override { restarts.push_back(modes); }
  obs_proxy::SceneCollection* scene_collection() override { return collection; }
  bool IsEncoderAvailable(const char* encoder_id) override;
  void ResetVideoAndRecreateOutputs() override { ++video_resets; }

  bool colive_idle = true;
  bool recording = false;
  bool streaming = false;
  obs_proxy::SceneCollection* collection = nullptr;
  std::vector<std::string> available_encoders;
  std::vector<orvelle::RestartModeSet> restarts;
  int video_resets = 0;

 private:
  base::ScopedTempDir dir_;
  std::unique_ptr<PrefService> user_prefs_;
  std::unique_ptr<PrefService> global_prefs_;
};
