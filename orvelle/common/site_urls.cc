#include "orvelle/common/site_urls.h"

#include <cstdlib>

namespace orvelle {

namespace {

constexpr char kDefaultSiteUrl[] = "http://127.0.0.1:2280";

}  // namespace

std::string GetUrlSetting(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  std::string url = value && *value ? value : fallback;
  while (!url.empty() && url.back() == '/')
    url.pop_back();
  return url;
}

std::string GetSiteUrl() {
  return GetUrlSetting("ORVELLE_SITE_URL", kDefaultSiteUrl);
}

}  // namespace orvelle
