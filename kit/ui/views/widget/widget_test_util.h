#ifndef UI_VIEWS_WIDGET_WIDGET_TEST_UTIL_H_
#define UI_VIEWS_WIDGET_WIDGET_TEST_UTIL_H_

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/message_loop/message_loop.h"
#include "ui/gfx/rect.h"

namespace views {

class View;
class Widget;

namespace test {

// Real windows on the test's X display (scripts/test provides DISPLAY):
// GTK is initialised once, each test gets a UI message loop on GTK's
// default context.
class WidgetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();

  // Spins the UI loop until |done| holds or |timeout_ms| passes.
  bool RunUntil(const std::function<bool()>& done, int timeout_ms = 3000);
  // Spins the UI loop for |ms|.
  void RunFor(int ms);
  // Shows a frameless window at |bounds| with a white contents view (put
  // in |contents|) and waits until it is on screen.
  Widget* ShowHostWindow(const gfx::Rect& bounds, View** contents);
  // The ways a window is closed: the window manager's close button,
  // Widget::Close(), Widget::CloseNow(), and GTK destroying the window
  // itself (as it does with a window that goes with its owner).
  enum class CloseWay { kFrameButton, kClose, kCloseNow, kGtkDestroy };
  // Closes |widget| that way and waits until its window is destroyed.
  bool CloseAndWait(Widget* widget, CloseWay way);
  // Runs xdotool with |args|; true when it exits 0.
  static bool XdoTool(const std::string& args);
  // Runs xdotool with |args| while the UI loop runs, as it does while a
  // person types or drags (a window manager that takes over a drag must
  // hear of it while the button is still held). Its exit code, -1 when it
  // had not ended after 20 s.
  int XdoToolWhileRunning(std::vector<std::string> args);
  // Whether the X server shows the GtkWindow: a window manager maps a
  // window some time after GTK asked, and input sent before then is lost.
  static bool OnScreen(void* gtk_window);
  // Where |widget|'s window (its frame, under a window manager) lies among
  // the root window's children, from the bottom, once the X server has done
  // what was asked; -1 when it is none of them.
  static int StackingIndex(Widget* widget);
  // The X window id of a GtkWindow, for xdotool.
  static std::string WindowXid(void* gtk_window);
  // Writes a screenshot of the window to $ORVELLE_TEST_ARTIFACTS/<name>.png.
  static void SaveScreenshot(void* gtk_window, const std::string& name);

  base::MessageLoopForUI loop_;
};

}  // namespace test
}  // namespace views

#endif  // UI_VIEWS_WIDGET_WIDGET_TEST_UTIL_H_
