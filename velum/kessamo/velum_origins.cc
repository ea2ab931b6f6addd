/*
 * Splits addresses into parts with GLib's parser and compares them with two origins taken from the
 * environment. The checks go through ParseUrl and SameOrigin, so an address that does not parse
 * matches neither origin. The shared instance is built on the first Get, and later changes to the
 * environment do not reach it.
 */
#include "velum/kessamo/velum_origins.h"

#include <glib.h>

#include <cstdlib>

namespace velum {
namespace {

constexpr char kDefaultSiteUrl[] = "http://127.0.0.1:2280";

std::string Lower(const char* text) {
  // GLib gives a null host for an address such as about:blank; it becomes an empty text here.
  if (!text)
    return std::string();
  gchar* lower = g_ascii_strdown(text, -1);
  std::string out(lower);
  g_free(lower);
  return out;
}

}  // namespace

ParsedUrl ParseUrl(const std::string& url) {
  ParsedUrl parsed;
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri)
    return parsed;
  parsed.scheme = Lower(g_uri_get_scheme(uri));
  parsed.host = Lower(g_uri_get_host(uri));
  parsed.port = g_uri_get_port(uri);
  if (parsed.port < 0)
    parsed.port = parsed.scheme == "https" ? 443 : parsed.scheme == "http" ? 80 : -1;
  parsed.path = g_uri_get_path(uri) ? g_uri_get_path(uri) : "";
  parsed.valid = !parsed.scheme.empty();
  g_uri_unref(uri);
  return parsed;
}

bool SameOrigin(const ParsedUrl& a, const ParsedUrl& b) {
  // Without the host test, two addresses that have none, such as about:blank and about:srcdoc,
  // would count as one origin.
  return a.valid && b.valid && !a.host.empty() && a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

const VelumOrigins& VelumOrigins::Get() {
  static const VelumOrigins origins = [] {
    const char* site = getenv("ORVELLE_SITE_URL");
    // A variable that is set but empty counts as unset.
    const std::string site_url = site && *site ? site : kDefaultSiteUrl;
    const char* account = getenv("ORVELLE_ACCOUNT_URL");
    return VelumOrigins(site_url, account && *account ? account : site_url);
  }();
  return origins;
}

VelumOrigins::VelumOrigins(const std::string& site_url, const std::string& account_url)
    : site_(ParseUrl(site_url)), account_(ParseUrl(account_url)) {}

bool VelumOrigins::IsSiteOrigin(const std::string& url) const {
  return SameOrigin(ParseUrl(url), site_);
}

bool VelumOrigins::IsAccountOrigin(const std::string& url) const {
  return SameOrigin(ParseUrl(url), account_);
}

bool VelumOrigins::IsAccountPath(const std::string& url, const std::string& path_prefix) const {
  const ParsedUrl parsed = ParseUrl(url);
  return SameOrigin(parsed, account_) && parsed.path.compare(0, path_prefix.size(), path_prefix) == 0;
}

std::string UrlForLog(const std::string& url) {
  const size_t cut = url.find_first_of("?#");
  return cut == std::string::npos ? url : url.substr(0, cut);
}

}  // namespace velum
