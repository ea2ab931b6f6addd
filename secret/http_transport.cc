/*
 * Sends HTTP requests through one libsoup session and reports each outcome through the call's
 * completion. Send files the call in pending_ under a new id; OnStreamOpened and OnRead then
 * gather the body piece by piece. The end of the body, an error, the timeout, the size limit and
 * CancelAll all lead to Finish, which removes the call. Callbacks look the call up by id, so a
 * late one finds nothing. pending_ has no lock, so calls belong on the thread that runs the
 * NetworkThread's context.
 */
#include "secret/http_transport.h"

#include <string>

#include "secret/network_thread.h"
#include "secret/public/secret_errors.h"

namespace secret {

namespace {

// Comments, replies and uploads may run side by side; libsoup's default of
// two connections per host would queue them.
constexpr int kMaxConnectionsPerHost = 16;
constexpr gsize kReadChunkBytes = 64 * 1024;

}  // namespace

// Owns what one call holds, so destroying it stops the timeout and releases the stream and the
// message.
struct HttpTransport::Pending {
  uint64_t id = 0;
  SoupMessage* message = nullptr;
  GCancellable* cancellable = nullptr;
  GSource* timeout = nullptr;
  GInputStream* stream = nullptr;
  size_t max_body_bytes = kDefaultMaxBodyBytes;
  HttpResult result;  // filled as the reply arrives
  Completion completion;

  ~Pending() {
    if (timeout) {
      // Destroying the source also frees its CallKey, through the notify function given in Send.
      g_source_destroy(timeout);
      g_source_unref(timeout);
    }
    g_clear_object(&stream);
    g_clear_object(&cancellable);
    g_clear_object(&message);
  }
};

namespace {

// Handed to libsoup and to the timeout source; either may fire after the
// call ended, so they look the call up by id rather than hold it.
struct CallKey {
  // A plain pointer is enough for the timeout, since its source ends with the Pending and the
  // transport's destructor ends every Pending through CancelAll.
  HttpTransport* transport;
  uint64_t id;
};

// libsoup completes a cancelled call on a later turn of the loop, possibly
// after the transport is gone; this key knows whether it still exists.
struct SoupKey {
  std::weak_ptr<HttpTransport*> transport;
  uint64_t id;
};

}  // namespace

HttpTransport::HttpTransport(NetworkThread* thread)
    : thread_(thread), alive_(std::make_shared<HttpTransport*>(this)) {
  session_ = soup_session_new_with_options(
      "max-conns-per-host", kMaxConnectionsPerHost, "proxy-resolver", nullptr,
      "user-agent", "Orvelle", nullptr);
}

HttpTransport::~HttpTransport() {
  // Comes first, so that the completions run with kErrorShutdown while the session still exists.
  CancelAll();
  soup_session_abort(session_);
  g_object_unref(session_);
}

void HttpTransport::Send(const HttpCall& call, Completion completion) {
  auto pending = std::make_unique<Pending>();
  pending->id = next_id_++;
  pending->completion = std::move(completion);
  pending->max_body_bytes = call.max_body_bytes;
  pending->message = soup_message_new(call.method.c_str(), call.url.c_str());
  // libsoup returns null for an address it cannot parse. The completion then runs inside Send,
  // before it returns, so callers must be ready for that.
  if (!pending->message) {
    HttpResult result;
    result.error = kErrorBadArgument;
    result.error_message = "invalid request address";
    pending->completion(std::move(result));
    return;
  }
  SoupMessageHeaders* headers = soup_message_get_request_headers(pending->message);
  if (!call.bearer_token.empty()) {
    std::string value = "Bearer " + call.bearer_token;
    soup_message_headers_replace(headers, "Authorization", value.c_str());
  }
  if (!call.if_none_match.empty())
    soup_message_headers_replace(headers, "If-None-Match", call.if_none_match.c_str());
  // A body is sent only along with a content type. g_bytes_new copies it, so `call` need not
  // outlive Send.
  if (!call.content_type.empty()) {
    GBytes* body = g_bytes_new(call.body.data(), call.body.size());
    soup_message_set_request_body_from_bytes(pending->message, call.content_type.c_str(), body);
    g_bytes_unref(body);
  }
  pending->cancellable = g_cancellable_new();

  uint64_t id = pending->id;
  pending->timeout = g_timeout_source_new(call.timeout_ms);
  g_source_set_callback(pending->timeout, &HttpTransport::OnTimeout, new CallKey{this, id},
                        [](gpointer key) { delete static_cast<CallKey*>(key); });
  g_source_attach(pending->timeout, thread_->context());

  // Taken before the move below empties `pending`. The call is filed before the send starts, so
  // that the callbacks can find it.
  SoupMessage* message = pending->message;
  GCancellable* cancellable = pending->cancellable;
  pending_[id] = std::move(pending);
  soup_session_send_async(session_, message, G_PRIORITY_DEFAULT, cancellable,
                          &HttpTransport::OnStreamOpened, new SoupKey{alive_, id});
}

void HttpTransport::CancelAll() {
  // Starts from the front on each turn, because Finish erases the entry and a completion may
  // change the map.
  while (!pending_.empty()) {
    HttpResult result;
    result.error = kErrorShutdown;
    result.error_message = "the service core is shutting down";
    Finish(pending_.begin()->first, std::move(result));
  }
}

// static
HttpTransport* HttpTransport::Lookup(void* data, uint64_t* id) {
  // Frees the key, so each libsoup callback must call this exactly once, even when it goes on to
  // drop its result.
  std::unique_ptr<SoupKey> key(static_cast<SoupKey*>(data));
  std::shared_ptr<HttpTransport*> alive = key->transport.lock();
  HttpTransport* transport = alive ? *alive : nullptr;
  *id = key->id;
  // Gone, or already ended by its timeout or CancelAll: nothing left to tell.
  return transport && transport->pending_.count(key->id) ? transport : nullptr;
}

// static
void HttpTransport::OnStreamOpened(GObject* source, GAsyncResult* async_result, gpointer data) {
  GError* error = nullptr;
  // Fetched before the lookup, because the stream or the error must be released even if the call
  // has already ended.
  GInputStream* stream = soup_session_send_finish(SOUP_SESSION(source), async_result, &error);
  uint64_t id = 0;
  HttpTransport* transport = Lookup(data, &id);
  if (!transport) {
    g_clear_error(&error);
    g_clear_object(&stream);
    return;
  }
  if (!stream) {
    HttpResult result;
    result.error = kErrorConnection;
    result.error_message = error ? error->message : "no reply";
    g_clear_error(&error);
    transport->Finish(id, std::move(result));
    return;
  }
  Pending* pending = transport->pending_[id].get();
  pending->stream = stream;
  HttpResult& result = pending->result;
  result.status = soup_message_get_status(pending->message);
  SoupMessageHeaders* headers = soup_message_get_response_headers(pending->message);
  if (const char* etag = soup_message_headers_get_one(headers, "ETag"))
    result.etag = etag;
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH)
    result.content_length = soup_message_headers_get_content_length(headers);
  // Refuses on the announced length before reading any of the body. A body sent without a length
  // is measured in OnRead.
  if (result.content_length > 0 &&
      static_cast<uint64_t>(result.content_length) > pending->max_body_bytes) {
    transport->RefuseTooLarge(id);
    return;
  }
  transport->ReadMore(id);
}

// One read runs at a time; OnRead starts the next. The call must still be in pending_.
void HttpTransport::ReadMore(uint64_t id) {
  Pending* pending = pending_[id].get();
  g_input_stream_read_bytes_async(pending->stream, kReadChunkBytes, G_PRIORITY_DEFAULT,
                                  pending->cancellable, &HttpTransport::OnRead,
                                  new SoupKey{alive_, id});
}

// static
void HttpTransport::OnRead(GObject* source, GAsyncResult* async_result, gpointer data) {
  GError* error = nullptr;
  GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), async_result, &error);
  uint64_t id = 0;
  HttpTransport* transport = Lookup(data, &id);
  if (!transport) {
    g_clear_error(&error);
    if (bytes)
      g_bytes_unref(bytes);
    return;
  }
  Pending* pending = transport->pending_[id].get();
  HttpResult& result = pending->result;
  if (!bytes) {
    // The connection ended inside the body: what arrived is kept, so that
    // a caller can tell a short download from a failed one.
    result.complete = false;
    result.error_message = error ? error->message : "the body ended early";
    g_clear_error(&error);
    transport->Finish(id, std::move(result));
    return;
  }
  gsize size = 0;
  const char* chunk = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  // The body held never exceeds the limit, so the subtraction cannot wrap. With a limit of 100 and
  // 90 bytes held, a chunk of 10 is kept and one of 11 is refused.
  if (size > pending->max_body_bytes - result.body.size()) {
    g_bytes_unref(bytes);
    transport->RefuseTooLarge(id);
    return;
  }
  result.body.append(chunk, size);
  g_bytes_unref(bytes);
  // An empty chunk, unlike a null one, is the regular end of the body. Finish takes the result by
  // value, so it is moved out of the Pending before that is destroyed.
  if (size == 0) {
    transport->Finish(id, std::move(result));
    return;
  }
  transport->ReadMore(id);
}

void HttpTransport::RefuseTooLarge(uint64_t id) {
  // Finish cancels the read and drops the stream, which closes the
  // connection instead of draining the rest of the body.
  const Pending& pending = *pending_[id];
  // A fresh result, so the part of the body already read is not passed on; the announced length
  // is.
  HttpResult result;
  result.error = kErrorReplyTooLarge;
  result.error_message =
      "the reply is larger than " + std::to_string(pending.max_body_bytes) + " bytes";
  result.content_length = pending.result.content_length;
  Finish(id, std::move(result));
}

// static
gboolean HttpTransport::OnTimeout(gpointer data) {
  auto* key = static_cast<CallKey*>(data);
  HttpResult result;
  result.error = kErrorTimeout;
  result.error_message = "no reply within the timeout";
  // Finish destroys the very source that is running here; GLib keeps the key until this callback
  // returns.
  key->transport->Finish(key->id, std::move(result));
  return G_SOURCE_REMOVE;
}

void HttpTransport::Finish(uint64_t id, HttpResult result) {
  auto it = pending_.find(id);
  // The first ending wins; a later one for the same id does nothing, so the completion runs once.
  if (it == pending_.end())
    return;
  // The call leaves the map and is destroyed before its completion runs, so the completion may
  // start new calls without meeting this one. An operation still under way completes later as
  // cancelled, and Lookup drops it.
  std::unique_ptr<Pending> pending = std::move(it->second);
  pending_.erase(it);
  g_cancellable_cancel(pending->cancellable);
  Completion completion = std::move(pending->completion);
  pending.reset();
  completion(std::move(result));
}

}  // namespace secret
