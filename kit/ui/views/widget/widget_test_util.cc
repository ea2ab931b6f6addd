/*
 * Drives real GTK windows on an X display for tests. RunUntil is the base of the waiting: it turns
 * GLib's default main context until a condition holds, and showing, closing, timed pauses and
 * child processes are built on it. Stacking and on-screen checks query the X server directly,
 * because GDK's own state can run ahead of it. SetUpTestSuite has to succeed before a window is
 * made.
 */
#include "ui/views/widget/widget_test_util.h"

#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "ui/views/background.h"
#include "ui/views/view.h"
#include "ui/views/widget/widget.h"

// Last: X11 macros (None, Bool) clash with other headers.
#include <gdk/gdkx.h>
#include "ui/views/widget/x11_root_child.h"

namespace views {
namespace test {

void WidgetTest::SetUpTestSuite() {
  static bool initialized = false;
  // Guards against repeats, as gtest calls this for each suite that inherits it. A failed
  // assertion returns before the flag is set, so the next suite tries again.
  if (!initialized) {
    // The kit's windows are X11's: in a Wayland session too the toolkit
    // stands on its Xwayland, as in the program.
    gdk_set_allowed_backends("x11");
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display";
    initialized = true;
  }
}

bool WidgetTest::RunUntil(const std::function<bool()>& done, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The condition is tested before the clock, so one that already holds succeeds even with a
  // timeout of 0.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    // FALSE keeps the iteration from blocking: an idle context would otherwise never get back to
    // the deadline check. The short sleep avoids a busy loop.
    if (!g_main_context_iteration(nullptr, FALSE))
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool WidgetTest::CloseAndWait(Widget* widget, CloseWay way) {
  bool gone = false;
  // Connected before the close starts, since gtk_widget_destroy emits "destroy" before it returns.
  g_signal_connect_swapped(widget->GetNativeWindow(), "destroy",
                           G_CALLBACK(+[](bool* flag) { *flag = true; }), &gone);
  switch (way) {
    case CloseWay::kFrameButton:
      gtk_window_close(GTK_WINDOW(widget->GetNativeWindow()));
      break;
    case CloseWay::kClose:
      widget->Close();
      break;
    case CloseWay::kCloseNow:
      widget->CloseNow();
      break;
    case CloseWay::kGtkDestroy:
      gtk_widget_destroy(GTK_WIDGET(widget->GetNativeWindow()));
      break;
  }
  return RunUntil([&] { return gone; });
}

Widget* WidgetTest::ShowHostWindow(const gfx::Rect& bounds, View** contents) {
  auto* widget = new Widget;
  Widget::InitParams params(Widget::InitParams::TYPE_WINDOW_FRAMELESS);
  params.bounds = bounds;
  widget->Init(params);
  *contents = new View;
  (*contents)->set_background(Background::CreateSolidBackground(SK_ColorWHITE));
  widget->SetContentsView(*contents);
  widget->Show();
  // EXPECT only records a timeout, so the caller gets the widget either way.
  EXPECT_TRUE(RunUntil([&] { return OnScreen(widget->GetNativeWindow()); }));
  RunFor(50);
  return widget;
}

void WidgetTest::RunFor(int ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // The limit is a second beyond the deadline, so the condition ends the wait: for 50 ms the limit
  // is 1050.
  RunUntil([deadline] { return std::chrono::steady_clock::now() > deadline; }, ms + 1000);
}

bool WidgetTest::XdoTool(const std::string& args) {
  // Blocks this thread, so GTK handles the resulting events only when the loop next runs.
  return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

int WidgetTest::XdoToolWhileRunning(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  std::vector<gchar*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  // The pointers refer into |args|, which must not change until the spawn; the null ends the list.
  argv.push_back(nullptr);
  GPid pid = 0;
  if (!g_spawn_async(nullptr, argv.data(), nullptr,
                     static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                              G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                     nullptr, nullptr, &pid, nullptr))
    return -1;
  // -1 marks a child still running; the watch overwrites it with the wait status.
  int status = -1;
  g_child_watch_add(
      pid,
      [](GPid child, gint child_status, gpointer out) {
        g_spawn_close_pid(child);
        *static_cast<int*>(out) = child_status;
      },
      &status);
  auto exited = [&] { return status != -1; };
  if (!RunUntil(exited, 20000)) {
    kill(pid, SIGKILL);
    // Turns the loop again so that the watch can reap the killed child.
    RunUntil(exited, 5000);
    return -1;
  }
  // Exit code 1 arrives as wait status 256 and is unpacked to 1; death by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void WidgetTest::SaveScreenshot(void* gtk_window, const std::string& name) {
  const char* dir = std::getenv("ORVELLE_TEST_ARTIFACTS");
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(gtk_window));
  // Does nothing unless the variable is set and the window is realized.
  if (!dir || !window)
    return;
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window),
                                                 gdk_window_get_height(window));
  if (!pixbuf)
    return;
  gdk_pixbuf_save(pixbuf, (std::string(dir) + "/" + name + ".png").c_str(), "png", nullptr,
                  nullptr);
  g_object_unref(pixbuf);
}

int WidgetTest::StackingIndex(Widget* widget) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(widget->GetNativeWindow()));
  if (!gdk)
    return -1;
  Display* display = GDK_WINDOW_XDISPLAY(gdk);
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  // Waits until the server has processed earlier requests, such as a raise, so the tree below
  // reflects them.
  XSync(display, False);
  const ::Window top = RootChildOf(display, GDK_WINDOW_XID(gdk));
  // Children come bottom to top, so a larger index is higher: the last of three has 2.
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  int index = -1;
  for (unsigned i = 0; i < count; ++i)
    if (children[i] == top)
      index = static_cast<int>(i);
  if (children)
    XFree(children);
  return index;
}

bool WidgetTest::OnScreen(void* gtk_window) {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(gtk_window));
  if (!window || (gdk_window_get_state(window) & GDK_WINDOW_STATE_WITHDRAWN))
    return false;
  // GDK counts the window as shown as soon as it asked; under a window
  // manager the server maps it only once the manager has framed it.
  XWindowAttributes attributes = {};
  // IsViewable also requires mapped ancestors, so a window inside an unmapped frame doesn't count.
  return XGetWindowAttributes(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), &attributes) &&
         attributes.map_state == IsViewable;
}

std::string WidgetTest::WindowXid(void* gtk_window) {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(gtk_window));
  return window ? std::to_string(gdk_x11_window_get_xid(window)) : std::string();
}

}  // namespace test
}  // namespace views
