/*
 * Checks ChooseDisplayBackend against made-up environments, without touching the variables of the
 * test process or opening a display. Each row of the table gives a set of variables and the three
 * flags and the log line they must lead to. ChooseIn turns the map into the lookup function that
 * the code under test expects.
 */
#include "orvelle/orvelle/display_backend.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace orvelle {
namespace {

using Environment = std::map<std::string, std::string>;

// A missing name yields null as getenv does, while a name mapped to "" yields an empty string, so
// both cases can be told apart in the table. The pointers stay valid because the map outlives the
// call.
DisplayBackendChoice ChooseIn(const Environment& environment) {
  return ChooseDisplayBackend([&](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

// The description is compared as a whole, so a change to the wording of the log line has to be
// repeated here.
struct Case {
  const char* what;
  Environment environment;
  bool wayland_session;
  bool has_x_display;
  bool overrides_gdk_backend;
  const char* description;
};

// The flags are independent: a Wayland session without DISPLAY has wayland_session true and
// has_x_display false, and its line says "no X display".
TEST(DisplayBackendTest, EverySessionRunsOnX11AndSaysWhichServer) {
  const Case cases[] = {
      {"an X11 session", {{"DISPLAY", ":0"}}, false, true, false, "Display backend: X11 (X display :0)"},
      {"a Wayland session started from its launcher",
       {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_SESSION_TYPE", "wayland"}},
       true,
       true,
       false,
       "Display backend: X11 on the Wayland session's Xwayland (X display :1, WAYLAND_DISPLAY wayland-1)"},
      {"a Wayland session known only to the session manager",
       {{"DISPLAY", ":1"}, {"XDG_SESSION_TYPE", "wayland"}},
       true,
       true,
       false,
       "Display backend: X11 on the Wayland session's Xwayland (X display :1, WAYLAND_DISPLAY unset)"},
      {"a Wayland session without Xwayland",
       {{"WAYLAND_DISPLAY", "wayland-0"}},
       true,
       false,
       false,
       "Display backend: X11 on the Wayland session's Xwayland (no X display, WAYLAND_DISPLAY wayland-0)"},
      {"an empty WAYLAND_DISPLAY", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", ""}}, false, true, false,
       "Display backend: X11 (X display :0)"},
      {"nothing at all", {}, false, false, false, "Display backend: X11 (no X display)"},
      {"GDK_BACKEND asking for Wayland alone",
       {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"GDK_BACKEND", "wayland"}},
       true,
       true,
       true,
       "Display backend: X11 on the Wayland session's Xwayland (X display :1, WAYLAND_DISPLAY wayland-1); "
       "GDK_BACKEND=wayland set aside"},
      {"GDK_BACKEND that still allows X11", {{"DISPLAY", ":0"}, {"GDK_BACKEND", "wayland,x11"}}, false, true,
       false, "Display backend: X11 (X display :0)"},
      {"GDK_BACKEND allowing any", {{"DISPLAY", ":0"}, {"GDK_BACKEND", "*"}}, false, true, false,
       "Display backend: X11 (X display :0)"},
  };
  for (const Case& c : cases) {
    const DisplayBackendChoice choice = ChooseIn(c.environment);
    // EXPECT lets the remaining checks and rows run after a mismatch, and the streamed text names
    // the row.
    EXPECT_EQ(choice.wayland_session, c.wayland_session) << c.what;
    EXPECT_EQ(choice.has_x_display, c.has_x_display) << c.what;
    EXPECT_EQ(choice.overrides_gdk_backend, c.overrides_gdk_backend) << c.what;
    EXPECT_EQ(choice.description, c.description) << c.what;
  }
}

}  // namespace
}  // namespace orvelle
