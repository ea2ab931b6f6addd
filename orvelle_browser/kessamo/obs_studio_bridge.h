// The page object "obsstudio" of pages shown as browser sources: its
// version, the two queries getCurrentScene and getStatus whose answers
// come back as "executeCallback", the hooks onVisibilityChange and
// onActiveChange the page may define, and custom events dispatched on
// window. One callback table serves every page of the web process; its ids
// only rise.
#pragma once

#include <webkit2/webkit-web-extension.h>

namespace orvelle_browser {

// Puts "obsstudio" on the global object of |context|, a frame of |page|.
void InstallObsStudio(JSCContext* context, WebKitWebPage* page);

// Handles the source's messages to |page| ("Visibility", "Active",
// "DispatchJSEvent", "executeCallback"); false for any other name.
bool HandleObsStudioMessage(WebKitWebPage* page, const char* name, GVariant* args);

}  // namespace orvelle_browser
