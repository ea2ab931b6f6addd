// Video uploads: the chunk and complete endpoints a client posts to, the
// upload and startup reports, and the admin side that creates uploads,
// plays faults per chunk and shows what arrived. Uploads live in memory
// for the life of the site process.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "site/http_types.h"

namespace site {

class SiteServer;
struct SiteContext;

class UploadService {
 public:
  // A chunk is at most this large (the client cuts files in 2 MiB pieces).
  static constexpr size_t kMaxChunkBytes = 2 * 1024 * 1024;

  explicit UploadService(SiteContext* context) : context_(context) {}

  void RegisterRoutes(SiteServer* server);

 private:
  struct Chunk {
    std::string bytes;
    std::string md5;
  };
  // What the next posts of one chunk (or the complete call) get instead of
  // the normal answer: "ok0", "fatal", "http500", "drop", or "hold" (no
  // answer for delay_ms, then "ok0").
  struct Fault {
    std::string reply;
    int times = 1;
    int64_t delay_ms = 30000;
  };
  struct Upload {
    std::string key;
    std::string filename;
    int64_t total_chunks = -1;  // fixed by the first chunk that arrives
    std::map<int64_t, Chunk> chunks;
    std::vector<int64_t> posts;  // every chunk index posted, in order
    std::map<int64_t, Fault> chunk_faults;
    Fault complete_fault{"", 0};
    bool completed = false;
    int complete_calls = 0;
    std::string md5;
    int64_t filesize = 0;
  };

  // The upload a client URL names, when its key matches.
  Upload* FindUpload(const HttpRequest& request);
  // The reply a fault stands for; false when none applies.
  static bool TakeFault(Fault* fault, bool envelope, HttpReply* reply, int64_t* hold_ms);

  void Chunk(const HttpRequest& request, Respond respond);
  void Complete(const HttpRequest& request, Respond respond);
  void ReportUploadEvent(const HttpRequest& request, Respond respond);
  void ReportStartup(const HttpRequest& request, Respond respond);
  void AdminCreate(const HttpRequest& request, Respond respond);
  void AdminUpload(const HttpRequest& request, Respond respond);
  void AdminEvents(const HttpRequest& request, Respond respond);

  SiteContext* context_;
  std::map<int64_t, Upload> uploads_;
  int64_t next_upload_id_ = 1;
  nlohmann::json upload_events_ = nlohmann::json::array();
  nlohmann::json startup_reports_ = nlohmann::json::array();
};

}  // namespace site
