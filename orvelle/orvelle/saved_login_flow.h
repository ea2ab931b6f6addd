// Signs in with the saved login, without a window: the token path of the
// login flow, used while the build has no login window. A saved login that
// asks for automatic login, has a user name and a token that has not
// expired is checked with the site; on success it is stored again and its
// token refreshed when it expires within 15 days or has no cookies. Every
// other case fails, as a closed login window would.
#pragma once

namespace secret {
class SecretCore;
}

namespace orvelle {

// Runs a nested UI loop until the site answered. 1 when logged in, else 0.
int RunSavedLoginFlow(secret::SecretCore* core);

}  // namespace orvelle
