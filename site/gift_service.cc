/*
 * Serves an in-memory gift table as a list, as a configuration and as icon images, and lets a
 * loopback caller replace it. The constructor fills the table from a fixed seed, and the three
 * reading handlers look at the same map, so a replacement shows in the next request to any of
 * them. The map is ordered by id, which fixes the order of both lists.
 */
#include "site/gift_service.h"

#include <charconv>

#include "site/avatar_image.h"
#include "site/site_context.h"
#include "site/site_log.h"
#include "site/site_server.h"

namespace site {
namespace {

constexpr std::string_view kIconPrefix = "/static/gift/";

HttpReply NotFound() {
  return HttpReply::Envelope(404, -404, "not found", nlohmann::json::object());
}

// A configuration row's value is how many seconds the overlay keeps a
// combo strip of the gift on the screen (its price travels with each gift
// message, not here).
std::vector<GiftService::Gift> SeedGifts() {
  return {
      {1, "辣条", ".jpg", 1, 3, "silver"},    {2, "小电视", ".jpg", 2, 10, "gold"},
      {3, "干杯", ".jpg", 1, 5, "gold"},      {4, "小心心", ".jpg", 1, 3, "silver"},
      {10001, "舰长", ".jpg", 3, 10, "gold"}, {10002, "提督", ".jpg", 3, 10, "gold"},
      {10003, "总督", ".jpg", 3, 10, "gold"},
  };
}

// Reads one admin gift record; false with a message when a field is bad.
bool ReadGift(const nlohmann::json& entry, GiftService::Gift* gift, std::string* error) {
  // The id is read first because the later error text names the gift by it. Fields left out of the
  // entry keep the defaults of Gift.
  if (!entry.is_object() || !ReadInt(entry, "id", &gift->id)) {
    *error = "every gift needs an integer id";
    return false;
  }
  // ReadInt writes 64 bits while Gift::type is an int, so the value goes through this local, which
  // starts from the default.
  int64_t type = gift->type;
  bool ok = (!entry.contains("name") || ReadString(entry, "name", &gift->name)) &&
            (!entry.contains("suffix") || ReadString(entry, "suffix", &gift->suffix)) &&
            (!entry.contains("type") || ReadInt(entry, "type", &type)) &&
            (!entry.contains("value") || ReadInt(entry, "value", &gift->value)) &&
            (!entry.contains("coin_type") || ReadString(entry, "coin_type", &gift->coin_type));
  if (entry.contains("empty_icon")) {
    // The check of ok comes before get, which would throw on a value that is not a boolean.
    ok = ok && entry["empty_icon"].is_boolean();
    gift->empty_icon = ok && entry["empty_icon"].get<bool>();
  }
  gift->type = static_cast<int>(type);
  if (!ok)
    *error = "gift " + std::to_string(gift->id) + " has a field of the wrong type";
  return ok;
}

}  // namespace

GiftService::GiftService(SiteContext* context) : context_(context) {
  for (Gift& gift : SeedGifts())
    gifts_[gift.id] = gift;
}

void GiftService::RegisterRoutes(SiteServer* server) {
  // Turns a member function into a route handler. The handler keeps a pointer to this service, so
  // the service must outlive the server's use of its routes.
  auto bind = [this](void (GiftService::*method)(const HttpRequest&, Respond)) {
    return [this, method](const HttpRequest& request, Respond respond) { (this->*method)(request, std::move(respond)); };
  };
  server->AddRoute("GET", "/api/gift/list", Access::kAuth, bind(&GiftService::GiftList));
  server->AddRoute("GET", "/api/gift/config", Access::kAuth, bind(&GiftService::GiftConfig));
  // Registered with the bare prefix; Icon takes the rest of the path as the file name.
  server->AddRoute("GET", std::string(kIconPrefix), Access::kPublic, bind(&GiftService::Icon));
  server->AddRoute("POST", "/admin/gifts", Access::kLoopback, bind(&GiftService::AdminGifts));
}

void GiftService::GiftList(const HttpRequest& request, Respond respond) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [id, gift] : gifts_) {
    // The address ends in .jpg whatever the gift's suffix is, since Icon answers no other ending.
    // base_url is read for each request because main fills it in after the routes are registered.
    list.push_back({{"id", id},
                    {"name", gift.name},
                    {"img", context_->base_url + std::string(kIconPrefix) + std::to_string(id) + ".jpg"},
                    {"suffix", gift.suffix}});
  }
  respond(HttpReply::Ok({{"list", list}}));
}

void GiftService::GiftConfig(const HttpRequest& request, Respond respond) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [id, gift] : gifts_)
    list.push_back({{"id", id}, {"type", gift.type}, {"value", gift.value}, {"coin_type", gift.coin_type}});
  respond(HttpReply::Ok({{"list", list}}));
}

void GiftService::Icon(const HttpRequest& request, Respond respond) {
  std::string_view name = std::string_view(request.path).substr(kIconPrefix.size());
  int64_t id = 0;
  const char* end = name.data() + name.size() - 4;
  // The shortest name that passes has five characters, such as "1.jpg". The number must reach
  // right up to the suffix, so "12a.jpg" gets a 404.
  if (name.size() < 5 || std::string_view(end) != ".jpg" || std::from_chars(name.data(), end, id).ptr != end)
    return respond(NotFound());
  auto gift = gifts_.find(id);
  if (gift == gifts_.end())
    return respond(NotFound());
  HttpReply reply;
  reply.content_type = "image/jpeg";
  // The image argument depends on the id alone: gift 1 gives 1 * 7919 + 13 = 7932. For a gift
  // marked empty_icon the reply is still a 200 image/jpeg, with no bytes in it.
  if (!gift->second.empty_icon)
    reply.body = DefaultAvatarJpeg(id * 7919 + 13, 48);
  respond(reply);
}

void GiftService::AdminGifts(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  if (!body || !body->contains("gifts") || !(*body)["gifts"].is_array())
    return respond(HttpReply::BadRequest("gifts (an array) is required"));
  // Built aside and moved in at the end, so one bad entry leaves the current table untouched.
  // Entries missing from the request are gone afterwards, and an empty array clears the table.
  std::map<int64_t, Gift> gifts;
  for (const nlohmann::json& entry : (*body)["gifts"]) {
    Gift gift;
    std::string error;
    if (!ReadGift(entry, &gift, &error))
      return respond(HttpReply::BadRequest(error));
    // When an id appears twice in the request, the later entry wins.
    gifts[gift.id] = gift;
  }
  gifts_ = std::move(gifts);
  LogInfo("gift table replaced: %zu gifts", gifts_.size());
  respond(HttpReply::Ok({{"gifts", gifts_.size()}}));
}

}  // namespace site
