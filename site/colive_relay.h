// The co-streaming channels: one per PK id with its two rooms. A member
// joins over the WebSocket "/colive" with its room's stream key, gets a
// publish key for its strip "<channel>_<room>" on the ingest's "channel"
// application and the play address of the other member's strip; joins, leaves and drops are
// relayed to the other member. Admin faults act per member. Runs on the
// server loop.
#pragma once

#include <libsoup/soup.h>

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "site/comment_frames.h"
#include "site/http_types.h"

namespace site {

class SiteServer;
struct SiteContext;

class ColiveRelay {
 public:
  static constexpr int kRefusedNoChannel = 1;
  static constexpr int kRefusedNotMember = 2;
  static constexpr int kRefusedBadKey = 3;
  static constexpr int kRefusedByAdmin = 4;

  explicit ColiveRelay(SiteContext* context) : context_(context) {}
  ~ColiveRelay();
  ColiveRelay(const ColiveRelay&) = delete;
  ColiveRelay& operator=(const ColiveRelay&) = delete;

  void Attach(SoupServer* server, const char* path);
  // The admin API under "/admin/colive/channels".
  void RegisterRoutes(SiteServer* server);

  // False when the id is taken or the rooms are not two different rooms.
  bool CreateChannel(const std::string& id, int64_t room_a, int64_t room_b);
  // Tells the members and closes their connections.
  void EndChannel(const std::string& id);
  // The channel's state for the admin API; null when there is none.
  nlohmann::json Describe(const std::string& id) const;
  // An admin fault for one member; false with |error| when it cannot act.
  bool InjectFault(const std::string& id, int64_t room_id, const nlohmann::json& fault, std::string* error);

  // The ingest: whether |key| is the publish key of the joined member whose
  // stream |name| is.
  bool OnChannelPublish(const std::string& name, const std::string& key);
  void OnChannelPublishDone(const std::string& name);
  // Whether an admin fault refuses the room's own publish.
  bool RefusesRoomPublish(int64_t room_id) const;

 private:
  struct Member {
    int64_t room_id = 0;
    std::string publish_key;
    SoupWebsocketConnection* ws = nullptr;
    bool published = false;
    bool refuse_join = false;
    int refuse_join_code = 0;
    bool refuse_room_publish = false;
  };
  struct Channel {
    std::string id;
    std::map<int64_t, Member> members;  // both rooms, joined or not
  };

  void AdminCreate(const HttpRequest& request, Respond respond);
  void AdminChannel(const HttpRequest& request, Respond respond);
  static void OnWebSocket(SoupServer*, SoupServerMessage*, const char*, SoupWebsocketConnection* ws, gpointer self);
  void Accept(SoupWebsocketConnection* ws);
  void OnMessage(SoupWebsocketConnection* ws, const std::string& text);
  void OnClosed(SoupWebsocketConnection* ws);
  void Join(SoupWebsocketConnection* ws, const ColiveCommand& join);
  // Forgets |ws| as a member and tells the other member.
  void Part(SoupWebsocketConnection* ws);
  void Send(SoupWebsocketConnection* ws, const nlohmann::json& message);
  std::string PlayUrl(const Channel& channel, int64_t room_id) const;
  std::string ChannelBase() const;
  Member* FindMember(SoupWebsocketConnection* ws, Channel** channel);

  SiteContext* context_;
  std::map<std::string, Channel> channels_;
  std::map<SoupWebsocketConnection*, bool> sockets_;  // every open socket
  int64_t next_channel_id_ = 9001;
};

}  // namespace site
