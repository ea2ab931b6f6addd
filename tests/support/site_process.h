// Starts orvelle-site for a test on free loopback ports in a private temp
// folder, and stops it. Also a small blocking HTTP client for the site's
// API and admin API (site/API.md), so tests can log in, push room commands
// and inject faults without a client library of their own.
//
//   orvelle_test::SiteProcess site;
//   ASSERT_TRUE(site.ok()) << site.error();
//   std::string token = site.Login();
//   site.Admin("POST", "/admin/rooms/" + std::to_string(site.demo_room_id()) + "/command",
//              {{"cmd", "DANMU_MSG"}});
#pragma once

#include <libsoup/soup.h>

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace orvelle_test {

class SiteProcess {
 public:
  static constexpr const char* kDemoUser = "demo";
  static constexpr const char* kDemoPassword = "demo-pass-for-tests";

  struct Options {
    std::string rtmp_url;                 // empty: the site's default
    bool separate_ws_port = true;         // false: comments on the HTTP port
    std::vector<std::string> extra_args;  // e.g. {"--access-ttl", "5"}
    int descriptor_limit = 0;             // the site's RLIMIT_NOFILE; 0: inherited
  };

  SiteProcess();
  explicit SiteProcess(const Options& options);
  ~SiteProcess();
  SiteProcess(const SiteProcess&) = delete;
  SiteProcess& operator=(const SiteProcess&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  int port() const { return port_; }
  int ws_port() const { return ws_port_; }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  const std::string& dir() const { return dir_; }
  std::string data_dir() const { return dir_ + "/data"; }
  // The site's log (stderr).
  std::string log_path() const { return dir_ + "/site.log"; }
  int64_t demo_uid() const { return demo_uid_; }
  pid_t pid() const { return process_.pid(); }
  int64_t demo_room_id() const { return demo_room_id_; }

  struct Response {
    int status = 0;       // HTTP status; 0 when the request failed
    nlohmann::json json;  // the parsed body, discarded when not JSON
    std::string body;
    std::map<std::string, std::string> headers;  // names in lower case
    int code() const { return json.is_object() && json.contains("code") ? json["code"].get<int>() : INT32_MIN; }
    const nlohmann::json& data() const { return json["data"]; }
  };
  // One blocking request; |body| null sends none, a JSON string is sent as its
  // raw text (for malformed bodies). |token| adds the bearer header.
  Response Call(const std::string& method, const std::string& path, const nlohmann::json& body = nullptr,
                const std::string& token = "");
  // The same with a body of any type (uploads); |content_type| empty sends none.
  Response CallRaw(const std::string& method, const std::string& path, const std::string& content_type,
                   const std::string& body, const std::string& token = "",
                   const std::vector<std::pair<std::string, std::string>>& headers = {});
  Response Admin(const std::string& method, const std::string& path, const nlohmann::json& body = nullptr) {
    return Call(method, path, body);
  }
  // Prepare + login; the access token, or empty on failure.
  std::string Login(const std::string& user = kDemoUser, const std::string& password = kDemoPassword);
  // Points the ingest addresses that StartLive hands out at |rtmp_url|.
  bool SetRtmpUrl(const std::string& rtmp_url);

  // Stops the site (SIGTERM); returns its wait status.
  int Stop();
  // Kills the site at once (SIGKILL), as a crash or a power cut would; its
  // data folder stays.
  void Kill();
  // Starts the site again on the same ports with the same data; whether it
  // came up.
  bool Restart();

 private:
  bool Start(const Options& options);
  bool Launch(int port, int ws_port);

  Options options_;

  ChildProcess process_;
  SoupSession* session_ = nullptr;
  bool ok_ = false;
  std::string error_;
  std::string dir_;
  int port_ = 0;
  int ws_port_ = 0;
  int64_t demo_uid_ = 0;
  int64_t demo_room_id_ = 0;
};

// The folder of the build's executables (orvelle-site, ...).
std::string BuildOutDir();
// The source tree (for scripts/).
std::string SourceDir();

}  // namespace orvelle_test
