// The signed-in user's information and avatar, rooms and live areas, going
// live (ingest address and key, CDN node), room entrances, the danmaku
// config, uploads and usage events.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "site/http_types.h"

namespace site {

class CommentHub;
class SiteServer;
struct RoomRecord;
struct SiteContext;

class RoomService {
 public:
  static constexpr size_t kMaxTitleChars = 40;

  RoomService(SiteContext* context, CommentHub* hub);

  void RegisterRoutes(SiteServer* server);

  // Called by the ingest callbacks and CloseLiveRoom.
  void ForgetCdnQueries(int64_t room_id);

 private:
  void UserInfo(const HttpRequest& request, Respond respond);
  void Avatar(const HttpRequest& request, Respond respond);
  void StaticFile(const HttpRequest& request, Respond respond);
  void RoomInfo(const HttpRequest& request, Respond respond);
  void RoomState(const HttpRequest& request, Respond respond);
  void AreaList(const HttpRequest& request, Respond respond);
  void MyAreas(const HttpRequest& request, Respond respond);
  void UpdateRoom(const HttpRequest& request, Respond respond);
  void CdnLines(const HttpRequest& request, Respond respond);
  void StartLive(const HttpRequest& request, Respond respond);
  void CdnNode(const HttpRequest& request, Respond respond);
  void StopLive(const HttpRequest& request, Respond respond);
  void Entrance(const HttpRequest& request, Respond respond, bool battle);
  void FeatureInfo(const HttpRequest& request, Respond respond, bool lucky_gift);
  void StartBattle(const HttpRequest& request, Respond respond);
  void DanmakuConfig(const HttpRequest& request, Respond respond);
  void Upload(const HttpRequest& request, Respond respond);
  void Event(const HttpRequest& request, Respond respond);

  // The caller's own room named by |room_id|; otherwise answers the error
  // and returns nullopt.
  std::optional<RoomRecord> OwnRoom(const HttpRequest& request, int64_t room_id, const Respond& respond);
  // The room id of the query or of the JSON body, by |key|.
  std::optional<RoomRecord> OwnRoomFromQuery(const HttpRequest& request, const Respond& respond);

  SiteContext* context_;
  CommentHub* hub_;
  std::map<std::string, int64_t> cdn_queries_;  // query -> room id
};

}  // namespace site
