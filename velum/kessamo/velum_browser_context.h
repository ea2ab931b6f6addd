// The one web context of the process: its data manager under
// "orvelle/User Data" of the XDG data folder, the cookie store, the
// sandbox and the web-process extension folder (this library's own).
// Everything here runs on the UI thread (GTK's main thread).
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace velum {

class VelumBrowserContext {
 public:
  // Once per process: later calls (also after Shutdown) do nothing.
  static void Start();
  static void Shutdown();

  // Null before the context started or after it shut down.
  static WebKitWebContext* Context();
  static WebKitCookieManager* CookieManager();
  // The settings every view shares (software compositing unless the
  // program was started with "enable-gpu").
  static WebKitSettings* Settings();

  // The user data folder, empty when the data folder is unavailable.
  static std::string UserDataFolder();
};

}  // namespace velum
