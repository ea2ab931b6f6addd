// The site's HTML pages that the client shows in its embedded browser: the
// captcha, the secondary verification, registration, password reset and the
// room feature pages. They report back through the page bridge objects.
#pragma once

#include "site/http_types.h"

namespace site {

class PassportService;
class SiteServer;

class SitePages {
 public:
  explicit SitePages(PassportService* passport) : passport_(passport) {}
  void RegisterRoutes(SiteServer* server);

 private:
  void Captcha(const HttpRequest& request, Respond respond);
  void Verify(const HttpRequest& request, Respond respond);

  PassportService* passport_;
};

}  // namespace site
