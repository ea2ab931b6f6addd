// Where the site's pages are. The site address is a setting of the program
// (ORVELLE_SITE_URL); pages that may live elsewhere have settings of their
// own that default to a path under it. Addresses come without a trailing
// slash, so callers append "/path".
#pragma once

#include <cstdint>
#include <string>

namespace orvelle {

// The setting |name|, or |fallback| when it is unset or empty.
std::string GetUrlSetting(const char* name, const std::string& fallback);

// The site's address: ORVELLE_SITE_URL, by default the local site.
std::string GetSiteUrl();

// The tutorial of the streaming tools on the site's help pages (host:
// ORVELLE_HELP_URL, by default the site).
std::string GetToolsTutorialUrl();

// The site's page about the phone app (ORVELLE_PHONE_APP_URL, by default
// a page of the site).
std::string GetPhoneAppUrl();

// The space page of the user |uid|: "<host>/<uid>/#/", the host being the
// setting ORVELLE_USER_SPACE_URL, by default the site's "/space".
std::string GetUserSpaceUrl(int64_t uid);

// Whether |url| is an http(s) page of the origin of |site_url| (scheme,
// host and port as given there; the path, query and fragment free).
bool IsPageOfSite(const std::string& url, const std::string& site_url);

}  // namespace orvelle
