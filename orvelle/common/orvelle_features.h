// Feature switches, read once per process from the file "features" beside
// the main library (INI text):
//
//   [kessamo]
//   tts_danmaku=1
//
// A value must be a plain decimal integer of 0 or more (no blanks); 0 turns
// the feature off, anything greater on. Other values keep the default.
#pragma once

#include <map>
#include <string>

#include "base/files/file_path.h"

namespace orvelle {

enum FeatureId {
  FEATURE_TTS_DANMAKU = 0,  // "kessamo.tts_danmaku": speech of comments, off by default
};

class OrvelleFeatures {
 public:
  // Defaults only.
  OrvelleFeatures();
  // Defaults, then what `features_file` sets (a missing or unreadable file
  // changes nothing).
  explicit OrvelleFeatures(const base::FilePath& features_file);

  // False (and a debug error) for an unknown id.
  bool Enabled(int id) const;

 private:
  struct Feature {
    std::string name;
    bool enabled;
  };
  void ReadFile(const base::FilePath& features_file);

  std::map<int, Feature> features_;
};

// Reads "features" in OrvelleContext's main directory; once, at start-up.
void InitFeatures();
// The instance InitFeatures made.
OrvelleFeatures* GetFeatures();

}  // namespace orvelle
