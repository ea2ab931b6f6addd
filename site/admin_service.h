// The admin API for tests and demos (loopback only): room commands, bursts
// and popularity, dropped comment connections, room and account settings,
// the login challenge switch, ingest addresses and injected faults.
#pragma once

#include "site/http_types.h"

namespace site {

class CommentHub;
class FaultTable;
class PassportService;
class RoomModeration;
class SiteServer;
struct SiteContext;

class AdminService {
 public:
  AdminService(SiteContext* context, CommentHub* hub, PassportService* passport, FaultTable* faults,
               RoomModeration* moderation)
      : context_(context), hub_(hub), passport_(passport), faults_(faults), moderation_(moderation) {}

  void RegisterRoutes(SiteServer* server);

 private:
  void Room(const HttpRequest& request, Respond respond);
  void LoginChallenge(const HttpRequest& request, Respond respond);
  void LatestCaptcha(const HttpRequest& request, Respond respond);
  void CreateUser(const HttpRequest& request, Respond respond);
  void User(const HttpRequest& request, Respond respond);
  void Faults(const HttpRequest& request, Respond respond);
  void Settings(const HttpRequest& request, Respond respond);
  // A viewer's comment, pushed unless the room's moderation refuses it.
  void Comment(int64_t room_id, const nlohmann::json& body, Respond respond);
  void Reports(int64_t room_id, Respond respond);
  void Events(const HttpRequest& request, Respond respond);

  SiteContext* context_;
  CommentHub* hub_;
  PassportService* passport_;
  FaultTable* faults_;
  RoomModeration* moderation_;
};

}  // namespace site
