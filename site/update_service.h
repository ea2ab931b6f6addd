// Client updates: the package the site offers (published by the admin API),
// the update check, download and upgrade operations, and the package
// download itself at "/download/<name>" with Content-Length and resumption
// by Range. Admin faults cut or stall the body, ignore Range or hand out a
// wrong digest; every package request is logged for tests.
#pragma once

#include <libsoup/soup.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "site/http_types.h"

namespace site {

class SiteServer;
struct SiteContext;

// -1, 0 or 1 for two dotted version texts ("1.0.0.2"); missing parts count
// as 0. nullopt when either does not parse.
std::optional<int> CompareVersions(const std::string& a, const std::string& b);

// The shown version of a version text: the part after its last "-" (the
// whole text when it has none or ends with one).
std::string ShownVersion(const std::string& version_text);

class UpdateService {
 public:
  static constexpr const char* kDownloadPath = "/download/";

  explicit UpdateService(SiteContext* context) : context_(context) {}
  ~UpdateService();
  UpdateService(const UpdateService&) = delete;
  UpdateService& operator=(const UpdateService&) = delete;

  // Serves the package under kDownloadPath.
  void Attach(SoupServer* server);
  void RegisterRoutes(SiteServer* server);

 private:
  struct Package {
    std::string file;     // on this machine
    std::string name;     // the last path part of the download address
    std::string version;  // as published, may carry a "…-" prefix
    int64_t build = 0;
    std::string md5;
    int64_t size = 0;
    std::string notes;
    bool forced = false;
  };
  struct Faults {
    int64_t drop_after = -1;   // body bytes sent before the connection closes
    int64_t stall_after = -1;  // body bytes sent before the body stops
    bool ignore_range = false;
    bool wrong_md5 = false;
  };
  struct LoggedRequest {
    std::string range;
    int status = 0;
    int64_t offset = 0;
  };

  static void OnDownload(SoupServer* server, SoupServerMessage* msg, const char* path, GHashTable* query,
                         gpointer self);
  void ServeDownload(SoupServerMessage* msg, const std::string& path);
  void WriteRawReply(SoupServerMessage* msg, int status, int64_t offset, GBytes* body, int64_t cut, bool drop);

  // The offer for a client of |client_version|, as the check and the
  // download operations answer it.
  HttpReply Offer(const HttpRequest& request) const;
  void CheckUpdate(const HttpRequest& request, Respond respond);
  void DownloadUpdate(const HttpRequest& request, Respond respond);
  void UpgradeInfo(const HttpRequest& request, Respond respond);
  void AdminPackage(const HttpRequest& request, Respond respond);
  void AdminFaults(const HttpRequest& request, Respond respond);
  void AdminRequests(const HttpRequest& request, Respond respond);

  SiteContext* context_;
  std::optional<Package> package_;
  GMappedFile* mapped_ = nullptr;
  Faults faults_;
  std::deque<LoggedRequest> requests_;
  // Connections of stalled bodies, held open until the faults change.
  std::vector<GIOStream*> stalled_;
};

}  // namespace site
