/*
 * Keeps a table of feature switches with their defaults and lets an INI file override them.
 * InitFeatures builds the shared instance from the main library's folder, so OrvelleContext must
 * be initialized before it, and GetFeatures serves that instance afterwards.
 */
#include "orvelle/common/orvelle_features.h"

#include <memory>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/strings/string_number_conversions.h"
#include "orvelle/common/ini_parser.h"
#include "orvelle/common/orvelle_context.h"

namespace orvelle {

namespace {

OrvelleFeatures* current_features_ = nullptr;

}  // namespace

// The name has to match the "section.key" form that ParseIniText returns, with exactly one dot.
OrvelleFeatures::OrvelleFeatures() { features_[FEATURE_TTS_DANMAKU] = {"kessamo.tts_danmaku", false}; }

OrvelleFeatures::OrvelleFeatures(const base::FilePath& features_file) : OrvelleFeatures() { ReadFile(features_file); }

void OrvelleFeatures::ReadFile(const base::FilePath& features_file) {
  std::string text;
  if (!base::ReadFileToString(features_file, &text) || text.empty()) return;
  std::map<std::string, std::string> values = ParseIniText(text);
  for (auto& [id, feature] : features_) {
    auto it = values.find(feature.name);
    if (it == values.end()) continue;
    int value = 0;
    // "-1" parses but is below 0, while "yes" does not parse; both leave the default in place.
    if (!base::StringToInt(it->second, &value) || value < 0) {
      DCHECK(false) << "Suspicious feature value detected! value: " << it->second;
      continue;
    }
    feature.enabled = value != 0;
  }
}

bool OrvelleFeatures::Enabled(int id) const {
  auto it = features_.find(id);
  if (it == features_.end()) {
    DCHECK(false) << "Unknown feature: " << id;
    return false;
  }
  return it->second.enabled;
}

void InitFeatures() {
  DCHECK(!current_features_);
  base::FilePath file = OrvelleContext::Current()->GetMainDirectory().Append("features");
  base::FilePath absolute = base::MakeAbsoluteFilePath(file);
  // The instance is not freed, so pointers from GetFeatures stay valid until the process exits.
  current_features_ = new OrvelleFeatures(absolute.empty() ? file : absolute);
}

OrvelleFeatures* GetFeatures() {
  DCHECK(current_features_);
  return current_features_;
}

}  // namespace orvelle
