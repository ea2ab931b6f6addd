// The one implementation of Profile: a folder, its registered preferences
// and the JSON store of its "Preferences" file. The file is read before the
// constructor returns; writes go out later, in batches, on the task runner.
#pragma once

#include <functional>
#include <memory>

#include "orvelle/orvelle/profile.h"

class PrefRegistrySimple;

class ProfileImpl : public Profile {
 public:
  using RegisterPrefsFunction = std::function<void(PrefRegistrySimple* registry)>;

  ProfileImpl(const base::FilePath& path, Delegate* delegate, const RegisterPrefsFunction& register_prefs,
              scoped_refptr<base::SequencedTaskRunner> task_runner);
  ProfileImpl(const ProfileImpl&) = delete;
  ProfileImpl& operator=(const ProfileImpl&) = delete;
  ~ProfileImpl() override;

  // The registrations of the two kinds of profile, in their order.
  static void RegisterGlobalProfilePrefs(PrefRegistrySimple* registry);
  static void RegisterUserProfilePrefs(PrefRegistrySimple* registry);

  // Profile:
  base::FilePath GetPath() const override;
  PrefService* GetPrefs() override;
  bool IsNewProfile() const override;
  ThemeService* GetThemeService() override;

 private:
  base::FilePath path_;
  scoped_refptr<PrefRegistrySimple> registry_;
  std::unique_ptr<PrefService> prefs_;
  bool is_new_profile_ = false;
  // Reads the preferences: goes before them.
  std::unique_ptr<ThemeService> theme_service_;
};
