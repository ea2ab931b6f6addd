/*
 * Pairs two rooms in a channel and passes their comings and goings between them over WebSocket.
 * Admin routes create, describe, fault and end channels; a client's join then claims one of the
 * channel's two member slots and gets the publish key that the ingest's publish check compares
 * later. Leaving and closing both go through Part, which frees the slot but keeps the member, so
 * the room can join again. The socket table owns one reference per connection, while a member slot
 * merely points at a socket.
 */
#include "site/colive_relay.h"

#include "site/crypto_util.h"
#include "site/site_context.h"
#include "site/site_log.h"
#include "site/site_server.h"
#include "site/site_store.h"

namespace site {
namespace {

constexpr size_t kMaxFrameBytes = 64 * 1024;
constexpr int kCloseEnded = 4010;
constexpr int kCloseDropped = 4011;

}  // namespace

// Handlers go before the reference, since they carry this relay as their data and a connection
// held elsewhere could still call them.
ColiveRelay::~ColiveRelay() {
  for (auto& [ws, open] : sockets_) {
    g_signal_handlers_disconnect_by_data(ws, this);
    g_object_unref(ws);
  }
}

void ColiveRelay::Attach(SoupServer* server, const char* path) {
  soup_server_add_websocket_handler(server, path, nullptr, nullptr, &ColiveRelay::OnWebSocket, this, nullptr);
}

void ColiveRelay::RegisterRoutes(SiteServer* server) {
  server->AddRoute("POST", "/admin/colive/channels", Access::kLoopback,
                   [this](const HttpRequest& r, Respond respond) { AdminCreate(r, std::move(respond)); });
  server->AddRoute("", "/admin/colive/channels/", Access::kLoopback,
                   [this](const HttpRequest& r, Respond respond) { AdminChannel(r, std::move(respond)); });
}

void ColiveRelay::AdminCreate(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  int64_t room_a = 0, room_b = 0;
  if (!body || !ReadInt(*body, "room_a", &room_a) || !ReadInt(*body, "room_b", &room_b))
    return respond(HttpReply::BadRequest("room_a and room_b are required"));
  std::string id;
  if (!ReadOptionalString(*body, "channel", &id))
    return respond(HttpReply::BadRequest("channel is a text"));
  // A channel left empty takes the next number, 9001 first. The number is used up even if a check
  // below refuses the request, so ids may skip.
  if (id.empty())
    id = std::to_string(next_channel_id_++);
  if (!context_->store->FindRoom(room_a) || !context_->store->FindRoom(room_b))
    return respond(HttpReply::Error(-404, "no such room"));
  if (!CreateChannel(id, room_a, room_b))
    return respond(HttpReply::Error(-409, "channel taken or rooms not two"));
  respond(HttpReply::Ok({{"channel", id}}));
}

void ColiveRelay::AdminChannel(const HttpRequest& request, Respond respond) {
  std::string rest = request.path.substr(std::string("/admin/colive/channels/").size());
  size_t slash = rest.find('/');
  // For "/admin/colive/channels/9001/fault" rest is "9001/fault", giving id "9001" and action
  // "fault". Without a slash, npos makes substr take all of rest and the action is empty.
  std::string id = rest.substr(0, slash);
  std::string action = slash == std::string::npos ? "" : rest.substr(slash + 1);
  if (!channels_.count(id))
    return respond(HttpReply::Error(-404, "no such channel"));
  if (request.method == "GET" && action.empty())
    return respond(HttpReply::Ok(Describe(id)));
  if (request.method != "POST")
    return respond(HttpReply::Envelope(405, -405, "method not allowed", nlohmann::json::object()));
  if (action == "end") {
    EndChannel(id);
    return respond(HttpReply::Ok());
  }
  auto body = request.JsonObject();
  int64_t room_id = 0;
  if (action != "fault" || !body || !ReadInt(*body, "room_id", &room_id))
    return respond(HttpReply::BadRequest("POST fault {room_id, kind} or end"));
  std::string error;
  if (!InjectFault(id, room_id, *body, &error))
    return respond(HttpReply::Error(-409, error));
  respond(HttpReply::Ok());
}

void ColiveRelay::OnWebSocket(SoupServer*, SoupServerMessage*, const char*, SoupWebsocketConnection* ws,
                              gpointer self) {
  static_cast<ColiveRelay*>(self)->Accept(ws);
}

// Takes a reference that OnClosed or the destructor gives back. The socket belongs to no channel
// until a join from it succeeds.
void ColiveRelay::Accept(SoupWebsocketConnection* ws) {
  g_object_ref(ws);
  soup_websocket_connection_set_max_incoming_payload_size(ws, kMaxFrameBytes);
  sockets_[ws] = true;
  g_signal_connect(ws, "message", G_CALLBACK(+[](SoupWebsocketConnection* ws, gint type, GBytes* bytes, gpointer self) {
                     if (type != SOUP_WEBSOCKET_DATA_TEXT)
                       return;
                     gsize size = 0;
                     const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                     static_cast<ColiveRelay*>(self)->OnMessage(ws, std::string(data, size));
                   }),
                   this);
  g_signal_connect(ws, "closed", G_CALLBACK(+[](SoupWebsocketConnection* ws, gpointer self) {
                     static_cast<ColiveRelay*>(self)->OnClosed(ws);
                   }),
                   this);
}

// Part has to come first: it finds the member by this pointer, and a slot still holding it after
// the unref could point at a freed connection. For a socket that never joined, or was replaced,
// Part finds nothing.
void ColiveRelay::OnClosed(SoupWebsocketConnection* ws) {
  Part(ws);
  auto it = sockets_.find(ws);
  if (it == sockets_.end())
    return;
  sockets_.erase(it);
  g_signal_handlers_disconnect_by_data(ws, this);
  g_object_unref(ws);
}

void ColiveRelay::Send(SoupWebsocketConnection* ws, const nlohmann::json& message) {
  if (ws && soup_websocket_connection_get_state(ws) == SOUP_WEBSOCKET_STATE_OPEN)
    soup_websocket_connection_send_text(ws, message.dump().c_str());
}

void ColiveRelay::OnMessage(SoupWebsocketConnection* ws, const std::string& text) {
  const std::optional<ColiveCommand> command = ReadColiveCommand(text);
  if (!command)
    return;
  if (command->cmd == "join")
    Join(ws, *command);
  else if (command->cmd == "leave")
    Part(ws);
}

ColiveRelay::Member* ColiveRelay::FindMember(SoupWebsocketConnection* ws, Channel** channel) {
  for (auto& [id, candidate] : channels_) {
    for (auto& [room, member] : candidate.members) {
      if (member.ws == ws) {
        *channel = &candidate;
        return &member;
      }
    }
  }
  return nullptr;
}

std::string ColiveRelay::ChannelBase() const {
  // The ingest's "channel" application beside its "live" one.
  std::string url = context_->options.rtmp_url;
  // A url ending in "/live/" is cut at its last "/live", and one without it loses just its
  // trailing slashes; either way "/channel/" then follows with a single slash.
  size_t live = url.rfind("/live");
  if (live != std::string::npos)
    url = url.substr(0, live);
  while (!url.empty() && url.back() == '/')
    url.pop_back();
  return url + "/channel/";
}

// The part after the base, "9001_12" for room 12 in channel 9001, has to match the name that
// OnChannelPublish and OnChannelPublishDone build.
std::string ColiveRelay::PlayUrl(const Channel& channel, int64_t room_id) const {
  return ChannelBase() + channel.id + "_" + std::to_string(room_id);
}

// Checks run from channel to rooms to key to admin fault, and the first failure decides the code
// sent. The member changes only after all of them pass.
void ColiveRelay::Join(SoupWebsocketConnection* ws, const ColiveCommand& join) {
  auto refuse = [this, ws](int code, const char* why) {
    LogWarning("co-streaming join refused: %s", why);
    Send(ws, {{"cmd", "refused"}, {"code", code}});
    soup_websocket_connection_close(ws, SOUP_WEBSOCKET_CLOSE_NORMAL, "refused");
  };
  // A field of the wrong type reads as missing: a channel of the wrong type
  // is no channel.
  const std::string& id = join.channel;
  const int64_t room_id = join.room_id;
  const int64_t peer_id = join.peer_room_id;
  const std::string& key = join.key;
  auto channel_it = channels_.find(id);
  if (channel_it == channels_.end())
    return refuse(kRefusedNoChannel, "no such channel");
  Channel& channel = channel_it->second;
  // CreateChannel takes only ids above 0, so a room id left at its default of 0 is refused here,
  // and operator[] below can't add a third member.
  if (room_id == peer_id || !channel.members.count(room_id) || !channel.members.count(peer_id))
    return refuse(kRefusedNotMember, "not the channel's rooms");
  // The room's own stream key proves the join.
  auto room = key.empty() ? std::nullopt : context_->store->FindRoomByStreamKey(key);
  if (!room || room->room_id != room_id)
    return refuse(kRefusedBadKey, "wrong room key");
  Member& member = channel.members[room_id];
  // An injected code of 0 means none was given, so the client sees kRefusedByAdmin.
  if (member.refuse_join)
    return refuse(member.refuse_join_code ? member.refuse_join_code : kRefusedByAdmin, "refused by admin");
  if (member.ws && member.ws != ws)
    soup_websocket_connection_close(member.ws, kCloseDropped, "joined again");
  // Once the slot holds the new socket, the old one's close no longer finds a member, so it can't
  // clear this join or report the room offline.
  member.ws = ws;
  // Each join gets a new key, so one handed out earlier no longer passes OnChannelPublish.
  member.publish_key = RandomToken(16);
  member.published = false;
  nlohmann::json members = nlohmann::json::array();
  // Works both ways: the joiner collects who is already present, and each of those hears about the
  // joiner. Play addresses go out without the key; just the joiner's publish_url carries it.
  for (auto& [other_id, other] : channel.members) {
    if (other_id == room_id || !other.ws)
      continue;
    members.push_back({{"room_id", other_id}, {"play_url", PlayUrl(channel, other_id)}});
    Send(other.ws, {{"cmd", "user_joined"}, {"room_id", room_id}, {"play_url", PlayUrl(channel, room_id)}});
  }
  LogInfo("room %lld joined co-streaming channel %s", static_cast<long long>(room_id), id.c_str());
  Send(ws, {{"cmd", "joined"},
            {"channel", id},
            {"publish_url", PlayUrl(channel, room_id) + "?key=" + member.publish_key},
            {"members", members}});
}

// A close after a leave finds no member here, so the other side hears user_offline once. The
// injected fault flags stay set for the next join.
void ColiveRelay::Part(SoupWebsocketConnection* ws) {
  Channel* channel = nullptr;
  Member* member = FindMember(ws, &channel);
  if (!member)
    return;
  member->ws = nullptr;
  member->publish_key.clear();
  member->published = false;
  LogInfo("room %lld left co-streaming channel %s", static_cast<long long>(member->room_id), channel->id.c_str());
  for (auto& [other_id, other] : channel->members) {
    if (other.ws)
      Send(other.ws, {{"cmd", "user_offline"}, {"room_id", member->room_id}});
  }
}

bool ColiveRelay::CreateChannel(const std::string& id, int64_t room_a, int64_t room_b) {
  if (id.empty() || room_a <= 0 || room_b <= 0 || room_a == room_b || channels_.count(id))
    return false;
  Channel channel;
  channel.id = id;
  channel.members[room_a].room_id = room_a;
  channel.members[room_b].room_id = room_b;
  channels_[id] = std::move(channel);
  LogInfo("co-streaming channel %s for rooms %lld and %lld", id.c_str(), static_cast<long long>(room_a),
          static_cast<long long>(room_b));
  return true;
}

// Erasing the channel takes its members' keys and faults with it. A close reported after the erase
// finds no member, so it sends no user_offline.
void ColiveRelay::EndChannel(const std::string& id) {
  auto it = channels_.find(id);
  if (it == channels_.end())
    return;
  for (auto& [room, member] : it->second.members) {
    if (member.ws) {
      Send(member.ws, {{"cmd", "ended"}});
      soup_websocket_connection_close(member.ws, kCloseEnded, "channel ended");
    }
  }
  channels_.erase(it);
}

nlohmann::json ColiveRelay::Describe(const std::string& id) const {
  auto it = channels_.find(id);
  if (it == channels_.end())
    return nullptr;
  nlohmann::json members = nlohmann::json::array();
  for (const auto& [room, member] : it->second.members)
    members.push_back({{"room_id", room}, {"joined", member.ws != nullptr}, {"published", member.published}});
  return {{"channel", id}, {"members", members}};
}

bool ColiveRelay::InjectFault(const std::string& id, int64_t room_id, const nlohmann::json& fault,
                              std::string* error) {
  auto it = channels_.find(id);
  if (it == channels_.end() || !it->second.members.count(room_id)) {
    *error = "no such channel member";
    return false;
  }
  Member& member = it->second.members[room_id];
  std::string kind;
  ReadString(fault, "kind", &kind);
  const int code = fault.contains("code") && fault["code"].is_number_integer() ? fault["code"].get<int>() : 0;
  // The first three kinds only set flags and work on a member that isn't joined. A join already
  // made stays; the refusal acts on the next one.
  if (kind == "join_refused") {
    member.refuse_join = true;
    member.refuse_join_code = code;
    return true;
  }
  if (kind == "publish_refused") {
    member.refuse_room_publish = true;
    return true;
  }
  if (kind == "clear") {
    member.refuse_join = member.refuse_room_publish = false;
    return true;
  }
  if (!member.ws) {
    *error = "the member is not joined";
    return false;
  }
  if (kind == "drop") {
    // Gone without a leave, as a broken relay would: with the code asked for,
    // so that a bare close of any code can be tried.
    const int close_code = code >= 4000 && code <= 4999 ? code : kCloseDropped;
    soup_websocket_connection_close(member.ws, close_code, "dropped");
    return true;
  }
  if (kind != "lost" && kind != "interrupted" && kind != "banned" && kind != "error" &&
      kind != "stream_message_error") {
    *error = "unknown fault kind";
    return false;
  }
  nlohmann::json message = {{"cmd", "fault"}, {"kind", kind}, {"code", code}};
  if (kind == "stream_message_error")
    message["uid"] = fault.contains("uid") && fault["uid"].is_number_integer() ? fault["uid"].get<int64_t>() : 0;
  Send(member.ws, message);
  return true;
}

// Compares whole names instead of splitting at "_", so an id that itself holds an underscore
// works: id "a_1" with room 2 is "a_1_2".
bool ColiveRelay::OnChannelPublish(const std::string& name, const std::string& key) {
  if (key.empty())
    return false;
  for (auto& [id, channel] : channels_) {
    for (auto& [room, member] : channel.members) {
      if (name == id + "_" + std::to_string(room) && member.ws && member.publish_key == key) {
        member.published = true;
        return true;
      }
    }
  }
  return false;
}

// No key is asked for, and an unknown name changes nothing. The member stays joined and can
// publish again with the same key.
void ColiveRelay::OnChannelPublishDone(const std::string& name) {
  for (auto& [id, channel] : channels_) {
    for (auto& [room, member] : channel.members) {
      if (name == id + "_" + std::to_string(room))
        member.published = false;
    }
  }
}

// One flagged channel is enough. The flag lives in the channel's member, so a clear fault or the
// end of the channel lifts it.
bool ColiveRelay::RefusesRoomPublish(int64_t room_id) const {
  for (const auto& [id, channel] : channels_) {
    auto it = channel.members.find(room_id);
    if (it != channel.members.end() && it->second.refuse_room_publish)
      return true;
  }
  return false;
}

}  // namespace site
