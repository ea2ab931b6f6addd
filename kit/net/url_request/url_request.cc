/*
 * Runs a GET through libsoup's asynchronous calls and turns their results into delegate calls.
 * Sending yields the headers and a stream, and each Read then pulls one block from that stream.
 * The status decides what may happen next: a read is accepted only in SUCCESS, and CANCELED makes
 * late completions drop out. Callbacks reach the request through a shared token, since an
 * operation may finish after the request is destroyed.
 */
#include "net/url_request/url_request.h"

#include <libsoup/soup.h>

#include "base/logging.h"
#include "net/base/net_errors.h"
#include "net/url_request/url_request_context.h"

namespace net {

// Ties libsoup's completions to a request that may be gone by then.
struct URLRequest::Token {
  // Null once the request is destroyed, so a callback tests it before use.
  URLRequest* request;
};

namespace {

// GError codes are numbered per domain, so the domain is compared before the code. An I/O error
// not listed here leaves the switch, matches neither later domain and ends as ERR_FAILED.
int NetErrorOf(const GError* error) {
  if (!error)
    return OK;
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CANCELLED: return ERR_ABORTED;
      case G_IO_ERROR_CONNECTION_REFUSED: return ERR_CONNECTION_REFUSED;
      case G_IO_ERROR_TIMED_OUT: return ERR_TIMED_OUT;
      case G_IO_ERROR_PARTIAL_INPUT: return ERR_CONTENT_LENGTH_MISMATCH;
      case G_IO_ERROR_CONNECTION_CLOSED: return ERR_CONNECTION_CLOSED;
      case G_IO_ERROR_HOST_NOT_FOUND: return ERR_NAME_NOT_RESOLVED;
      default: break;
    }
  }
  if (error->domain == G_RESOLVER_ERROR)
    return ERR_NAME_NOT_RESOLVED;
  if (error->domain == SOUP_SESSION_ERROR)
    return ERR_INVALID_RESPONSE;
  return ERR_FAILED;
}

}  // namespace

URLRequestContext::URLRequestContext() : session_(soup_session_new()) {}

URLRequestContext::~URLRequestContext() {
  soup_session_abort(session_);
  g_object_unref(session_);
}

URLRequest::URLRequest(const GURL& url, Delegate* delegate, URLRequestContext* context)
    : url_(url), delegate_(delegate), context_(context), token_(std::make_shared<Token>(Token{this})) {}

URLRequest::~URLRequest() {
  // Cleared first, so a completion that arrives later finds no request to call.
  token_->request = nullptr;
  if (cancellable_) {
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
  }
  if (body_)
    g_object_unref(body_);
  if (message_)
    g_object_unref(message_);
}

// Keeps one entry per name, compared without ASCII case. After "Accept" is stored, "accept" with
// |overwrite| false changes nothing; with true it replaces the value under the first spelling.
// Start copies the headers into the message, so later calls do not reach it.
void URLRequest::SetExtraRequestHeaderByName(const std::string& name, const std::string& value, bool overwrite) {
  for (auto& header : extra_headers_) {
    if (g_ascii_strcasecmp(header.first.c_str(), name.c_str()) == 0) {
      if (overwrite)
        header.second = value;
      return;
    }
  }
  extra_headers_.emplace_back(name, value);
}

void URLRequest::Start() {
  DCHECK(!message_);
  message_ = url_.is_valid() ? soup_message_new("GET", url_.spec().c_str()) : nullptr;
  // This failure is reported from inside Start, so the delegate must be ready for the call before
  // Start returns.
  if (!message_) {
    status_ = URLRequestStatus(URLRequestStatus::FAILED, ERR_INVALID_URL);
    delegate_->OnResponseStarted(this);
    return;
  }
  SoupMessageHeaders* headers = soup_message_get_request_headers(message_);
  for (const auto& [name, value] : extra_headers_)
    soup_message_headers_replace(headers, name.c_str(), value.c_str());
  status_ = URLRequestStatus(URLRequestStatus::IO_PENDING, OK);
  cancellable_ = g_cancellable_new();
  // The callback receives a plain pointer, so a heap copy of the shared_ptr keeps the token alive
  // until the callback deletes that copy.
  auto* token = new std::shared_ptr<Token>(token_);
  soup_session_send_async(
      context_->session(), message_, G_PRIORITY_DEFAULT, cancellable_,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Token>> token(static_cast<std::shared_ptr<Token>*>(data));
        GError* error = nullptr;
        GInputStream* stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
        const int net_error = NetErrorOf(error);
        if (error)
          g_error_free(error);
        // The finish call hands over ownership of the stream, so it is released here when no
        // request is left to take it.
        if (URLRequest* request = (*token)->request)
          request->OnSent(stream, net_error);
        else if (stream)
          g_object_unref(stream);
      },
      token);
}

void URLRequest::OnSent(GInputStream* stream, int error) {
  // Cancelling before the headers arrive leads to no delegate call, only to the release of the
  // stream.
  if (status_.status() == URLRequestStatus::CANCELED) {
    if (stream)
      g_object_unref(stream);
    return;
  }
  if (!stream) {
    status_ = URLRequestStatus(URLRequestStatus::FAILED, error);
  } else {
    body_ = stream;
    response_code_ = static_cast<int>(soup_message_get_status(message_));
    SoupMessageHeaders* headers = soup_message_get_response_headers(message_);
    // Without a Content-Length, as in a chunked reply, the expected size stays -1 and OnRead skips
    // its length check.
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH)
      expected_body_bytes_ = soup_message_headers_get_content_length(headers);
    status_ = URLRequestStatus(URLRequestStatus::SUCCESS, OK);
  }
  delegate_->OnResponseStarted(this);
}

std::string URLRequest::GetResponseHeader(const std::string& name) const {
  if (!message_ || response_code_ < 0)
    return std::string();
  const char* value = soup_message_headers_get_one(soup_message_get_response_headers(message_), name.c_str());
  return value ? value : "";
}

bool URLRequest::Read(IOBuffer* buffer, int max_bytes, int* bytes_read) {
  DCHECK(!reading_);
  *bytes_read = 0;
  if (!body_ || status_.status() != URLRequestStatus::SUCCESS)
    return false;
  read_buffer_ = buffer;
  reading_ = true;
  status_ = URLRequestStatus(URLRequestStatus::IO_PENDING, OK);
  auto* token = new std::shared_ptr<Token>(token_);
  g_input_stream_read_async(
      body_, buffer->data(), static_cast<gsize>(max_bytes), G_PRIORITY_DEFAULT, cancellable_,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Token>> token(static_cast<std::shared_ptr<Token>*>(data));
        GError* error = nullptr;
        gssize bytes = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
        const int net_error = NetErrorOf(error);
        if (error)
          g_error_free(error);
        if (URLRequest* request = (*token)->request)
          request->OnRead(bytes, net_error);
      },
      token);
  return false;
}

// With 1000 bytes expected and 600 read, a read of 0 finds 600 < 1000 and fails with
// ERR_CONTENT_LENGTH_MISMATCH. |reading_| and the status are updated before the delegate runs, so
// after a successful block it can call Read again from inside OnReadCompleted.
void URLRequest::OnRead(long bytes, int error) {
  if (status_.status() == URLRequestStatus::CANCELED)
    return;
  reading_ = false;
  if (bytes < 0) {
    status_ = URLRequestStatus(URLRequestStatus::FAILED, error);
    delegate_->OnReadCompleted(this, -1);
    return;
  }
  // A connection that closes inside a body of known length ends in a
  // failure, not in a short body.
  if (bytes == 0 && expected_body_bytes_ >= 0 && body_bytes_read_ < expected_body_bytes_) {
    status_ = URLRequestStatus(URLRequestStatus::FAILED, ERR_CONTENT_LENGTH_MISMATCH);
    delegate_->OnReadCompleted(this, -1);
    return;
  }
  body_bytes_read_ += bytes;
  status_ = URLRequestStatus(URLRequestStatus::SUCCESS, OK);
  delegate_->OnReadCompleted(this, static_cast<int>(bytes));
}

// A read in progress completes with 0 bytes, the same count as the end of the body, so the
// delegate must check the status to tell them apart. CANCELED is set first; the late completion
// then returns early in OnRead.
void URLRequest::Cancel() {
  if (status_.status() == URLRequestStatus::CANCELED)
    return;
  const bool was_reading = reading_;
  reading_ = false;
  status_ = URLRequestStatus(URLRequestStatus::CANCELED, ERR_ABORTED);
  if (cancellable_)
    g_cancellable_cancel(cancellable_);
  if (was_reading)
    delegate_->OnReadCompleted(this, 0);
}

}  // namespace net
