// The engine's preferences over a profile's preference service: the layer
// reads them through this at the moment of use. UI thread.
#ifndef ORVELLE_ORVELLE_KESSAMO_OBS_PROFILE_ENGINE_PREFERENCES_H_
#define ORVELLE_ORVELLE_KESSAMO_OBS_PROFILE_ENGINE_PREFERENCES_H_

#include <string>

#include "base/prefs/pref_service.h"
#include "obs/obs_proxy/public/proxy/engine_preferences.h"

class ProfileEnginePreferences : public obs_proxy::EnginePreferences {
 public:
  explicit ProfileEnginePreferences(PrefService* prefs) : prefs_(prefs) {}

  // obs_proxy::EnginePreferences:
  int GetInteger(const std::string& key) const override { return prefs_->GetInteger(key); }
  bool GetBoolean(const std::string& key) const override { return prefs_->GetBoolean(key); }
  double GetDouble(const std::string& key) const override { return prefs_->GetDouble(key); }
  std::string GetString(const std::string& key) const override { return prefs_->GetString(key); }
  void SetString(const std::string& key, const std::string& value) override { prefs_->SetString(key, value); }

 private:
  PrefService* prefs_;
};

#endif  // ORVELLE_ORVELLE_KESSAMO_OBS_PROFILE_ENGINE_PREFERENCES_H_
