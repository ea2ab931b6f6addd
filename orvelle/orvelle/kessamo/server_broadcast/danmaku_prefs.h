#ifndef ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_DANMAKU_PREFS_H_
#define ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_DANMAKU_PREFS_H_

#include <string>
#include <vector>

#include "orvelle/common/orvelle_features.h"

// The user-profile preferences of the comment display, the history pane and
// comment speech, with their defaults, in the order they are registered.
struct DanmakuPref {
  enum Type { kBoolean, kInteger, kDouble, kString };
  const char* name;
  Type type;
  bool boolean_default;
  int integer_default;
  double double_default;
  const char* string_default;
};

// The display keys, then (with `with_speech`) the four speech keys.
std::vector<DanmakuPref> DanmakuPrefTable(bool with_speech);

// Registers the table with a preference registry (RegisterBooleanPref and
// its kin).
template <typename Registry>
void RegisterDanmakuPrefs(Registry* registry, bool with_speech) {
  for (const DanmakuPref& pref : DanmakuPrefTable(with_speech)) {
    switch (pref.type) {
      case DanmakuPref::kBoolean:
        registry->RegisterBooleanPref(pref.name, pref.boolean_default);
        break;
      case DanmakuPref::kInteger:
        registry->RegisterIntegerPref(pref.name, pref.integer_default);
        break;
      case DanmakuPref::kDouble:
        registry->RegisterDoublePref(pref.name, pref.double_default);
        break;
      case DanmakuPref::kString:
        registry->RegisterStringPref(pref.name, std::string(pref.string_default));
        break;
    }
  }
}

// The same, with the speech keys only while comment speech is enabled.
template <typename Registry>
void RegisterDanmakuPrefs(Registry* registry) {
  RegisterDanmakuPrefs(registry, orvelle::GetFeatures()->Enabled(orvelle::FEATURE_TTS_DANMAKU));
}

#endif  // ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_DANMAKU_PREFS_H_
