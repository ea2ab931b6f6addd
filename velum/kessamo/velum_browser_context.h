// The one web context of the process: its data manager under
// "orvelle/User Data" of the XDG data folder, the cookie store, the
// sandbox and the web-process extension folder (this library's own).
// The context is made when the first browser asks for it: setting up its
// cookie store starts WebKit's network process, which a session that opens
// no page never needs. Everything here runs on the UI thread (GTK's main
// thread).
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace velum {

class VelumBrowserContext {
 public:
  // Once per process: later calls (also after Shutdown) do nothing.
  static void Start();
  static void Shutdown();

  // Makes the context on the first call after Start; null before Start and
  // after Shutdown.
  static WebKitWebContext* Context();
  // Null while the context is not made yet (it is never made for this).
  static WebKitCookieManager* CookieManager();
  // The settings every view shares (software compositing unless the
  // program was started with "enable-gpu").
  static WebKitSettings* Settings();

  // The user data folder, empty when the data folder is unavailable.
  static std::string UserDataFolder();
};

}  // namespace velum
