// Stands on GDK's backend selection: the allowed backends are set before the
// first display opens.
#include "orvelle/orvelle/display_backend.h"

#include <gdk/gdk.h>

#include <cstdlib>
#include <string_view>

#include "base/logging.h"

namespace orvelle {
namespace {

// Unset and empty both become an empty view, so callers test only for emptiness. The view points
// into what |get| returned and must be used before that changes.
std::string_view Value(const std::function<const char*(const char*)>& get, const char* name) {
  const char* value = get(name);
  return value ? std::string_view(value) : std::string_view();
}

// GDK_BACKEND is a comma-separated list; "*" allows any backend.
bool AllowsX11(std::string_view backends) {
  // For "wayland,x11" the first round compares "wayland" and keeps "x11" for the second. Names
  // must match exactly; spaces are not trimmed.
  while (!backends.empty()) {
    const size_t comma = backends.find(',');
    const std::string_view backend = backends.substr(0, comma);
    if (backend == "x11" || backend == "*")
      return true;
    // npos + 1 wraps to 0, so without this test the last name would be taken again forever.
    backends = comma == std::string_view::npos ? std::string_view() : backends.substr(comma + 1);
  }
  return false;
}

}  // namespace

DisplayBackendChoice ChooseDisplayBackend(const std::function<const char*(const char*)>& get) {
  DisplayBackendChoice choice;
  const std::string_view wayland = Value(get, "WAYLAND_DISPLAY");
  const std::string_view display = Value(get, "DISPLAY");
  const std::string_view gdk_backend = Value(get, "GDK_BACKEND");
  choice.wayland_session = !wayland.empty() || Value(get, "XDG_SESSION_TYPE") == "wayland";
  choice.has_x_display = !display.empty();
  // AllowsX11 answers false for an empty list, so an unset variable has to be ruled out first.
  choice.overrides_gdk_backend = !gdk_backend.empty() && !AllowsX11(gdk_backend);
  const std::string x_server = choice.has_x_display ? "X display " + std::string(display) : "no X display";
  if (choice.wayland_session) {
    choice.description = "Display backend: X11 on the Wayland session's Xwayland (" + x_server + ", WAYLAND_DISPLAY " +
                         (wayland.empty() ? std::string("unset") : std::string(wayland)) + ")";
  } else {
    choice.description = "Display backend: X11 (" + x_server + ")";
  }
  if (choice.overrides_gdk_backend)
    choice.description += "; GDK_BACKEND=" + std::string(gdk_backend) + " set aside";
  return choice;
}

const DisplayBackendChoice& CurrentDisplayBackend() {
  // Set once and made of copies, so it still tells of the original GDK_BACKEND after
  // UseX11DisplayBackend unsets it.
  static const DisplayBackendChoice choice =
      ChooseDisplayBackend([](const char* name) -> const char* { return std::getenv(name); });
  return choice;
}

const DisplayBackendChoice& UseX11DisplayBackend() {
  const DisplayBackendChoice& choice = CurrentDisplayBackend();
  LOG(INFO) << choice.description;
  // GDK reads GDK_BACKEND before the allowed list: one without X11 would
  // leave the toolkit no display at all.
  if (choice.overrides_gdk_backend)
    g_unsetenv("GDK_BACKEND");
  // Also needed when the variable stays: "wayland,x11" passes the check above, and this list is
  // what rules Wayland out.
  gdk_set_allowed_backends("x11");
  return choice;
}

}  // namespace orvelle
