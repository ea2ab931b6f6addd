// The RTMP ingest's publish callbacks: a publish is accepted only with a
// started room's stream key, and the room's live state follows the stream.
#pragma once

#include "site/http_types.h"

namespace site {

class SiteServer;
struct SiteContext;

class IngestCallbacks {
 public:
  explicit IngestCallbacks(SiteContext* context) : context_(context) {}
  void RegisterRoutes(SiteServer* server);

 private:
  void OnPublish(const HttpRequest& request, Respond respond);
  void OnPublishDone(const HttpRequest& request, Respond respond);

  SiteContext* context_;
};

}  // namespace site
