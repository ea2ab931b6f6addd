/*
 * Opens a profile within its constructor: registers the defaults, reads the preferences, tells the
 * delegate and then starts the theme. The two factory functions differ only in the registration
 * function they pass, which adds the process's own keys first and those of the main hooks after
 * them. A read error does not stop the opening.
 */
#include "orvelle/orvelle/profile_impl.h"

#include <utility>

#include "base/logging.h"
#include "base/prefs/json_pref_store.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "orvelle/orvelle/orvelle_main_hooks.h"
#include "orvelle/orvelle/orvelle_process_impl.h"
#include "orvelle/orvelle/themes/theme_service.h"

namespace {

constexpr char kPreferencesFile[] = "Preferences";

}  // namespace

std::unique_ptr<Profile> Profile::CreateGlobalProfile(const base::FilePath& path, Delegate* delegate,
                                                      scoped_refptr<base::SequencedTaskRunner> task_runner) {
  return std::make_unique<ProfileImpl>(path, delegate, &ProfileImpl::RegisterGlobalProfilePrefs,
                                       std::move(task_runner));
}

std::unique_ptr<Profile> Profile::CreateUserProfile(const base::FilePath& path, Delegate* delegate,
                                                    scoped_refptr<base::SequencedTaskRunner> task_runner) {
  return std::make_unique<ProfileImpl>(path, delegate, &ProfileImpl::RegisterUserProfilePrefs,
                                       std::move(task_runner));
}

ProfileImpl::ProfileImpl(const base::FilePath& path, Delegate* delegate, const RegisterPrefsFunction& register_prefs,
                         scoped_refptr<base::SequencedTaskRunner> task_runner)
    : path_(path), registry_(new PrefRegistrySimple) {
  DCHECK(!path.empty()) << "Using an empty path will attempt to write " << "profile files to the root directory!";
  // Comes before the PrefService is built, so that the defaults are in place for its first
  // readers, the delegate and the theme.
  register_prefs(registry_.get());

  scoped_refptr<JsonPrefStore> store = new JsonPrefStore(path_.Append(kPreferencesFile), std::move(task_runner));
  const PersistentPrefStore::PrefReadError read_error = store->ReadPrefs();
  // Only a missing file makes a profile new; a damaged one counts as an existing profile that runs
  // on its defaults.
  is_new_profile_ = read_error == PersistentPrefStore::PREF_READ_ERROR_NO_FILE;
  if (read_error != PersistentPrefStore::PREF_READ_ERROR_NONE && !is_new_profile_)
    LOG(WARNING) << "Preferences of " << path_.value() << " could not be read (" << read_error
                 << "); using the defaults";
  prefs_ = std::make_unique<PrefService>(store, registry_);
  // At this point the preferences work, but GetThemeService() still returns null, because the
  // theme service is made below.
  if (delegate)
    delegate->OnProfileCreated(this, true, is_new_profile_);
  theme_service_ = std::make_unique<ThemeService>();
  // Init receives the profile while its constructor is still running, so the path and the
  // preferences must be set by now.
  theme_service_->Init(this);
}

// Defined here because the unique_ptr members need the complete PrefService and ThemeService types
// to destroy them.
ProfileImpl::~ProfileImpl() = default;

ThemeService* ProfileImpl::GetThemeService() {
  return theme_service_.get();
}

void ProfileImpl::RegisterGlobalProfilePrefs(PrefRegistrySimple* registry) {
  OrvelleProcessImpl::RegisterGlobalPrefs(registry);
  for (const auto& registration : orvelle::GetMainHooks()->global_pref_registrations)
    registration(registry);
}

void ProfileImpl::RegisterUserProfilePrefs(PrefRegistrySimple* registry) {
  OrvelleProcessImpl::RegisterUserPrefs(registry);
  for (const auto& registration : orvelle::GetMainHooks()->user_pref_registrations)
    registration(registry);
}

base::FilePath ProfileImpl::GetPath() const {
  return path_;
}

PrefService* ProfileImpl::GetPrefs() {
  DCHECK(prefs_);
  return prefs_.get();
}

bool ProfileImpl::IsNewProfile() const {
  return is_new_profile_;
}
