/*
 * Runs one HTTP GET or POST through libsoup's asynchronous API and reports the ending to a
 * delegate from the main loop. Start hands a heap-allocated Flight to the pending callback, which
 * owns and frees it; the fetcher keeps only a plain pointer, and whichever side finishes first
 * clears the link between them. Upload data has to be set before Start, which copies it into the
 * message.
 */
#include "net/url_request/url_fetcher.h"

#include "base/logging.h"
#include "net/base/load_flags.h"
#include "net/base/net_errors.h"

namespace net {

namespace {

int ErrorFor(const GError* error) {
  if (!error)
    return OK;
  // A GError code has meaning only within its domain, so codes of other domains are not matched
  // against the G_IO_ERROR numbers below.
  if (error->domain != G_IO_ERROR)
    return ERR_FAILED;
  switch (error->code) {
    case G_IO_ERROR_CONNECTION_REFUSED:
      return ERR_CONNECTION_REFUSED;
    case G_IO_ERROR_TIMED_OUT:
      return ERR_TIMED_OUT;
    case G_IO_ERROR_CANCELLED:
      return ERR_ABORTED;
    case G_IO_ERROR_CONNECTION_CLOSED:
    case G_IO_ERROR_PARTIAL_INPUT:
      return ERR_CONNECTION_CLOSED;
    case G_IO_ERROR_HOST_NOT_FOUND:
      return ERR_NAME_NOT_RESOLVED;
    default:
      return ERR_FAILED;
  }
}

}  // namespace

// One fetch in flight. It outlives its fetcher when that is deleted first:
// libsoup still calls back, and the call then finds no owner.
struct URLFetcher::Flight {
  URLFetcher* owner = nullptr;
  SoupSession* session = nullptr;
  SoupMessage* message = nullptr;
  GCancellable* cancellable = nullptr;
  gulong wrote_handler = 0;

  ~Flight() {
    if (wrote_handler)
      g_signal_handler_disconnect(message, wrote_handler);
    g_clear_object(&message);
    g_clear_object(&cancellable);
    g_clear_object(&session);
  }
};

// static
std::unique_ptr<URLFetcher> URLFetcher::Create(const std::string& url, RequestType type,
                                               URLFetcherDelegate* delegate) {
  return std::unique_ptr<URLFetcher>(new URLFetcher(url, type, delegate));
}

URLFetcher::URLFetcher(const std::string& url, RequestType type, URLFetcherDelegate* delegate)
    : url_(url), type_(type), delegate_(delegate) {}

URLFetcher::~URLFetcher() {
  // Null before Start and again once the ending is being delivered; there is nothing to cancel
  // then.
  if (!flight_)
    return;
  // Without an owner the late callback only frees the Flight, so the delegate hears nothing after
  // the deletion.
  flight_->owner = nullptr;
  if (flight_->wrote_handler)
    g_signal_handler_disconnect(flight_->message, flight_->wrote_handler);
  // Zeroed so that ~Flight does not disconnect the same handler a second time.
  flight_->wrote_handler = 0;
  g_cancellable_cancel(flight_->cancellable);
}

void URLFetcher::SetUploadData(const std::string& content_type, const std::string& data) {
  upload_content_type_ = content_type;
  upload_data_ = data;
}

void URLFetcher::Start() {
  DCHECK(!flight_) << "A fetcher starts once";
  if (!context_)
    context_ = new URLRequestContextGetter();
  auto flight = std::make_unique<Flight>();
  flight->owner = this;
  flight->message = soup_message_new(type_ == POST ? "POST" : "GET", url_.c_str());
  if (!flight->message) {
    // Reported from the loop, as every other ending is.
    status_ = URLRequestStatus(URLRequestStatus::FAILED, ERR_INVALID_URL);
    // Nothing is sent on this path, but the fetcher's destructor cancels through this object
    // whenever a flight is pending.
    flight->cancellable = g_cancellable_new();
    flight_ = flight.release();
    GSource* idle = g_idle_source_new();
    g_source_set_callback(
        idle,
        +[](gpointer data) -> gboolean {
          std::unique_ptr<Flight> flight(static_cast<Flight*>(data));
          if (flight->owner) {
            URLFetcher* owner = flight->owner;
            // Cleared before the delegate runs, so that a delegate deleting the fetcher does not
            // make its destructor reach into this Flight.
            owner->flight_ = nullptr;
            owner->delegate_->OnURLFetchComplete(owner);
          }
          return G_SOURCE_REMOVE;
        },
        flight_, nullptr);
    g_source_attach(idle, g_main_context_get_thread_default());
    g_source_unref(idle);
    return;
  }
  if (type_ == POST) {
    // g_bytes_new copies the data, and the message holds its own reference, so ours can be dropped
    // at once.
    GBytes* body = g_bytes_new(upload_data_.data(), upload_data_.size());
    soup_message_set_request_body_from_bytes(flight->message, upload_content_type_.c_str(), body);
    g_bytes_unref(body);
  }
  flight->wrote_handler = g_signal_connect(
      flight->message, "wrote-body-data", G_CALLBACK(+[](SoupMessage*, guint chunk_size, gpointer data) {
        auto* flight = static_cast<Flight*>(data);
        if (flight->owner)
          flight->owner->OnWrote(chunk_size);
      }),
      flight.get());
  flight->cancellable = g_cancellable_new();
  // The Flight's own reference keeps the session alive until the callback, even if the fetcher
  // goes first.
  flight->session = SOUP_SESSION(g_object_ref(context_->GetSession(load_flags_ & LOAD_BYPASS_PROXY)));
  flight_ = flight.release();
  soup_session_send_and_read_async(
      flight_->session, flight_->message, G_PRIORITY_DEFAULT, flight_->cancellable,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes ownership back, so the Flight is freed on return whether or not an owner is left.
        std::unique_ptr<Flight> flight(static_cast<Flight*>(data));
        GError* error = nullptr;
        GBytes* body = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &error);
        if (flight->owner)
          flight->owner->OnDone(flight->message, body, error);
        if (body)
          g_bytes_unref(body);
        if (error)
          g_error_free(error);
      },
      flight_);
}

void URLFetcher::OnWrote(int64_t bytes) {
  // A running total: chunks of 400 and 600 from a 1000-byte body are reported as 400, then 1000,
  // of 1000.
  uploaded_ += bytes;
  delegate_->OnURLFetchUploadProgress(this, uploaded_, static_cast<int64_t>(upload_data_.size()));
}

void URLFetcher::OnDone(SoupMessage* message, GBytes* body, GError* error) {
  flight_ = nullptr;
  if (error) {
    status_ = URLRequestStatus(URLRequestStatus::FAILED, ErrorFor(error));
  } else {
    // SUCCESS means that an HTTP reply arrived, whatever its status: a 404 ends here too, with
    // response_code_ 404.
    status_ = URLRequestStatus(URLRequestStatus::SUCCESS, OK);
    response_code_ = static_cast<int>(soup_message_get_status(message));
    gsize size = 0;
    const char* data = body ? static_cast<const char*>(g_bytes_get_data(body, &size)) : nullptr;
    // g_bytes_get_data may return null for an empty body; size is 0 then, and assign still gets a
    // valid pointer.
    response_.assign(data ? data : "", size);
    has_response_ = true;
  }
  // Last statement on purpose: the delegate may delete this fetcher.
  delegate_->OnURLFetchComplete(this);
}

bool URLFetcher::GetResponseAsString(std::string* out) const {
  // An empty body still counts as a response; only a failed or unfinished fetch returns false and
  // leaves the output alone.
  if (!has_response_)
    return false;
  *out = response_;
  return true;
}

}  // namespace net
