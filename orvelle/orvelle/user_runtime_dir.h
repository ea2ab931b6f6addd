// The per-user folder that holds the instance locks and the activation
// sockets: $XDG_RUNTIME_DIR, or a folder of our own under the system
// temporary folder, owned by the user and closed to everyone else.
#pragma once

#include <string>

namespace orvelle {

// Empty when no usable folder exists (a foreign or open folder in the way).
std::string GetUserRuntimeDir();

}  // namespace orvelle
