#include "orvelle/common/site_urls.h"

#include <cstdlib>

namespace orvelle {

namespace {

constexpr char kDefaultSiteUrl[] = "http://127.0.0.1:2280";
constexpr char kToolsTutorialPath[] = "/p/help/index#/tools-tutorial";
constexpr char kPhoneAppPath[] = "/p/app/mobile";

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

std::string GetToolsTutorialUrl() {
  return GetUrlSetting("ORVELLE_HELP_URL", GetSiteUrl()) + kToolsTutorialPath;
}

std::string GetPhoneAppUrl() {
  return GetUrlSetting("ORVELLE_PHONE_APP_URL", GetSiteUrl() + kPhoneAppPath);
}

std::string GetUserSpaceUrl(int64_t uid) {
  return GetUrlSetting("ORVELLE_USER_SPACE_URL", GetSiteUrl() + "/space") + "/" + std::to_string(uid) + "/#/";
}

bool IsPageOfSite(const std::string& url, const std::string& site_url) {
  std::string origin = site_url;
  while (!origin.empty() && origin.back() == '/')
    origin.pop_back();
  const bool web = origin.rfind("http://", 0) == 0 || origin.rfind("https://", 0) == 0;
  if (!web || origin.find('/', origin.find("://") + 3) != std::string::npos)
    return false;
  if (url.size() < origin.size() || url.compare(0, origin.size(), origin) != 0)
    return false;
  // The origin must end where the URL's authority ends ("host:port.evil",
  // "host:port@evil" and "host:port0" are other hosts).
  return url.size() == origin.size() || url[origin.size()] == '/' || url[origin.size()] == '?' ||
         url[origin.size()] == '#';
}

}  // namespace orvelle
