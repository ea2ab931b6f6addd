/*
 * Runs xcompmgr as a child process and reports a switch only once the X server shows it. Start and
 * Stop poll the owner of the compositing selection for up to 10 seconds, as a started or ended
 * process alone does not prove the change.
 */
#include "tests/support/switched_compositor.h"

#include <X11/Xlib.h>

#include "tests/support/program_process.h"

namespace orvelle_test {

using std::chrono::seconds;

namespace {

// Whether the compositing manager's selection of screen 0 has an owner.
bool Composited() {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  const bool owned = XGetSelectionOwner(display, XInternAtom(display, "_NET_WM_CM_S0", False)) != 0;
  XCloseDisplay(display);
  return owned;
}

}  // namespace

bool SwitchedCompositor::Start() {
  // A second Start with the compositor running only waits.
  if (!compositor_.IsRunning() &&
      !compositor_.Start({"/usr/bin/xcompmgr", "-n"}, {}, (dir_ / "xcompmgr.out").string(),
                         (dir_ / "xcompmgr.err").string()))
    return false;
  return WaitFor([] { return Composited(); }, seconds(10));
}

bool SwitchedCompositor::Stop() {
  compositor_.Stop();
  return WaitFor([] { return !Composited(); }, seconds(10));
}

}  // namespace orvelle_test
