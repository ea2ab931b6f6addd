// The site's gifts: the gift list with icon addresses, the gift
// configuration, the icons themselves under /static/gift/, and the admin
// route that replaces the table. The table lives in memory and starts from
// a small seed on every start.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "site/http_types.h"

namespace site {

class SiteServer;
struct SiteContext;

class GiftService {
 public:
  struct Gift {
    int64_t id = 0;
    std::string name;
    std::string suffix = ".jpg";  // the client's cache file suffix
    int type = 1;
    int64_t value = 0;
    std::string coin_type = "silver";
    bool empty_icon = false;  // the icon is served as an empty body
  };

  explicit GiftService(SiteContext* context);

  void RegisterRoutes(SiteServer* server);

 private:
  void GiftList(const HttpRequest& request, Respond respond);
  void GiftConfig(const HttpRequest& request, Respond respond);
  void Icon(const HttpRequest& request, Respond respond);
  void AdminGifts(const HttpRequest& request, Respond respond);

  SiteContext* context_;
  std::map<int64_t, Gift> gifts_;
};

}  // namespace site
