// The two origins whose pages the bridge serves as the site's own: the
// site (ORVELLE_SITE_URL) and the account pages (ORVELLE_ACCOUNT_URL, the
// site when unset). Address checks compare parsed parts, never substrings.
#pragma once

#include <string>

namespace velum {

struct ParsedUrl {
  bool valid = false;
  std::string scheme;
  std::string host;
  int port = -1;  // the scheme's default when the URL names none
  std::string path;
};

ParsedUrl ParseUrl(const std::string& url);

class VelumOrigins {
 public:
  // From the environment, read once.
  static const VelumOrigins& Get();
  VelumOrigins(const std::string& site_url, const std::string& account_url);

  const ParsedUrl& site() const { return site_; }
  const ParsedUrl& account() const { return account_; }
  // The site's host name, the caption of a new popup.
  const std::string& site_host() const { return site_.host; }

  bool IsSiteOrigin(const std::string& url) const;
  bool IsAccountOrigin(const std::string& url) const;
  // |url| is on the account origin and its path starts with |path_prefix|.
  bool IsAccountPath(const std::string& url, const std::string& path_prefix) const;

 private:
  ParsedUrl site_;
  ParsedUrl account_;
};

bool SameOrigin(const ParsedUrl& a, const ParsedUrl& b);

// |url| without its query and fragment, for log lines.
std::string UrlForLog(const std::string& url);

}  // namespace velum
