/*
 * Builds a preference service over a JSON file in a temporary folder, with the store working
 * through the task runner of file_thread_, which therefore has to start before the store is made.
 */
#include "orvelle/orvelle/themes/testing_profile.h"

#include "base/prefs/json_pref_store.h"

ThemesTestingProfile::ThemesTestingProfile(
    const std::function<void(PrefRegistrySimple*)>& register_prefs) {
  CHECK(dir_.CreateUniqueTempDir());
  CHECK(file_thread_.Start());
  scoped_refptr<PrefRegistrySimple> registry = new PrefRegistrySimple;
  register_prefs(registry.get());
  prefs_ = std::make_unique<PrefService>(
      new JsonPrefStore(dir_.path().Append("Preferences"), file_thread_.task_runner()),
      registry);
}

ThemesTestingProfile::~ThemesTestingProfile() {
  // The preferences go first, while the thread their store uses still runs.
  prefs_.reset();
  file_thread_.Stop();
}

base::FilePath ThemesTestingProfile::GetPath() const {
  return dir_.path();
}

PrefService* ThemesTestingProfile::GetPrefs() {
  return prefs_.get();
}

bool ThemesTestingProfile::IsNewProfile() const {
  return true;
}
