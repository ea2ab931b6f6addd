// A profile for tests of the theme services: real preferences in a JSON
// file in a temporary folder, written on a thread of its own.
#pragma once

#include <functional>
#include <memory>

#include "base/files/scoped_temp_dir.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "base/threading/thread.h"
#include "orvelle/orvelle/profile.h"

class ThemesTestingProfile : public Profile {
 public:
  // |register_prefs| registers the keys the test reads.
  explicit ThemesTestingProfile(const std::function<void(PrefRegistrySimple*)>& register_prefs);
  ~ThemesTestingProfile() override;

  // Profile:
  base::FilePath GetPath() const override;
  PrefService* GetPrefs() override;
  bool IsNewProfile() const override;

 private:
  base::ScopedTempDir dir_;
  base::Thread file_thread_{"ThemesTestingProfileFile"};
  std::unique_ptr<PrefService> prefs_;
};
