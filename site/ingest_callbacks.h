// The RTMP ingest's publish callbacks: a publish to "live" is accepted only
// with a started room's stream key, and the room's live state follows the
// stream; a publish to "channel" only with a co-streaming member's key
// (the argument "key"), and only to that member's stream.
#pragma once

#include "site/http_types.h"

namespace site {

class ColiveRelay;
class SiteServer;
struct SiteContext;

class IngestCallbacks {
 public:
  IngestCallbacks(SiteContext* context, ColiveRelay* relay) : context_(context), relay_(relay) {}
  void RegisterRoutes(SiteServer* server);

 private:
  void OnPublish(const HttpRequest& request, Respond respond);
  void OnPublishDone(const HttpRequest& request, Respond respond);

  SiteContext* context_;
  ColiveRelay* relay_;
};

}  // namespace site
