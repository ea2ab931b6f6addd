// Which window system the program's windows stand on. The kit's windows,
// the preview's window ids, the window shapes and the global key grabs are
// X11's, so the toolkit always opens an X display: in a Wayland session that
// is the session's Xwayland, named by DISPLAY as on any X11 desktop.
#pragma once

#include <functional>
#include <string>

namespace orvelle {

struct DisplayBackendChoice {
  // WAYLAND_DISPLAY is set, or the session manager says "wayland".
  bool wayland_session = false;
  // DISPLAY names an X server to open: without one the program cannot run.
  bool has_x_display = false;
  // GDK_BACKEND names backends without X11 and must give way.
  bool overrides_gdk_backend = false;
  // The line the start-up log records, saying what the program stands on.
  std::string description;
};

// Decides from the environment |get| reads (getenv's shape: null when unset).
DisplayBackendChoice ChooseDisplayBackend(const std::function<const char*(const char*)>& get);

// The choice for this process's environment as it was at the first call.
const DisplayBackendChoice& CurrentDisplayBackend();

// Records the current choice in the log and holds the toolkit to X11. Call
// once, before the toolkit opens a display.
const DisplayBackendChoice& UseX11DisplayBackend();

}  // namespace orvelle
