/*
 * Builds up to two libsoup sessions on demand, one with the default proxy handling and one without
 * a proxy, and shuts them down when the last reference goes.
 */
#include "net/url_request/url_request_context_getter.h"

namespace net {

namespace {

// A peer that stops reading or writing for this long ends the fetch.
constexpr guint kIoTimeoutSeconds = 60;

void AbortAndUnref(SoupSession* session) {
  if (!session)
    return;
  soup_session_abort(session);
  g_object_unref(session);
}

}  // namespace

SoupSession* URLRequestContextGetter::GetSession(bool bypass_proxy) {
  if (bypass_proxy) {
    if (!direct_session_) {
      // The first nullptr is the value of "proxy-resolver" and means direct connections; the
      // second ends the property list.
      direct_session_ = soup_session_new_with_options("timeout", kIoTimeoutSeconds, "user-agent", "Orvelle",
                                                      "proxy-resolver", nullptr, nullptr);
    }
    return direct_session_;
  }
  if (!session_)
    session_ = soup_session_new_with_options("timeout", kIoTimeoutSeconds, "user-agent", "Orvelle", nullptr);
  return session_;
}

URLRequestContextGetter::~URLRequestContextGetter() {
  AbortAndUnref(session_);
  AbortAndUnref(direct_session_);
}

}  // namespace net
