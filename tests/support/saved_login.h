// Logs in at the local site as the demo user and leaves the login where
// the service core keeps it, as a previous run with "remember" would, so
// that the program starts without its login window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/site_process.h"

namespace orvelle_test {

// Writes "<user data>/Global/Login Session" (mode 0600), and marks the
// first-run guide as seen in the user's profile, so that it does not cover
// the main window. A non-zero |expires_in_override| replaces the site's
// token lifetime (seconds from now). The uid of the login, or 0 with
// |error| set.
int64_t SaveDemoLogin(SiteProcess* site, const std::filesystem::path& user_data_dir, std::string* error,
                      int64_t expires_in_override = 0);

// The same for the site account |user| with |password|.
int64_t SaveSiteLogin(SiteProcess* site, const std::filesystem::path& user_data_dir, const std::string& user,
                      const std::string& password, std::string* error, int64_t expires_in_override = 0);

// Sets "kessamo.novice_guide_show" in the Preferences of |profile_dir|,
// keeping what else they hold.
void SetNoviceGuideShown(const std::filesystem::path& profile_dir, bool shown);

}  // namespace orvelle_test
