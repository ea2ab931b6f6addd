/*
 * Hands a URL to the desktop's default application through GIO and passes a failure to the log and
 * to one process-wide handler.
 */
#include "orvelle/common/desktop_browser.h"

#include <gio/gio.h>

#include "base/logging.h"

namespace orvelle {

namespace {

DesktopOpenFailedHandler g_open_failed_handler = nullptr;

}  // namespace

void SetDesktopOpenFailedHandler(DesktopOpenFailedHandler handler) {
  g_open_failed_handler = handler;
}

void ReportDesktopOpenFailed(DesktopOpenKind kind, const std::string& address, const std::string& why) {
  // The page text leaves out the address, which the handler still receives; the folder text names
  // it.
  LOG(WARNING) << (kind == DesktopOpenKind::kPage ? "Cannot open the page in the browser: "
                                                  : "Cannot show " + address + ": ")
               << why;
  if (g_open_failed_handler)
    g_open_failed_handler(kind, address);
}

void OpenUrlInBrowser(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    ReportDesktopOpenFailed(DesktopOpenKind::kPage, url, error ? error->message : "unknown error");
    // GLib allocated the error, so it is freed here, after the report has read its message.
    g_clear_error(&error);
  }
}

}  // namespace orvelle
