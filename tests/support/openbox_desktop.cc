/*
 * Builds a desktop in layers: a private display, openbox on it, and xcompmgr when asked for. Each
 * layer is waited for before the next starts, and ok_ is set only at the last step, so an early
 * return leaves the desktop not ok. Readiness is read from X selections, not from the processes.
 */
#include "tests/support/openbox_desktop.h"

#include <X11/Xlib.h>

#include "tests/support/desktop_tools.h"
#include "tests/support/program_process.h"

namespace orvelle_test {

namespace fs = std::filesystem;
using std::chrono::seconds;

namespace {

// Whether the manager selection |name| of the display has an owner: a
// window manager holds "WM_S0", a compositor "_NET_WM_CM_S0".
bool SelectionOwned(const char* name) {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  const bool owned = XGetSelectionOwner(display, XInternAtom(display, name, False)) != 0;
  XCloseDisplay(display);
  return owned;
}

}  // namespace

OpenboxDesktop::OpenboxDesktop(const fs::path& dir, const Options& options) : dir_(dir) {
  display_ = std::make_unique<PrivateDisplay>(dir, PrivateDisplay::Options{.geometry = options.geometry});
  if (!display_->ok())
    return;
  // A home of its own: the stock settings, nothing a user set.
  const fs::path home = dir / "openbox-home";
  fs::create_directories(home);
  if (!window_manager_.Start({"/usr/bin/openbox", "--sm-disable"},
                             {{"HOME", home.string()}, {"XDG_CONFIG_HOME", (home / ".config").string()}},
                             (dir / "openbox.out").string(), (dir / "openbox.err").string()))
    return;
  // A started process may not manage windows yet; owning the selection shows that it has taken the
  // role.
  if (!WaitFor([] { return SelectionOwned("WM_S0"); }, seconds(10)))
    return;
  ok_ = !options.compositor || StartCompositor();
}

OpenboxDesktop::~OpenboxDesktop() {
  // The X clients stop before the display they are connected to goes away.
  compositor_.Stop();
  window_manager_.Stop();
  display_.reset();
}

bool OpenboxDesktop::StartCompositor() {
  // With the compositor already running, this only waits for its selection.
  if (!compositor_.IsRunning() &&
      !compositor_.Start({"/usr/bin/xcompmgr", "-n"}, {}, (dir_ / "xcompmgr.out").string(),
                         (dir_ / "xcompmgr.err").string()))
    return false;
  return WaitFor([] { return SelectionOwned("_NET_WM_CM_S0"); }, seconds(10));
}

bool OpenboxDesktop::StopCompositor() {
  compositor_.Stop();
  // Returns true once the selection is free, so a following StartCompositor cannot mistake the old
  // owner for the new one.
  return WaitFor([] { return !SelectionOwned("_NET_WM_CM_S0"); }, seconds(10));
}

}  // namespace orvelle_test
