/*
 * Builds two working preference services over files in a temporary folder and puts itself in place
 * of the program's settings system for as long as it lives. The thread needs a task runner before
 * construction, since both stores take the current one.
 */
#include "orvelle/orvelle/ui/kessamo/settings/test_settings_system.h"

#include <algorithm>

#include "base/prefs/json_pref_store.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/common/orvelle_features.h"
#include "orvelle/orvelle/global_hotkeys.h"
#include "orvelle/orvelle/kessamo/obs/obs_proxy_service.h"
#include "orvelle/orvelle/kessamo/server_broadcast/danmaku_prefs.h"
#include "orvelle/orvelle/orvelle_process_impl.h"

TestSettingsSystem::TestSettingsSystem(bool with_speech) {
  CHECK(dir_.CreateUniqueTempDir());
  // The switches' defaults (no features file beside a test): comment
  // speech off.
  if (!orvelle::GetFeatures())
    orvelle::InitFeatures();
  scoped_refptr<PrefRegistrySimple> user = new PrefRegistrySimple;
  OBSProxyService::RegisterEnginePrefs(user.get());
  RegisterDanmakuPrefs(user.get(), with_speech);
  orvelle::RegisterHotkeyPrefs(user.get());
  user_prefs_ = std::make_unique<PrefService>(
      new JsonPrefStore(dir_.path().Append("User"), base::ThreadTaskRunnerHandle::Get()), user);
  scoped_refptr<PrefRegistrySimple> global = new PrefRegistrySimple;
  OrvelleProcessImpl::RegisterGlobalPrefs(global.get());
  global_prefs_ = std::make_unique<PrefService>(
      new JsonPrefStore(dir_.path().Append("Global"), base::ThreadTaskRunnerHandle::Get()), global);
  // Comes last, so that both services exist before they can be reached through
  // GetSettingsSystem().
  SetSettingsSystemForTesting(this);
}

TestSettingsSystem::~TestSettingsSystem() {
  // Brings back the program's system, not one installed earlier, so the lives of two of these
  // should not overlap.
  SetSettingsSystemForTesting(nullptr);
}

bool TestSettingsSystem::IsEncoderAvailable(const char* encoder_id) {
  // Compares text, not pointers, since the elements are std::string.
  return std::find(available_encoders.begin(), available_encoders.end(), encoder_id) != available_encoders.end();
}
