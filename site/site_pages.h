// The site's HTML pages that the client shows in its embedded browser: the
// captcha, the secondary verification, registration, password reset and the
// room feature pages. They report back through the page bridge objects.
#pragma once

#include <deque>

#include "site/http_types.h"

namespace site {

class PassportService;
class SiteServer;
struct SiteContext;

class SitePages {
 public:
  SitePages(SiteContext* context, PassportService* passport) : context_(context), passport_(passport) {}
  void RegisterRoutes(SiteServer* server);

 private:
  // One page request as the admin API lists it.
  struct PageRequest {
    std::string path;
    int64_t uid = 0;         // the session's account; 0 without a session
    std::string cookie_seen;  // what the cookie probe page could read
  };

  void AddPage(SiteServer* server, const std::string& path, RouteHandler handler);
  void Remember(const HttpRequest& request);
  void Captcha(const HttpRequest& request, Respond respond);
  void Verify(const HttpRequest& request, Respond respond);
  void Activity(const HttpRequest& request, Respond respond);
  void ColourPage(const HttpRequest& request, Respond respond);
  void PageRequests(const HttpRequest& request, Respond respond);

  SiteContext* context_;
  PassportService* passport_;
  std::deque<PageRequest> requests_;
};

}  // namespace site
