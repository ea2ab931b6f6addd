// The site's lucky gift awards: a room's current big and normal awards and
// the award records of the three kinds, paged. Seeded by the admin route;
// the tables live in memory.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>

#include "site/http_types.h"

namespace site {

class SiteServer;
struct SiteContext;

class LuckyGiftService {
 public:
  static constexpr size_t kPageSize = 10;

  explicit LuckyGiftService(SiteContext* context) : context_(context) {}

  void RegisterRoutes(SiteServer* server);

 private:
  void Awards(const HttpRequest& request, Respond respond);
  void BigAwards(const HttpRequest& request, Respond respond);
  void AwardList(const HttpRequest& request, Respond respond);
  void AdminAwards(const HttpRequest& request, Respond respond);

  SiteContext* context_;
  // Per room: {"big": [...], "normal": [...]}.
  std::map<int64_t, nlohmann::json> room_awards_;
  // Per kind ("big", "normal", "own"): every record, newest first.
  std::map<std::string, nlohmann::json> records_;
};

}  // namespace site
