#include "site/site_server.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>

#include "site/crypto_util.h"
#include "site/site_accept_guard.h"
#include "site/site_connection_close.h"
#include "site/fault_table.h"
#include "site/site_log.h"
#include "site/site_store.h"

namespace site {

// Wall-clock time since the Unix epoch, to be compared with stored expiry times. Durations are
// measured with the steady clock instead.
int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A missing or empty parameter, trailing characters as in "12ab" and a number outside 64 bits give
// nullopt alike, so the caller cannot tell them apart.
std::optional<int64_t> HttpRequest::QueryInt(const std::string& name) const {
  auto it = query.find(name);
  if (it == query.end() || it->second.empty())
    return std::nullopt;
  int64_t value = 0;
  const std::string& text = it->second;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

HttpReply HttpReply::Envelope(int status, int code, const std::string& message, const nlohmann::json& data) {
  HttpReply reply;
  reply.status = status;
  // The replace handler turns bytes that are not UTF-8 into U+FFFD. With the default handler
  // dump() would throw when a message quotes such bytes.
  reply.body = nlohmann::json{{"code", code}, {"message", message}, {"data", data}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
  return reply;
}

bool ReadInt(const nlohmann::json& object, const char* key, int64_t* out) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer())
    return false;
  // The parser stores non-negative integers as unsigned. 9223372036854775808, one above INT64_MAX,
  // would turn negative in the conversion below, so it is refused. A number such as 5.0 is a float
  // and has already failed the check above.
  if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
    return false;
  *out = it->get<int64_t>();
  return true;
}

bool ReadString(const nlohmann::json& object, const char* key, std::string* out) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string())
    return false;
  *out = it->get<std::string>();
  return true;
}

// An absent key succeeds and leaves |out| untouched, so the caller puts its default there first. A
// key that is present with null or another type fails.
bool ReadOptionalInt(const nlohmann::json& object, const char* key, int64_t* out) {
  return !object.contains(key) || ReadInt(object, key, out);
}

bool ReadOptionalString(const nlohmann::json& object, const char* key, std::string* out) {
  return !object.contains(key) || ReadString(object, key, out);
}

// One request between its arrival and its reply. Holds a reference to the
// libsoup message; |gone| is set when the client went away meanwhile.
struct SiteServer::Pending {
  SiteServer* server;
  SoupServerMessage* msg;
  HttpRequest request;
  const Route* route = nullptr;
  Fault fault;
  bool has_fault = false;
  // Whether the message is paused now by us; |finish| must unpause it in that case or the reply
  // would not be sent.
  bool paused = false;
  // Set by the first call of the handler's callback; later calls are ignored.
  bool answered = false;
  bool gone = false;
  gulong disconnect_handler = 0;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

  // The signal handler points at this object and libsoup may keep the message longer, so the
  // handler is removed first. The unref comes last because the disconnect still needs the message.
  ~Pending() {
    if (disconnect_handler)
      g_signal_handler_disconnect(msg, disconnect_handler);
    g_object_unref(msg);
  }
};

namespace {

// The flag makes a second call do nothing: a request delayed by a fault is already paused when
// Dispatch reaches its own Pause.
void Pause(SoupServerMessage* msg, bool* paused) {
  if (!*paused) {
    soup_server_message_pause(msg);
    *paused = true;
  }
}

void WriteReply(SoupServerMessage* msg, const HttpReply& reply) {
  soup_server_message_set_status(msg, reply.status, nullptr);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
  for (const auto& [name, value] : reply.headers)
    soup_message_headers_replace(headers, name.c_str(), value.c_str());
  // A 304 carries no body, so its status and headers are enough.
  if (reply.status == SOUP_STATUS_NOT_MODIFIED)
    return;
  // libsoup copies the bytes, so |reply| may be destroyed as soon as this returns.
  soup_server_message_set_response(msg, reply.content_type.c_str(), SOUP_MEMORY_COPY, reply.body.data(),
                                   reply.body.size());
}

// Ends the connection without an HTTP answer. Stealing takes the stream out of libsoup's hands, so
// it has to be closed and released here.
void DropConnection(SoupServerMessage* msg) {
  GIOStream* stream = soup_server_message_steal_connection(msg);
  if (stream) {
    g_io_stream_close(stream, nullptr, nullptr);
    g_object_unref(stream);
  }
}

// Marks a message whose head libsoup read and took.
constexpr const char* kReadKey = "orvelle-site-read";

// A peer without an internet socket address counts as not local.
bool IsLoopback(SoupServerMessage* msg) {
  GSocketAddress* address = soup_server_message_get_remote_address(msg);
  if (!address || !G_IS_INET_SOCKET_ADDRESS(address))
    return false;
  return g_inet_address_get_is_loopback(g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(address)));
}

}  // namespace

SiteServer::SiteServer(SiteStore* store, FaultTable* faults)
    : store_(store), faults_(faults), server_(soup_server_new("server-header", "orvelle-site", nullptr)) {
  // The null path makes both handlers apply to paths without a more specific one. Early handlers
  // run once the headers are in, normal ones after the whole body.
  soup_server_add_handler(server_, nullptr, &SiteServer::OnRequest, this, nullptr);
  soup_server_add_early_handler(server_, nullptr, &SiteServer::OnHeaders, this, nullptr);
  g_signal_connect(server_, "request-started", G_CALLBACK(&SiteServer::OnRequestStarted), nullptr);
  g_signal_connect(server_, "request-read", G_CALLBACK(&SiteServer::OnRequestRead), nullptr);
  g_signal_connect(server_, "request-finished", G_CALLBACK(&SiteServer::OnRequestFinished), nullptr);
}

// libsoup refuses a request whose head it cannot take (a path with a bad
// percent-escape, a broken request line) itself and writes its status with
// an empty body. Clients read every error from the envelope, so each request
// starts with one in place: a request that is read (all the others) drops it
// again before anything else sees the message.
void SiteServer::OnRequestStarted(SoupServer*, SoupServerMessage* msg, gpointer) {
  const std::string body = HttpReply::BadRequest("bad request").body;
  soup_server_message_set_response(msg, "application/json", SOUP_MEMORY_COPY, body.data(), body.size());
}

void SiteServer::OnRequestRead(SoupServer*, SoupServerMessage* msg, gpointer) {
  g_object_set_data(G_OBJECT(msg), kReadKey, GINT_TO_POINTER(1));
  // Removes the envelope that OnRequestStarted put in place. A later 304 would otherwise keep it,
  // since WriteReply returns before setting a body.
  soup_server_message_set_response(msg, nullptr, SOUP_MEMORY_STATIC, nullptr, 0);
  // Refused after its head was read (a path that decodes to a NUL byte, for
  // one), still before any handler.
  const unsigned status = soup_server_message_get_status(msg);
  if (status < 400)
    return;
  LogWarning("%s %s -> %u (refused before routing)", soup_server_message_get_method(msg),
             g_uri_get_path(soup_server_message_get_uri(msg)), status);
  // Builds the same shape as the other errors from the status alone: 400 becomes code -400 with
  // the message "bad request".
  std::string message = soup_status_get_phrase(status);
  for (char& c : message)
    c = static_cast<char>(g_ascii_tolower(c));
  WriteReply(msg, HttpReply::Envelope(static_cast<int>(status), -static_cast<int>(status), message,
                                      nlohmann::json::object()));
}

void SiteServer::OnRequestFinished(SoupServer*, SoupServerMessage* msg, gpointer) {
  if (!g_object_get_data(G_OBJECT(msg), kReadKey) && soup_server_message_get_status(msg) >= 400)
    LogWarning("request refused before its head was read -> %u", soup_server_message_get_status(msg));
  // A kept connection waits for its next request; libsoup does not notice
  // when its peer closes it meanwhile.
  auto closes = [](SoupMessageHeaders* headers) {
    return soup_message_headers_header_contains(headers, "Connection", "close");
  };
  // After status 101 the connection no longer speaks HTTP, and one marked "close" on either side
  // will not wait for another request, so neither is watched.
  if (soup_server_message_get_status(msg) != SOUP_STATUS_SWITCHING_PROTOCOLS &&
      !closes(soup_server_message_get_request_headers(msg)) && !closes(soup_server_message_get_response_headers(msg)))
    WatchIdleConnection(msg);
}

// Judges the body by its declared length before it is read. A body of exactly kMaxBodyBytes is
// still accepted.
void SiteServer::OnHeaders(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer) {
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(msg);
  if (soup_message_headers_get_encoding(headers) != SOUP_ENCODING_CONTENT_LENGTH ||
      soup_message_headers_get_content_length(headers) <= kMaxBodyBytes) {
    return;
  }
  LogWarning("%s %s -> 413 (body of %lld bytes refused)", soup_server_message_get_method(msg), path,
             static_cast<long long>(soup_message_headers_get_content_length(headers)));
  // Answered now, not after the body: libsoup would read all of it first.
  AnswerAndClose(msg, 413, HttpReply::Envelope(413, -413, "request body too large", nlohmann::json::object()).body);
}

// Listeners and connections are shut down before our reference to the server is dropped.
SiteServer::~SiteServer() {
  Disconnect();
  g_object_unref(server_);
}

void SiteServer::Disconnect() {
  soup_server_disconnect(server_);
}

// A path that ends in '/' serves whatever begins with it, except "/" itself, which is matched
// exactly. Several routes may share a path and differ in method; they are tried in the order they
// were added.
void SiteServer::AddRoute(const std::string& method, const std::string& path, Access access, RouteHandler handler) {
  auto& table = path.back() == '/' && path.size() > 1 ? prefix_routes_ : routes_;
  table[path].push_back(Route{method, access, std::move(handler)});
}

// Opens the main port and then the WebSocket port, where -1 means sharing the main one. Port 0
// lets the system choose, and the members receive the ports really in use. On failure |error| is
// filled and the guard is not installed.
bool SiteServer::Listen(int port, int ws_port, std::string* error) {
  auto ports = [this] {
    std::vector<int> found;
    GSList* uris = soup_server_get_uris(server_);
    for (GSList* item = uris; item; item = item->next)
      found.push_back(g_uri_get_port(static_cast<GUri*>(item->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    return found;
  };
  auto listen = [&](int wanted, int* actual) {
    std::vector<int> before = ports();
    GError* gerror = nullptr;
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, static_cast<guint16>(wanted));
    g_object_unref(loopback);
    bool ok = soup_server_listen(server_, address, static_cast<SoupServerListenOptions>(0), &gerror);
    g_object_unref(address);
    if (!ok) {
      *error = std::string("cannot listen on 127.0.0.1:") + std::to_string(wanted) + ": " + gerror->message;
      g_error_free(gerror);
      return false;
    }
    *actual = wanted;
    // The port that is new since |before| is the one just opened: with 2280 before and 2280 and
    // 41234 after, |actual| becomes 41234.
    for (int found : ports()) {
      if (std::find(before.begin(), before.end(), found) == before.end())
        *actual = found;
    }
    return true;
  };
  if (!listen(port, &port_))
    return false;
  if (ws_port == -1)
    ws_port_ = port_;
  else if (!listen(ws_port, &ws_port_))
    return false;
  GuardAccepting(server_);
  return true;
}

// Registers OnHandshake as an early handler for |path|, so that a fault can act before the normal
// handler of that path.
void SiteServer::AddHandshakeFaults(const char* path) {
  soup_server_add_early_handler(server_, path, &SiteServer::OnHandshake, this, nullptr);
}

void SiteServer::OnHandshake(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
  auto fault = static_cast<SiteServer*>(self)->faults_->Take(path);
  if (!fault)
    return;
  LogInfo("GET %s -> handshake fault", path);
  // Without a delay, a status or a drop takes effect right here; the rest goes through the timer
  // below.
  if (fault->status != 0 && fault->delay_ms == 0) {
    soup_server_message_set_status(msg, fault->status, nullptr);
    return;
  }
  if (fault->drop && fault->delay_ms == 0) {
    DropConnection(msg);
    return;
  }
  // Carries its own reference to the message, so the pointer is still valid when the timer fires;
  // the callback releases it.
  struct Delayed {
    SoupServerMessage* msg;
    Fault fault;
  };
  soup_server_message_pause(msg);
  g_timeout_add(
      static_cast<guint>(fault->delay_ms),
      +[](gpointer data) -> gboolean {
        std::unique_ptr<Delayed> delayed(static_cast<Delayed*>(data));
        if (delayed->fault.drop) {
          DropConnection(delayed->msg);
        } else {
          // With no status set, the handshake simply goes on as usual, just later.
          if (delayed->fault.status != 0)
            soup_server_message_set_status(delayed->msg, delayed->fault.status, nullptr);
          soup_server_message_unpause(delayed->msg);
        }
        g_object_unref(delayed->msg);
        return G_SOURCE_REMOVE;
      },
      new Delayed{static_cast<SoupServerMessage*>(g_object_ref(msg)), *fault});
}

void SiteServer::OnRequest(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable* query, gpointer self) {
  static_cast<SiteServer*>(self)->HandleRequest(msg, path, query);
}

// An exact path wins over a prefix, and among prefixes the longest wins: "/a/b/c" goes to "/a/b/"
// rather than "/a/". The path is settled before the method, so an exact path with the wrong method
// does not fall back to a prefix. |path_known| lets the caller tell 405 from 404. A route with an
// empty method takes any.
const SiteServer::Route* SiteServer::FindRoute(const std::string& method, const std::string& path,
                                               bool* path_known) const {
  const std::vector<Route>* candidates = nullptr;
  if (auto it = routes_.find(path); it != routes_.end()) {
    candidates = &it->second;
  } else {
    size_t best = 0;
    for (const auto& [prefix, routes] : prefix_routes_) {
      if (path.compare(0, prefix.size(), prefix) == 0 && prefix.size() > best) {
        best = prefix.size();
        candidates = &routes;
      }
    }
  }
  *path_known = candidates != nullptr;
  if (!candidates)
    return nullptr;
  for (const Route& route : *candidates) {
    if (route.method.empty() || route.method == method)
      return &route;
  }
  return nullptr;
}

// Copies what handlers need out of libsoup's structures, so that they can work with plain strings
// after this callback has returned.
void SiteServer::HandleRequest(SoupServerMessage* msg, const char* path, GHashTable* query) {
  auto pending = std::make_unique<Pending>();
  pending->server = this;
  pending->msg = msg;
  g_object_ref(msg);
  HttpRequest& request = pending->request;
  request.method = soup_server_message_get_method(msg);
  request.path = path;
  request.from_loopback = IsLoopback(msg);
  // The table is null when the request has no query string.
  if (query) {
    GHashTableIter iter;
    gpointer key, value;
    g_hash_table_iter_init(&iter, query);
    while (g_hash_table_iter_next(&iter, &key, &value))
      request.query[static_cast<const char*>(key)] = value ? static_cast<const char*>(value) : "";
  }
  SoupMessageHeadersIter headers_iter;
  const char *name, *value;
  soup_message_headers_iter_init(&headers_iter, soup_server_message_get_request_headers(msg));
  while (soup_message_headers_iter_next(&headers_iter, &name, &value)) {
    // Header names are case-insensitive, so they are stored in lower case. A repeated header keeps
    // its last value.
    std::string lower = name;
    for (char& c : lower)
      c = static_cast<char>(g_ascii_tolower(c));
    request.headers[lower] = value;
  }
  SoupMessageBody* body = soup_server_message_get_request_body(msg);
  GBytes* bytes = soup_message_body_flatten(body);
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  // An empty body may come with a null pointer, which assign must not receive.
  request.body.assign(data ? data : "", size);
  g_bytes_unref(bytes);

  // Taken before routing, so a fault also works for a path without a route.
  if (auto fault = faults_->Take(request.path)) {
    pending->fault = *fault;
    pending->has_fault = true;
  }
  // Passes a plain pointer to the Pending; its destructor removes the handler, so the pointer
  // cannot dangle.
  pending->disconnect_handler = g_signal_connect_swapped(
      msg, "disconnected", G_CALLBACK(+[](Pending* p) { p->gone = true; }), pending.get());
  // The whole request waits, handler included. The pause keeps libsoup from answering when this
  // callback returns, and ownership passes to the timer, which gives it on to Dispatch.
  if (pending->has_fault && pending->fault.delay_ms > 0) {
    Pause(msg, &pending->paused);
    const guint delay_ms = static_cast<guint>(pending->fault.delay_ms);
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, delay_ms,
        +[](gpointer data) -> gboolean {
          auto* p = static_cast<Pending*>(data);
          p->server->Dispatch(p);
          return G_SOURCE_REMOVE;
        },
        pending.release(), nullptr);
    return;
  }
  Dispatch(pending.release());
}

// A missing header is fine unless |required|, but a header that is present must be good even where
// signing in is optional. Sessions are found by the token's digest, and one whose expiry equals
// the current second has already ended. |request| is changed only on success.
bool SiteServer::Authenticate(HttpRequest* request, bool required) {
  std::string header = request->Header("authorization");
  if (header.empty())
    return !required;
  constexpr std::string_view kBearer = "Bearer ";
  if (header.compare(0, kBearer.size(), kBearer) != 0)
    return false;
  auto session = store_->FindSessionByAccess(TokenDigest(header.substr(kBearer.size())));
  if (!session || session->access_expires <= NowSeconds())
    return false;
  request->uid = session->uid;
  request->session_id = session->id;
  return true;
}

// Takes ownership of |pending| and answers it now or when its handler calls back.
void SiteServer::Dispatch(Pending* raw) {
  // Shared from here on: the callbacks below hold copies, so the Pending lives until the handler
  // lets go of the last one.
  std::shared_ptr<Pending> pending(raw);
  if (pending->gone)
    return;
  SoupServerMessage* msg = pending->msg;
  HttpRequest& request = pending->request;

  // Sends the reply and logs it. Nothing is touched once the client has gone, which may happen
  // long after the handler was called.
  auto finish = [pending](HttpReply reply) {
    if (pending->gone)
      return;
    if (reply.drop) {
      LogInfo("%s %s -> connection dropped", pending->request.method.c_str(), pending->request.path.c_str());
      // Also keeps the check at the end of Dispatch from pausing a message whose connection was
      // taken away.
      pending->gone = true;
      DropConnection(pending->msg);
      return;
    }
    WriteReply(pending->msg, reply);
    // A reply given before the message was paused needs no wake-up; libsoup sends it when its
    // callback returns.
    if (pending->paused)
      soup_server_message_unpause(pending->msg);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pending->started).count();
    // The path only: query strings and bodies may carry credentials.
    LogInfo("%s %s -> %d (%.1f ms)", pending->request.method.c_str(), pending->request.path.c_str(), reply.status, ms);
  };

  // The first setting that applies decides: drop, then status, code and malformed. A fault that
  // has just a delay falls through to normal handling.
  if (pending->has_fault) {
    const Fault& fault = pending->fault;
    if (fault.drop) {
      LogInfo("%s %s -> connection dropped (fault)", request.method.c_str(), request.path.c_str());
      pending->gone = true;
      DropConnection(msg);
      return;
    }
    if (fault.status != 0)
      return finish(HttpReply::Envelope(fault.status, -500, fault.message.empty() ? "injected fault" : fault.message,
                                        nlohmann::json::object()));
    if (fault.code != 0)
      return finish(HttpReply::Error(fault.code, fault.message));
    if (fault.malformed) {
      HttpReply reply;
      // Breaks off inside a key, so that the client's JSON parser must fail.
      reply.body = "{\"code\":0,\"message\":\"\",\"data\":{\"trunc";
      return finish(reply);
    }
  }

  bool path_known = false;
  const Route* route = FindRoute(request.method, request.path, &path_known);
  if (!route) {
    return finish(path_known ? HttpReply::Envelope(405, -405, "method not allowed", nlohmann::json::object())
                             : HttpReply::Envelope(404, -404, "not found", nlohmann::json::object()));
  }
  switch (route->access) {
    case Access::kPublic:
      break;
    case Access::kLoopback:
      if (!request.from_loopback)
        return finish(HttpReply::Envelope(403, -403, "loopback only", nlohmann::json::object()));
      break;
    case Access::kAuth:
    case Access::kOptionalAuth:
      // On routes with optional sign-in this refuses a bad header, while a request without one
      // goes on with no account set.
      if (!Authenticate(&request, route->access == Access::kAuth))
        return finish(HttpReply::Error(-101, "账号未登录"));
      break;
  }
  // Handlers answer through |finish|, at once or later; until then the
  // message stays paused.
  auto respond = [pending, finish](HttpReply reply) {
    if (pending->answered)
      return;
    pending->answered = true;
    finish(std::move(reply));
  };
  route->handler(request, respond);
  // The handler has kept its callback for later. Without the pause libsoup would complete the
  // message on return, before the reply exists.
  if (!pending->answered && !pending->gone)
    Pause(msg, &pending->paused);
}

}  // namespace site
