// The bridge objects of the site's pages: "kessamo_tarkami" (site pages),
// "kessamo_geetest" (captcha), "kessamo_lucky_gift" (lucky gifts) and
// "tarkapp" (sign-in verification). Each turns the page's calls into
// messages to the view; which of them the view acts on depends on the kind
// of the browser that shows the page.
#pragma once

#include <webkit2/webkit-web-extension.h>

#include <string>

namespace orvelle_browser {

// Installs the four objects into |context| of a frame of |page|.
void InstallPageBridges(JSCContext* context, WebKitWebPage* page);

// The JSON text a bridge reads from its first argument: an object becomes
// {"method": <its method text>, "data": <its data text parsed as an
// object, or {}>}; a text stays as it is; anything else is empty.
std::string BridgeArgumentText(JSCValue* value);

// The view's answer to a verification page's token request.
void OnAccessTokenCompleted(WebKitWebPage* page, const std::string& target_url);

}  // namespace orvelle_browser
