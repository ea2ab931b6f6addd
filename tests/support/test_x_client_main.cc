// A plain program window for capture tests: one colour, the given title and
// class, its pid on the window; a left click swaps the colour for the second
// one. On a display without a window manager the client enters itself in
// the root window's client list (and names a check window there, as a
// window manager would) while it runs; under a real one it leaves both to
// the window manager, which lists it. A place given is asked for as the
// user's, so a window manager keeps it.
//
//   orvelle_test_x_client TITLE CLASS RRGGBB [RRGGBB-after-click] [WIDTHxHEIGHT[+X+Y]]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t g_stop = 0;

Atom A(Display* display, const char* name) {
  return XInternAtom(display, name, False);
}

std::vector<Window> ClientList(Display* display) {
  std::vector<Window> list;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), A(display, "_NET_CLIENT_LIST"), 0, 4096, False,
                         XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data) {
    list.assign(reinterpret_cast<Window*>(data), reinterpret_cast<Window*>(data) + count);
    XFree(data);
  }
  return list;
}

bool Listed(Display* display, Window window) {
  const std::vector<Window> list = ClientList(display);
  return std::find(list.begin(), list.end(), window) != list.end();
}

void SetClientList(Display* display, const std::vector<Window>& list) {
  XChangeProperty(display, DefaultRootWindow(display), A(display, "_NET_CLIENT_LIST"), XA_WINDOW, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
}

// Changes of the shared list are made under a server grab, so two clients
// starting together do not drop each other.
void EditClientList(Display* display, Window window, bool add) {
  XGrabServer(display);
  std::vector<Window> list = ClientList(display);
  std::vector<Window> edited;
  for (Window entry : list) {
    if (entry != window)
      edited.push_back(entry);
  }
  if (add)
    edited.push_back(window);
  SetClientList(display, edited);
  XUngrabServer(display);
  XSync(display, False);
}

constexpr char kStandInName[] = "orvelle_test_x_client";

std::string WindowName(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(display, window, A(display, "_NET_WM_NAME"), 0, 256, False, A(display, "UTF8_STRING"), &type,
                         &format, &count, &after, &data) == Success &&
      data)
    name.assign(reinterpret_cast<char*>(data), count);
  if (data)
    XFree(data);
  return name;
}

// A window manager announces itself by a check window named for it; the
// check window of a test client that stands in for one has our name.
// Window managers name theirs, as EWMH asks.
bool RealWindowManagerRuns(Display* display) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window check = None;
  if (XGetWindowProperty(display, DefaultRootWindow(display), A(display, "_NET_SUPPORTING_WM_CHECK"), 0, 1, False,
                         XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data && count == 1)
    check = *reinterpret_cast<Window*>(data);
  if (data)
    XFree(data);
  if (check == None)
    return false;
  // The check window of a stand-in that has ended is gone: no window manager.
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const std::string name = WindowName(display, check);
  XSync(display, False);
  XSetErrorHandler(previous);
  return !name.empty() && name != kStandInName;
}

void AnnounceWindowManager(Display* display, Window check) {
  XChangeProperty(display, check, A(display, "_NET_WM_NAME"), A(display, "UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(kStandInName), sizeof(kStandInName) - 1);
  const Atom name = A(display, "_NET_SUPPORTING_WM_CHECK");
  XChangeProperty(display, check, name, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
  XChangeProperty(display, DefaultRootWindow(display), name, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&check), 1);
}

unsigned long Colour(const char* hex) {
  return std::strtoul(hex, nullptr, 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s TITLE CLASS RRGGBB [RRGGBB] [WxH[+X+Y]]\n", argv[0]);
    return 2;
  }
  const std::string title = argv[1];
  std::string wm_class = argv[2];
  unsigned long colours[2] = {Colour(argv[3]), Colour(argc > 4 ? argv[4] : argv[3])};
  unsigned width = 320, height = 240;
  int x = 0, y = 0;
  const bool placed = argc > 5 && std::sscanf(argv[5], "%ux%u+%d+%d", &width, &height, &x, &y) == 4;

  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return 1;
  signal(SIGTERM, [](int) { g_stop = 1; });
  signal(SIGINT, [](int) { g_stop = 1; });

  const Window root = DefaultRootWindow(display);
  Window window = XCreateSimpleWindow(display, root, x, y, width, height, 0, 0, colours[0]);
  XStoreName(display, window, title.c_str());
  XChangeProperty(display, window, A(display, "_NET_WM_NAME"), A(display, "UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  XClassHint hint{const_cast<char*>("orvelle_test_x_client"), wm_class.data()};
  XSetClassHint(display, window, &hint);
  long pid = getpid();
  XChangeProperty(display, window, A(display, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  XSizeHints* hints = XAllocSizeHints();
  hints->flags = USSize | (placed ? USPosition : 0);
  hints->x = x;
  hints->y = y;
  hints->width = static_cast<int>(width);
  hints->height = static_cast<int>(height);
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
  XSelectInput(display, window, ExposureMask | ButtonPressMask);
  const bool stand_in = !RealWindowManagerRuns(display);
  XMapRaised(display, window);
  if (stand_in) {
    Window check = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    AnnounceWindowManager(display, check);
    EditClientList(display, window, true);
  }
  // Told once it is listed, so the tests find it at once.
  for (int i = 0; i < 250 && !Listed(display, window); ++i)
    usleep(20000);
  std::printf("window %lu\n", window);
  std::fflush(stdout);

  int shown = 0;
  while (!g_stop) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == ButtonPress && event.xbutton.button == Button1) {
        shown = 1 - shown;
        XSetWindowBackground(display, window, colours[shown]);
        XClearWindow(display, window);
      }
    }
    usleep(20000);
  }
  if (stand_in)
    EditClientList(display, window, false);
  XCloseDisplay(display);
  return 0;
}
