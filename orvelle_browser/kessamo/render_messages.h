// Sending a message from a page's web process to the view that shows it:
// a name and a tuple of arguments (Part of the bridge's message set, see
// velum/kessamo/velum_script_call.h for the other direction).
#pragma once

#include <webkit2/webkit-web-extension.h>

#include <string>
#include <vector>

namespace orvelle_browser {

// The origins the site's bridges serve, from the extension's start data.
struct RenderOrigins {
  std::string site;
  std::string account;
};
const RenderOrigins& Origins();
void SetOrigins(const RenderOrigins& origins);

// Whether |frame| is the main frame of a page of the site or its account
// pages: only those get the site's bridge objects.
bool IsSiteMainFrame(WebKitFrame* frame);

void SendToView(WebKitWebPage* page, const char* name, const std::vector<std::string>& strings);
void SendBoolToView(WebKitWebPage* page, const char* name, bool value);

}  // namespace orvelle_browser
