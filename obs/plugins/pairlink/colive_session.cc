/*
 * Joins a two-room channel through a relay over a WebSocket, then publishes a cropped strip to the
 * channel and a side-by-side picture to the room, while a reader supplies the peer's half. Socket
 * work is posted to the network thread; state shared with the encoder, publisher and reader
 * threads sits under one recursive lock. Each accepted join takes a new generation number, which
 * callbacks carry back so that late events of an earlier join are dropped. Publishing can start
 * only after the relay's "joined", and peers announced before the room's publish has reported its
 * result wait in a list.
 */
#include "obs/plugins/pairlink/colive_session.h"

#include <obs-module.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "obs/plugins/pairlink/ending_thread.h"

namespace pairlink {
namespace {

constexpr char kDefaultSiteUrl[] = "http://127.0.0.1:2280";
constexpr char kRelayPath[] = "/colive";
constexpr int kSiteUnreachable = 18;
// The relay closes with it once the channel is over.
constexpr int kCloseChannelEnded = 4010;

// Guards both the address map and the active session pointer below.
std::mutex g_directory_lock;
std::map<uint32_t, std::string> g_play_urls;
// Weak, so that being the active session does not keep it alive.
std::weak_ptr<ColiveSession> g_active;

// The relay's address on the site the service core talks to.
std::string RelayUrl() {
  const char* value = std::getenv("ORVELLE_SITE_URL");
  std::string url = value && *value ? value : kDefaultSiteUrl;
  // kRelayPath brings its own slash, so trailing ones are dropped to avoid a double slash.
  while (!url.empty() && url.back() == '/')
    url.pop_back();
  // rfind with position 0 matches only at the start; 8 and 7 are the lengths of the two prefixes.
  // An address with another scheme passes unchanged.
  if (url.rfind("https://", 0) == 0)
    url = "wss://" + url.substr(8);
  else if (url.rfind("http://", 0) == 0)
    url = "ws://" + url.substr(7);
  return url + kRelayPath;
}

// The room's own stream key proves the join: from the key, or from the
// query of a server address that carries it.
std::string RoomCredential(obs_service_t* service) {
  const char* key = service ? obs_service_get_key(service) : nullptr;
  if (key && *key)
    return key;
  // Without a key, all that follows the first '?' is the credential: "server?a=1" gives "a=1".
  // With no '?' the result is empty, and Join refuses.
  const char* url = service ? obs_service_get_url(service) : nullptr;
  std::string server = url ? url : "";
  size_t question = server.find('?');
  return question == std::string::npos ? std::string() : server.substr(question + 1);
}

// The output's reference is released here and the service comes back without a reference of its
// own, so the caller must not release it.
obs_service_t* OutputService() {
  obs_output_t* output = obs_get_output_by_name("colive_output_target");
  obs_service_t* service = output ? obs_output_get_service(output) : nullptr;
  obs_output_release(output);
  return service;
}

// Puts exactly one slash between the parts: "a/b" and "a/b/" with key "k" both give "a/b/k". An
// empty key leaves the address as it is, its query included.
std::string JoinUrl(const std::string& server, const std::string& key) {
  if (key.empty())
    return server;
  return server + (server.empty() || server.back() == '/' ? "" : "/") + key;
}

// Reads the number OnConnected stored on the socket. A socket without one would give 0, which no
// join uses, since Join increments before its first use.
int GenerationOf(SoupWebsocketConnection* ws) {
  return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(ws), "pairlink-generation"));
}

// The server part of an address: what may be logged and reported.
std::string WithoutQuery(const std::string& server) {
  // With no '?' find returns npos, and substr then keeps the whole address.
  return server.substr(0, server.find('?'));
}

}  // namespace

// A later address for the same room replaces the earlier one.
void RememberPlayUrl(uint32_t room_id, const std::string& url) {
  std::lock_guard<std::mutex> hold(g_directory_lock);
  g_play_urls[room_id] = url;
}

void ForgetPlayUrl(uint32_t room_id) {
  std::lock_guard<std::mutex> hold(g_directory_lock);
  g_play_urls.erase(room_id);
}

// Returns a copy, so the result stays valid after another thread changes the map; empty when the
// room is unknown.
std::string FindPlayUrl(uint32_t room_id) {
  std::lock_guard<std::mutex> hold(g_directory_lock);
  auto it = g_play_urls.find(room_id);
  return it == g_play_urls.end() ? std::string() : it->second;
}

// Null once the session is gone; otherwise the result keeps it alive while the caller uses it.
std::shared_ptr<ColiveSession> ActiveSession() {
  std::lock_guard<std::mutex> hold(g_directory_lock);
  return g_active.lock();
}

void SetActiveSession(const std::shared_ptr<ColiveSession>& session) {
  std::lock_guard<std::mutex> hold(g_directory_lock);
  g_active = session;
}

ColiveSession::ColiveSession(std::shared_ptr<ColiveControllerEventListener> listener)
    : listener_(std::move(listener)), net_(std::make_unique<NetThread>()) {}

// Weak pointers to the session no longer lock at this point, so late publisher and reader
// callbacks do nothing. Resetting net_ joins the network thread after the tasks already posted
// have run, which is why those tasks may hold a bare |this|.
ColiveSession::~ColiveSession() {
  StopPublishing();
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    state_ = State::kLeft;
    ++generation_;
  }
  net_->Post([this] { CloseSocket(); });
  net_.reset();
}

bool ColiveSession::IsInChannel() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return state_ == State::kJoined;
}

// Takes exactly two different positive ids, this room's first and the peer's second. True means
// only that the attempt has begun; its outcome reaches the listener later.
bool ColiveSession::Join(const std::vector<int32_t>& ids, const std::string& channel) {
  if (ids.size() != 2 || ids[0] <= 0 || ids[1] <= 0 || ids[0] == ids[1] || channel.empty())
    return false;
  const std::string credential = RoomCredential(OutputService());
  if (credential.empty()) {
    blog(LOG_WARNING, "[pairlink] join refused: no room credential");
    return false;
  }
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // A session that is idle or has left may join again.
  if (state_ == State::kJoining || state_ == State::kJoined)
    return false;
  state_ = State::kJoining;
  // From here on, events that carry an older number fail Current.
  const int generation = ++generation_;
  self_room_ = static_cast<uint32_t>(ids[0]);
  peer_room_ = static_cast<uint32_t>(ids[1]);
  channel_ = channel;
  room_publish_reported_ = false;
  peer_video_reported_ = false;
  channel_ended_ = false;
  pending_peers_.clear();
  nlohmann::json join = {{"cmd", "join"},
                         {"channel", channel},
                         {"room_id", self_room_},
                         {"peer_room_id", peer_room_},
                         {"key", credential}};
  blog(LOG_INFO, "[pairlink] joining channel %s as room %u", channel.c_str(), self_room_);
  // The address and the message are built on the caller's thread and handed over as values, so the
  // task reads no session state outside the lock.
  net_->Post([this, url = RelayUrl(), message = join.dump(), generation] { Connect(url, message, generation); });
  return true;
}

void ColiveSession::Leave() {
  StopPublishing();
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // With no join under way or in force, the listener is told at once on the caller's thread.
    if (state_ == State::kIdle || state_ == State::kLeft) {
      state_ = State::kLeft;
      ++generation_;
      listener_->OnLeaveChannel();
      return;
    }
    state_ = State::kLeft;
    ++generation_;
  }
  // The listener hears of the leave only after the socket is closed. If the destructor is already
  // draining the network thread, the weak pointer fails and the listener is not called.
  std::weak_ptr<ColiveSession> weak = weak_from_this();
  net_->Post([this, weak] {
    CloseSocket();
    if (auto self = weak.lock())
      listener_->OnLeaveChannel();
  });
}

// Network thread ------------------------------------------------------------

void ColiveSession::Connect(std::string url, std::string join_message, int generation) {
  // Null when the address cannot be parsed; reported like a relay that cannot be reached.
  SoupMessage* message = soup_message_new("GET", url.c_str());
  if (!message) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (Current(generation))
      FailJoin(kSiteUnreachable);
    return;
  }
  struct Attempt {
    ColiveSession* session;
    std::weak_ptr<ColiveSession> weak;
    std::string join_message;
    int generation;
  };
  // The callback takes ownership through a unique_ptr and so frees it on each path. It can run
  // while the session is being destroyed, hence the weak pointer.
  auto* attempt = new Attempt{this, weak_from_this(), std::move(join_message), generation};
  soup_session_websocket_connect_async(
      net_->session(), message, nullptr, nullptr, G_PRIORITY_DEFAULT, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Attempt> attempt(static_cast<Attempt*>(data));
        SoupWebsocketConnection* ws =
            soup_session_websocket_connect_finish(SOUP_SESSION(source), result, nullptr);
        auto self = attempt->weak.lock();
        if (!self) {
          if (ws)
            g_object_unref(ws);
          return;
        }
        // Sent before the handlers are attached, yet no answer is missed: answers are delivered by
        // this thread's loop, after this callback has returned.
        if (ws)
          soup_websocket_connection_send_text(ws, attempt->join_message.c_str());
        // A null |ws| is passed on too, as the sign of a failed connect.
        self->OnConnected(ws, attempt->generation);
      },
      attempt);
  // The soup session holds its own reference while the connect is under way.
  g_object_unref(message);
}

// Takes over the reference to |ws|: it is either released here or kept in ws_ until CloseSocket.
void ColiveSession::OnConnected(SoupWebsocketConnection* ws, int generation) {
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The session left, or joined anew, while the connect was under way.
    if (!Current(generation)) {
      if (ws) {
        soup_websocket_connection_close(ws, SOUP_WEBSOCKET_CLOSE_NORMAL, "left");
        g_object_unref(ws);
      }
      return;
    }
    if (!ws) {
      blog(LOG_WARNING, "[pairlink] the co-streaming relay cannot be reached");
      FailJoin(kSiteUnreachable);
      return;
    }
  }
  // Closes the socket of an earlier join before ws_ is overwritten.
  CloseSocket();
  ws_ = ws;
  // Must be set before a handler can run, since the handlers read the generation from the socket.
  g_object_set_data(G_OBJECT(ws), "pairlink-generation", GINT_TO_POINTER(generation));
  g_signal_connect(ws, "message",
                   G_CALLBACK(+[](SoupWebsocketConnection* ws, gint type, GBytes* bytes, gpointer data) {
                     if (type != SOUP_WEBSOCKET_DATA_TEXT)
                       return;
                     gsize size = 0;
                     const char* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                     // The bytes carry no terminating zero, so the text is built from its length.
                     static_cast<ColiveSession*>(data)->OnMessage(std::string(text, size), GenerationOf(ws));
                   }),
                   this);
  g_signal_connect(ws, "closed", G_CALLBACK(+[](SoupWebsocketConnection* ws, gpointer data) {
                     static_cast<ColiveSession*>(data)->OnClosed(GenerationOf(ws),
                                                                 soup_websocket_connection_get_close_code(ws));
                   }),
                   this);
}

// The handlers are disconnected before the close, so that the session's own leave does not come
// back through OnClosed as a lost connection. Without a socket it does nothing, so it may be
// called repeatedly.
void ColiveSession::CloseSocket() {
  if (!ws_)
    return;
  SoupWebsocketConnection* ws = ws_;
  ws_ = nullptr;
  g_signal_handlers_disconnect_matched(ws, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  if (soup_websocket_connection_get_state(ws) == SOUP_WEBSOCKET_STATE_OPEN) {
    soup_websocket_connection_send_text(ws, R"({"cmd":"leave"})");
    soup_websocket_connection_close(ws, SOUP_WEBSOCKET_CLOSE_NORMAL, "left");
  }
  g_object_unref(ws);
}

// Reached only for closes the session did not start itself. The state does not change here, and
// ws_ is kept until the next CloseSocket.
void ColiveSession::OnClosed(int generation, int close_code) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!Current(generation))
    return;
  // The relay's close code tells the channel's end even where its "ended"
  // frame did not come first.
  if (channel_ended_ || close_code == kCloseChannelEnded) {
    channel_ended_ = true;
    blog(LOG_INFO, "[pairlink] the co-streaming channel ended");
    return;
  }
  // The relay went away without a leave: the channel is lost.
  blog(LOG_WARNING, "[pairlink] the co-streaming relay dropped the connection (close code %d)", close_code);
  listener_->onConnectionLost();
}

// The caller holds the lock. Raising the generation silences whatever the socket still delivers,
// and the error reaches the listener before the leave.
void ColiveSession::FailJoin(int error) {
  state_ = State::kLeft;
  ++generation_;
  listener_->OnError(error);
  listener_->OnLeaveChannel();
}

void ColiveSession::OnMessage(const std::string& text, int generation) {
  // With exceptions turned off, bad JSON yields a discarded value, which is not an object and so
  // is ignored.
  nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string())
    return;
  const std::string cmd = message["cmd"];
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!Current(generation))
    return;
  // A missing or non-integer field reads as 0.
  auto number = [&message](const char* key) -> int64_t {
    return message.contains(key) && message[key].is_number_integer() ? message[key].get<int64_t>() : 0;
  };
  auto peer_of = [&message, &number]() {
    Peer peer;
    peer.room_id = static_cast<uint32_t>(number("room_id"));
    if (message.contains("play_url") && message["play_url"].is_string())
      peer.play_url = message["play_url"];
    return peer;
  };
  // Accepted only while joining, so a repeated "joined" has no effect.
  if (cmd == "joined" && state_ == State::kJoining) {
    if (message.contains("publish_url") && message["publish_url"].is_string())
      channel_publish_url_ = message["publish_url"];
    state_ = State::kJoined;
    // Set before the listener hears of success, so that an output started from that call already
    // finds the session.
    SetActiveSession(shared_from_this());
    if (message.contains("members") && message["members"].is_array()) {
      for (const auto& member : message["members"]) {
        if (!member.is_object() || !member.contains("room_id") || !member.contains("play_url"))
          continue;
        Peer peer{member["room_id"].get<uint32_t>(), member["play_url"].get<std::string>()};
        RememberPlayUrl(peer.room_id, peer.play_url);
        // Members present at the join wait here, as the room's publish has not reported yet.
        pending_peers_.push_back(peer);
      }
    }
    listener_->OnJoinChannelSuccess();
  } else if (cmd == "refused") {
    blog(LOG_WARNING, "[pairlink] the site refused the join (%lld)", static_cast<long long>(number("code")));
    // A refusal with no code, or with code 0, becomes kColiveErrorJoinRefused.
    FailJoin(static_cast<int>(number("code")) ? static_cast<int>(number("code")) : kColiveErrorJoinRefused);
  } else if (cmd == "user_joined") {
    Peer peer = peer_of();
    RememberPlayUrl(peer.room_id, peer.play_url);
    // The listener hears of the room's own stream first and of the peers after it.
    if (room_publish_reported_)
      ReportPeer(peer);
    else
      pending_peers_.push_back(peer);
  } else if (cmd == "user_offline") {
    const uint32_t room = static_cast<uint32_t>(number("room_id"));
    ForgetPlayUrl(room);
    listener_->onUserOffline(room);
  } else if (cmd == "ended") {
    // Only noted here; OnClosed reads it when the relay then closes the socket.
    channel_ended_ = true;
  } else if (cmd == "fault") {
    const std::string kind = message.value("kind", "");
    if (kind == "interrupted")
      listener_->onConnectionInterrupted();
    else if (kind == "lost")
      listener_->onConnectionLost();
    else if (kind == "banned")
      listener_->OnConnectionBanned();
    else if (kind == "error")
      listener_->OnError(static_cast<int>(number("code")));
    else if (kind == "stream_message_error")
      listener_->onStreamMessageError(static_cast<uint32_t>(number("uid")), static_cast<int>(number("code")));
  }
}

// Publishing ----------------------------------------------------------------

bool ColiveSession::StartPublishing(const std::string& server, const std::string& key,
                                    const PublishSettings& settings, VideoQpCallback on_room_qp) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (state_ != State::kJoined || channel_publish_url_.empty() || server.empty())
    return false;
  const int generation = generation_;
  // Kept for the listener's reports only, without the query, which may hold the credential. The
  // publish below uses the full address.
  room_server_ = WithoutQuery(server);
  std::weak_ptr<ColiveSession> weak = weak_from_this();
  PublisherSettings strip{channel_publish_url_, kStripWidth, kPictureHeight, settings.fps,
                          settings.colive_video_kbps, settings.colive_audio_kbps};
  // The channel publish's result is ignored; only the room's reaches the listener.
  channel_publisher_ = std::make_unique<AvPublisher>(strip, [](bool) {});
  PublisherSettings joined{JoinUrl(server, key), kPictureWidth, kPictureHeight, settings.fps,
                           settings.rtmp_video_kbps, settings.rtmp_audio_kbps};
  // The publisher may outlive the session on the ending thread, hence the weak pointer. A result
  // from the publisher's own thread waits for the lock held here, and so finds room_publisher_
  // set.
  room_publisher_ = std::make_unique<AvPublisher>(joined, [weak, generation](bool ok) {
    if (auto self = weak.lock())
      self->OnRoomPublished(ok, generation);
  }, std::move(on_room_qp));
  return true;
}

uint64_t ColiveSession::RoomBytesSent() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return room_publisher_ ? room_publisher_->bytes_sent() : 0;
}

FrameCounts ColiveSession::RoomFrameCounts() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return room_publisher_ ? room_publisher_->frame_counts() : FrameCounts();
}

void ColiveSession::StopPublishing(std::function<void()> on_ended) {
  struct Ending {
    std::unique_ptr<AvPublisher> channel, room;
    std::unique_ptr<AvReader> reader;
  };
  // Shared because std::function needs a copyable closure, which unique_ptr captures would not
  // allow.
  auto ending = std::make_shared<Ending>();
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Once these are moved out, PushPicture, PushAudio and OnPeerPicture return early, even while
    // the old threads are still ending.
    ending->channel = std::move(channel_publisher_);
    ending->room = std::move(room_publisher_);
    ending->reader = std::move(peer_reader_);
    peer_picture_.reset();
    if (ending->room && room_publish_reported_)
      listener_->onStreamUnpublished(room_server_);
  }
  // With only |on_ended| given, it is still posted, and so runs after the endings queued before
  // it.
  if (!ending->channel && !ending->room && !ending->reader && !on_ended)
    return;
  // Their threads may be waiting for the lock: joined outside it, and not
  // on the caller's thread.
  EndingThread::Post([ending, on_ended = std::move(on_ended)] {
    ending->reader.reset();
    ending->channel.reset();
    ending->room.reset();
    if (on_ended)
      on_ended();
  });
}

void ColiveSession::OnRoomPublished(bool ok, int generation) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // Only the first result counts, and none after a leave or a stop.
  if (!Current(generation) || room_publish_reported_ || !room_publisher_)
    return;
  room_publish_reported_ = true;
  listener_->onStreamPublished(room_server_, ok ? kColiveErrorNone : kColiveErrorPublishFailed);
  // Peers are announced whether or not the publish succeeded.
  std::vector<Peer> peers = std::move(pending_peers_);
  pending_peers_.clear();
  for (const Peer& peer : peers)
    ReportPeer(peer);
}

// The caller holds the lock. Each room is announced to the listener, but only the peer named in
// Join is played, and by one reader at a time.
void ColiveSession::ReportPeer(const Peer& peer) {
  listener_->onUserJoined(peer.room_id);
  if (peer.room_id != peer_room_ || peer.play_url.empty() || peer_reader_)
    return;
  std::weak_ptr<ColiveSession> weak = weak_from_this();
  const int generation = generation_;
  ReaderCallbacks callbacks;
  // on_audio stays empty: the session takes only the peer's pictures. The reader scales them to
  // the strip's size, so they fit the right half.
  callbacks.on_video = [weak, generation](const I420Picture& picture, int64_t) {
    if (auto self = weak.lock())
      self->OnPeerPicture(picture, generation);
  };
  peer_reader_ = std::make_unique<AvReader>(peer.play_url, kStripWidth, kPictureHeight, std::move(callbacks));
}

void ColiveSession::OnPeerPicture(const I420Picture& picture, int generation) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // Drops pictures from a reader that StopPublishing has already taken away, so peer_picture_
  // stays empty after a stop.
  if (!Current(generation) || !peer_reader_)
    return;
  // Only the newest picture is kept; PushPicture repeats it until another arrives.
  peer_picture_ = picture;
  if (!peer_video_reported_) {
    peer_video_reported_ = true;
    listener_->OnFirstRemoteVideoDecoded();
  }
}

void ColiveSession::PushPicture(const I420Picture& picture, int selected_x) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!room_publisher_)
    return;
  I420Picture strip(kStripWidth, kPictureHeight);
  // Chroma has half the width, so the offset must be even: 301 becomes 300 and chroma starts at
  // 150. The clamp keeps the strip inside the picture, within 0 to 480: 700 becomes 480 and -5
  // becomes 0.
  const int x = std::clamp(selected_x & ~1, 0, kPictureWidth - kStripWidth);
  // The copy takes rows as tightly packed, so |picture| must be exactly kPictureWidth by
  // kPictureHeight.
  for (int row = 0; row < kPictureHeight; ++row)
    std::memcpy(strip.y() + row * kStripWidth, picture.y() + row * kPictureWidth + x, kStripWidth);
  // Each chroma plane of the strip has 270 rows of 240 bytes.
  for (int row = 0; row < kPictureHeight / 2; ++row) {
    std::memcpy(strip.u() + row * (kStripWidth / 2), picture.u() + row * (kPictureWidth / 2) + x / 2, kStripWidth / 2);
    std::memcpy(strip.v() + row * (kStripWidth / 2), picture.v() + row * (kPictureWidth / 2) + x / 2, kStripWidth / 2);
  }
  I420Picture joined(kPictureWidth, kPictureHeight);
  // Black in limited-range YUV; the right half stays so until the peer's first picture.
  joined.Fill(16, 128, 128);
  joined.Paste(strip, 0);
  if (peer_picture_)
    joined.Paste(*peer_picture_, kStripWidth);
  // Moved away only now, since the joined picture was pasted from it.
  channel_publisher_->PushVideo(std::move(strip));
  room_publisher_->PushVideo(std::move(joined));
}

void ColiveSession::PushAudio(const float* const planes[2], int frames) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // One check covers both publishers, as they are set and taken away together under the lock.
  if (!room_publisher_)
    return;
  channel_publisher_->PushAudio(planes, frames);
  room_publisher_->PushAudio(planes, frames);
}

}  // namespace pairlink
