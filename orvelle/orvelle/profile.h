// A profile: a folder with its "Preferences" file. The global profile
// ("Global") exists before the login; the user profile, named by the user
// id, opens right after it. Each registers its keys with their defaults
// before anything reads them. UI thread only.
#pragma once

#include <memory>

#include "base/files/file_path.h"
#include "base/memory/ref_counted.h"
#include "base/sequenced_task_runner.h"

class PrefService;
class ThemeService;

class Profile {
 public:
  // Told once the profile's preferences were read.
  class Delegate {
   public:
    virtual void OnProfileCreated(Profile* profile, bool success, bool is_new_profile) = 0;

   protected:
    virtual ~Delegate() = default;
  };

  // The profiles of the two kinds; |task_runner| writes their files.
  // |delegate| may be null and is not owned.
  static std::unique_ptr<Profile> CreateGlobalProfile(const base::FilePath& path, Delegate* delegate,
                                                      scoped_refptr<base::SequencedTaskRunner> task_runner);
  static std::unique_ptr<Profile> CreateUserProfile(const base::FilePath& path, Delegate* delegate,
                                                    scoped_refptr<base::SequencedTaskRunner> task_runner);

  virtual ~Profile() = default;

  virtual base::FilePath GetPath() const = 0;
  virtual PrefService* GetPrefs() = 0;
  // Whether the profile had no "Preferences" file when it opened.
  virtual bool IsNewProfile() const = 0;
  // The profile's theme, made and initialised with the profile; null for
  // profiles without one.
  virtual ThemeService* GetThemeService() { return nullptr; }
};
