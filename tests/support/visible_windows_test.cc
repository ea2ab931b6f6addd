// The lists of the test display's visible windows while other windows come
// and go, as a program's tooltips, menus and closing dialogs do beside the
// window a test waits on: a window that stays shown stays listed.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/program_process.h"
#include "tests/support/test_x_client.h"

// Last: Xlib's macros clash with the names of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

bool Listed(const std::vector<unsigned long>& windows, unsigned long window) {
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// Small unmanaged windows of process |pid| (by their _NET_WM_PID), made,
// shown and destroyed one after another on a thread of its own while it
// lives.
class PassingWindows {
 public:
  explicit PassingWindows(pid_t pid) : pid_(pid), thread_([this] { Run(); }) {}
  ~PassingWindows() {
    done_ = true;
    thread_.join();
  }

 private:
  void Run() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
      return;
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    const long pid = pid_;
    while (!done_) {
      const Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 16, 16, 0, CopyFromParent,
                                          InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
      XChangeProperty(display, window, pid_atom, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&pid), 1);
      XMapWindow(display, window);
      XSync(display, False);
      XDestroyWindow(display, window);
      XSync(display, False);
    }
    XCloseDisplay(display);
  }

  const pid_t pid_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

TEST(VisibleWindowsTest, AShownWindowStaysListedWhileOthersComeAndGo) {
  orvelle_test::TestXClient client({.title = "steady"});
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(orvelle_test::WaitFor([&] { return Listed(orvelle_test::VisibleProgramWindows(client.pid()), client.window()); },
                                    std::chrono::seconds(10)));
  PassingWindows passing(client.pid());
  int missed_by_pid = 0, missed_on_display = 0;
  for (int i = 0; i < 30; ++i) {
    missed_by_pid += !Listed(orvelle_test::VisibleProgramWindows(client.pid()), client.window());
    missed_on_display += !Listed(orvelle_test::AllVisibleWindows(), client.window());
  }
  EXPECT_EQ(missed_by_pid, 0);
  EXPECT_EQ(missed_on_display, 0);
}

}  // namespace
