#ifndef SECRET_HTTP_TRANSPORT_H_
#define SECRET_HTTP_TRANSPORT_H_

#include <libsoup/soup.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace secret {

class NetworkThread;

// Far above any site answer or resource (JSON envelopes are kilobytes, the
// largest pictures a few megabytes); it only keeps a runaway or hostile
// server from filling the memory. Callers that know their bound pass it.
constexpr size_t kDefaultMaxBodyBytes = 256 * 1024 * 1024;

// One HTTP exchange as the transport sends it.
struct HttpCall {
  std::string method = "GET";
  std::string url;  // absolute
  std::string content_type;
  std::string body;
  std::string bearer_token;   // sent as "Authorization: Bearer" when set
  std::string if_none_match;  // cache tag of a resource already held
  unsigned timeout_ms = 10000;
  // A reply body over this many bytes is refused with kErrorReplyTooLarge:
  // at once when its Content-Length says so, otherwise as soon as the bytes
  // read pass it. The connection is closed without reading the rest.
  size_t max_body_bytes = kDefaultMaxBodyBytes;
};

// What came back. `error` is 0 when an HTTP status was received; otherwise it
// is one of the transport codes of secret_errors.h and `status` is 0.
struct HttpResult {
  int error = 0;
  std::string error_message;
  unsigned status = 0;
  std::string body;
  std::string etag;
  int64_t content_length = -1;  // as announced by the server, -1 when absent
  bool complete = true;         // false: the connection ended inside the body
};

// HTTP over libsoup 3 on the network thread. Every call ends exactly once:
// with a reply, a transport error, its timeout, or CancelAll.
//
// Threading: construct, Send and CancelAll on the network thread only; the
// completion runs there too.
class HttpTransport {
 public:
  using Completion = std::function<void(HttpResult)>;

  explicit HttpTransport(NetworkThread* thread);
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;
  ~HttpTransport();

  void Send(const HttpCall& call, Completion completion);

  // Ends every call in flight with a shutdown error.
  void CancelAll();

  size_t pending_count() const { return pending_.size(); }

 private:
  struct Pending;

  // The transport and call id of a libsoup completion, or null when either
  // is gone; takes the key over.
  static HttpTransport* Lookup(void* key, uint64_t* id);
  static void OnStreamOpened(GObject* source, GAsyncResult* result, gpointer data);
  static void OnRead(GObject* source, GAsyncResult* result, gpointer data);
  void ReadMore(uint64_t id);
  void RefuseTooLarge(uint64_t id);
  static gboolean OnTimeout(gpointer data);
  void Finish(uint64_t id, HttpResult result);

  NetworkThread* thread_;
  SoupSession* session_ = nullptr;
  uint64_t next_id_ = 1;
  std::map<uint64_t, std::unique_ptr<Pending>> pending_;
  std::shared_ptr<HttpTransport*> alive_;
};

}  // namespace secret

#endif  // SECRET_HTTP_TRANSPORT_H_
