// Test support: microphone effect preferences kept in memory, with the
// profile's defaults, counting the writes.
#pragma once

#include <map>
#include <string>

#include "orvelle/orvelle/kessamo/volume/sound_effect_property_presenter.h"

class TestAudioEffectPreferences : public AudioEffectPreferences {
 public:
  // A key that was not set reads as 0, the level at which the presenter keeps no noise suppression
  // filter.
  int GetInteger(const std::string& key) const override {
    auto it = ints_.find(key);
    return it == ints_.end() ? 0 : it->second;
  }
  void SetInteger(const std::string& key, int value) override {
    ints_[key] = value;
    ++writes;
  }
  // The default is the mode for which the presenter keeps no mono filter.
  std::string GetString(const std::string& key) const override {
    auto it = strings_.find(key);
    return it == strings_.end() ? "forcemono_notouch" : it->second;
  }
  void SetString(const std::string& key, const std::string& value) override {
    strings_[key] = value;
    ++writes;
  }

  // Both setters count, even for an unchanged value, so one ApplyAudioPreferences call with both
  // entries adds 2.
  int writes = 0;

 private:
  std::map<std::string, int> ints_;
  std::map<std::string, std::string> strings_;
};
