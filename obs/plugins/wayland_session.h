// Whether the engine runs in a Wayland session (WAYLAND_DISPLAY set, or the
// session manager says "wayland"). There the screen and single windows are
// captured through the desktop portal's screen casts (linux-pipewire): X11
// capture sees no Wayland program, and Xwayland's root window holds no
// picture. The engine loads that module in such a session only.
#pragma once

#include <cstdlib>
#include <cstring>

namespace orvelle_sources {

inline bool InWaylandSession() {
  const char *wayland = std::getenv("WAYLAND_DISPLAY");
  const char *session = std::getenv("XDG_SESSION_TYPE");
  return (wayland && *wayland) || (session && std::strcmp(session, "wayland") == 0);
}

}  // namespace orvelle_sources
