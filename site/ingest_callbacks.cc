/*
 * Decides whether the RTMP ingest may accept a stream and keeps the room's live status in step
 * with it. Both callbacks read the form field "app" first: "channel" goes to the relay, and
 * anything else is looked up as a room by stream key. Status 0 refuses a publish, an accepted one
 * sets 2, and its end sets 1 again. The ingest reads the verdict from the HTTP status, 200 or 403.
 */
#include "site/ingest_callbacks.h"

#include <libsoup/soup.h>

#include "site/colive_relay.h"
#include "site/site_context.h"
#include "site/site_log.h"
#include "site/site_server.h"
#include "site/site_store.h"

namespace site {
namespace {

// A field of a form-encoded callback body.
std::string FormField(const std::string& body, const char* field) {
  // The table owns the decoded strings, so the value is copied into result before the table is
  // destroyed. A missing field and an empty one both come back as an empty string.
  GHashTable* form = soup_form_decode(body.c_str());
  auto* value = static_cast<const char*>(g_hash_table_lookup(form, field));
  std::string result = value ? value : "";
  g_hash_table_destroy(form);
  return result;
}

std::string StreamName(const std::string& body) {
  return FormField(body, "name");
}

bool IsChannelApp(const std::string& body) {
  return FormField(body, "app") == "channel";
}

HttpReply Plain(int status) {
  HttpReply reply;
  reply.status = status;
  reply.content_type = "text/plain";
  reply.body = status == 200 ? "ok" : "refused";
  return reply;
}

}  // namespace

void IngestCallbacks::RegisterRoutes(SiteServer* server) {
  server->AddRoute("POST", "/ingest/on_publish", Access::kLoopback,
                   [this](const HttpRequest& r, Respond respond) { OnPublish(r, std::move(respond)); });
  server->AddRoute("POST", "/ingest/on_publish_done", Access::kLoopback,
                   [this](const HttpRequest& r, Respond respond) { OnPublishDone(r, std::move(respond)); });
}

void IngestCallbacks::OnPublish(const HttpRequest& request, Respond respond) {
  if (IsChannelApp(request.body)) {
    if (!relay_->OnChannelPublish(StreamName(request.body), FormField(request.body, "key"))) {
      LogWarning("channel publish refused: not a member's key");
      return respond(Plain(403));
    }
    return respond(Plain(200));
  }
  auto room = context_->store->FindRoomByStreamKey(StreamName(request.body));
  // Status 1 and status 2 both pass, so a publish is also accepted while the room still counts as
  // live.
  if (!room || room->live_status == 0) {
    LogWarning("publish refused: %s", room ? "room not started" : "unknown stream key");
    return respond(Plain(403));
  }
  // Asked only once the room is known, and before the store changes, so a refusal leaves the
  // status and the publish count as they were.
  if (relay_->RefusesRoomPublish(room->room_id)) {
    LogWarning("publish refused: co-streaming fault");
    return respond(Plain(403));
  }
  context_->store->SetLiveStatus(room->room_id, 2);
  context_->store->CountPublish(room->room_id);
  LogInfo("room %lld is live", static_cast<long long>(room->room_id));
  respond(Plain(200));
}

void IngestCallbacks::OnPublishDone(const HttpRequest& request, Respond respond) {
  if (IsChannelApp(request.body)) {
    relay_->OnChannelPublishDone(StreamName(request.body));
    return respond(Plain(200));
  }
  auto room = context_->store->FindRoomByStreamKey(StreamName(request.body));
  // Only a live room goes back to 1. If the room was set to 0 while the stream ran, it stays 0,
  // and this late callback does not start it again.
  if (room && room->live_status == 2) {
    // Back to started: the client may reconnect with the same key.
    context_->store->SetLiveStatus(room->room_id, 1);
    LogInfo("room %lld stream ended", static_cast<long long>(room->room_id));
  }
  // An unknown key also gets 200, as there is nothing left to refuse once the stream is over.
  respond(Plain(200));
}

}  // namespace site
