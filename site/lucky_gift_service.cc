/*
 * Answers award queries from two in-memory tables that the admin route fills. Current awards are
 * kept per room, while the paged records are kept per kind and shared by all rooms. Readers always
 * get arrays, even before anything has been seeded.
 */
#include "site/lucky_gift_service.h"

#include "site/site_context.h"
#include "site/site_log.h"
#include "site/site_server.h"

namespace site {
namespace {

bool IsKind(const std::string& kind) {
  return kind == "big" || kind == "normal" || kind == "own";
}

// Gives an empty array for a missing key or a value of another type. It also accepts a null value
// as the object, because find on anything but an object returns end.
nlohmann::json ArrayOr(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_array() ? *it : nlohmann::json::array();
}

}  // namespace

void LuckyGiftService::RegisterRoutes(SiteServer* server) {
  auto bind = [this](void (LuckyGiftService::*method)(const HttpRequest&, Respond)) {
    return [this, method](const HttpRequest& request, Respond respond) { (this->*method)(request, std::move(respond)); };
  };
  server->AddRoute("GET", "/api/lucky-gift/awards", Access::kAuth, bind(&LuckyGiftService::Awards));
  server->AddRoute("GET", "/api/lucky-gift/big-awards", Access::kAuth, bind(&LuckyGiftService::BigAwards));
  server->AddRoute("GET", "/api/lucky-gift/award-list", Access::kAuth, bind(&LuckyGiftService::AwardList));
  server->AddRoute("POST", "/admin/lucky-gift", Access::kLoopback, bind(&LuckyGiftService::AdminAwards));
}

void LuckyGiftService::Awards(const HttpRequest& request, Respond respond) {
  auto room_id = request.QueryInt("room_id");
  if (!room_id)
    return respond(HttpReply::BadRequest("room_id is required"));
  // operator[] adds a null entry for a room without awards; ArrayOr turns that into two empty
  // lists.
  const nlohmann::json& awards = room_awards_[*room_id];
  respond(HttpReply::Ok({{"big", ArrayOr(awards, "big")}, {"normal", ArrayOr(awards, "normal")}}));
}

void LuckyGiftService::BigAwards(const HttpRequest& request, Respond respond) {
  auto room_id = request.QueryInt("room_id");
  if (!room_id)
    return respond(HttpReply::BadRequest("room_id is required"));
  respond(HttpReply::Ok({{"list", ArrayOr(room_awards_[*room_id], "big")}}));
}

void LuckyGiftService::AwardList(const HttpRequest& request, Respond respond) {
  auto it = request.query.find("kind");
  auto page = request.QueryInt("page");
  // The order matters: the kind is read only if the parameter was found, and the page only if it
  // parsed. Pages start at 1, so 0 is refused.
  if (it == request.query.end() || !IsKind(it->second) || !page || *page < 1)
    return respond(HttpReply::BadRequest("kind (big, normal, own) and page (from 1) are required"));
  auto found = records_.find(it->second);
  const nlohmann::json records = found == records_.end() ? nlohmann::json::array() : found->second;
  // Rounds up: 21 records give (21 + 9) / 10 = 3 pages, and no records give 0.
  const size_t total_page = (records.size() + kPageSize - 1) / kPageSize;
  nlohmann::json list = nlohmann::json::array();
  // Page 3 starts at index 20, so of 21 records it holds one. A page past the end gets an empty
  // list, not an error.
  const size_t first = static_cast<size_t>(*page - 1) * kPageSize;
  for (size_t i = first; i < records.size() && i < first + kPageSize; ++i)
    list.push_back(records[i]);
  LogInfo("lucky gift award list: kind %s, page %lld", it->second.c_str(), static_cast<long long>(*page));
  respond(HttpReply::Ok({{"total_page", total_page}, {"list", list}}));
}

void LuckyGiftService::AdminAwards(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  int64_t room_id = 0;
  if (!body || !ReadInt(*body, "room_id", &room_id))
    return respond(HttpReply::BadRequest("room_id is required"));
  // Replaces both lists of the room together, so a list left out of the body becomes empty instead
  // of keeping its old awards.
  room_awards_[room_id] = {{"big", ArrayOr(*body, "big")}, {"normal", ArrayOr(*body, "normal")}};
  // Without a "records" object the paged records stay as they are. With one, all three kinds are
  // replaced, and a kind it leaves out becomes empty.
  if (auto records = body->find("records"); records != body->end() && records->is_object()) {
    for (const char* kind : {"big", "normal", "own"})
      records_[kind] = ArrayOr(*records, kind);
  }
  LogInfo("lucky gift awards of room %lld replaced", static_cast<long long>(room_id));
  respond(HttpReply::Ok());
}

}  // namespace site
