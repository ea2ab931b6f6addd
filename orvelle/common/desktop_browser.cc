#include "orvelle/common/desktop_browser.h"

#include <gio/gio.h>

#include "base/logging.h"

namespace orvelle {

void OpenUrlInBrowser(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    LOG(WARNING) << "Cannot open the page in the browser: " << (error ? error->message : "unknown error");
    g_clear_error(&error);
  }
}

}  // namespace orvelle
