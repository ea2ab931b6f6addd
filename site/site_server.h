// The HTTP and WebSocket front of orvelle-site on libsoup 3: it listens on
// loopback, routes requests by exact path (or prefix), checks access tokens
// for authenticated routes, refuses admin routes to non-loopback peers,
// applies injected faults, and lets handlers answer later (the request is
// paused until they do). Runs on the thread of the default main context.
#pragma once

#include <libsoup/soup.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "site/http_types.h"

namespace site {

class FaultTable;
class SiteStore;

enum class Access {
  kPublic,
  kAuth,          // a valid access token is required
  kOptionalAuth,  // a token may be absent; a present one must be valid
  kLoopback,      // admin and ingest routes
};

class SiteServer {
 public:
  // Larger request bodies are refused (413) before they are read.
  static constexpr goffset kMaxBodyBytes = 16 << 20;

  SiteServer(SiteStore* store, FaultTable* faults);
  ~SiteServer();
  SiteServer(const SiteServer&) = delete;
  SiteServer& operator=(const SiteServer&) = delete;

  // |method| empty accepts any method. A prefix route ends with '/'.
  void AddRoute(const std::string& method, const std::string& path, Access access, RouteHandler handler);

  // Listens on 127.0.0.1: |port| and, unless |ws_port| is -1, |ws_port| too
  // (0 picks a free port). Routes work on both.
  bool Listen(int port, int ws_port, std::string* error);
  int port() const { return port_; }
  int ws_port() const { return ws_port_; }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Applies injected faults (delay, drop, status) to the opening handshake
  // of the WebSocket at |path|, which the routes above do not see.
  void AddHandshakeFaults(const char* path);

  SoupServer* soup() { return server_; }
  void Disconnect();

 private:
  struct Route {
    std::string method;
    Access access;
    RouteHandler handler;
  };
  struct Pending;

  static void OnRequestStarted(SoupServer* server, SoupServerMessage* msg, gpointer);
  static void OnRequestRead(SoupServer* server, SoupServerMessage* msg, gpointer);
  static void OnRequestFinished(SoupServer* server, SoupServerMessage* msg, gpointer);
  static void OnHeaders(SoupServer* server, SoupServerMessage* msg, const char* path, GHashTable* query,
                        gpointer self);
  static void OnHandshake(SoupServer* server, SoupServerMessage* msg, const char* path, GHashTable* query,
                          gpointer self);
  static void OnRequest(SoupServer* server, SoupServerMessage* msg, const char* path, GHashTable* query,
                        gpointer self);
  void HandleRequest(SoupServerMessage* msg, const char* path, GHashTable* query);
  const Route* FindRoute(const std::string& method, const std::string& path, bool* path_known) const;
  void Dispatch(Pending* pending);
  bool Authenticate(HttpRequest* request, bool required);

  SiteStore* store_;
  FaultTable* faults_;
  SoupServer* server_;
  std::map<std::string, std::vector<Route>> routes_;
  std::map<std::string, std::vector<Route>> prefix_routes_;
  int port_ = 0;
  int ws_port_ = 0;
};

// Seconds since 1970.
int64_t NowSeconds();

}  // namespace site
