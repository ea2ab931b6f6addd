#include "orvelle/orvelle/kessamo/application/orvelle_obs.h"

#include <gtest/gtest.h>

#include "base/prefs/pref_registry_simple.h"
#include "orvelle/common/orvelle_features.h"

namespace {

// The user profile gets every group of the application object's keys from
// its one registration.
TEST(OrvelleOBSPrefsTest, RegistersEveryGroupOfTheApplicationObject) {
  orvelle::InitFeatures();
  scoped_refptr<PrefRegistrySimple> registry = new PrefRegistrySimple;
  OrvelleOBS::RegisterProfilePrefs(registry.get());
  for (const char* key : {"kessamo.novice_guide_show", "kessamo.roominfo.title_history", "kessamo.lastbounds.x",
                          "kessamo.lastbounds.height", "hotkey.mic_switch", "hotkey.scene_1", "hotkey.live_switch",
                          "hotkey.record_switch"})
    EXPECT_NE(registry->GetDefaultValue(key), nullptr) << key;
}

}  // namespace
