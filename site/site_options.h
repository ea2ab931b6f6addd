// Command-line options of orvelle-site.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "site/crypto_util.h"

namespace site {

struct SiteOptions {
  std::string data_dir;
  int port = 2280;     // HTTP; 0 picks a free port
  int ws_port = 2243;  // comment WebSocket; 0 picks a free port, -1 serves it on |port| only
  std::string rtmp_url = "rtmp://127.0.0.1:1935/live/";
  std::string cdn_rtmp_url;  // empty: |rtmp_url|
  std::optional<std::string> demo_password;
  int64_t access_ttl_s = 2592000;
  int64_t refresh_ttl_s = 5184000;
  int ws_idle_timeout_s = 70;
  int ws_auth_timeout_s = 5;
  HashCost password_hash = HashCost::kStandard;
};

// Parses "--name value" and "--name=value" forms. Returns nullopt with a
// message in |error| for an unknown option, a missing value or a bad number.
std::optional<SiteOptions> ParseSiteOptions(const std::vector<std::string>& args, std::string* error);

const char* SiteUsage();

}  // namespace site
