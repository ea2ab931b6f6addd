/*
 * Controls and inspects the screen in two ways: command-line tools whose output is parsed, and
 * Xlib calls on a connection that each function opens and closes for itself. The free functions
 * start their tools through Shell, while DesktopTools goes through Run, which passes an argument
 * vector without a shell and collects output in the scratch folder. Window ids are plain X ids, so
 * an id found by one route can be given to the other. Failures come back as false, empty or zero
 * values.
 */
#include "tests/support/desktop_tools.h"

#include <array>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/screen_image.h"

// Last: X11's macros (None, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace orvelle_test {

namespace fs = std::filesystem;

int Shell(const std::string& command, std::string* output) {
  FILE* pipe = popen(("timeout 40 " + command + " 2>/dev/null").c_str(), "r");
  if (!pipe)
    return -1;
  std::string text;
  std::array<char, 4096> buffer;
  // Reads to the end of the output before pclose, so that a command with much to say does not
  // block on a full pipe.
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    text.append(buffer.data(), n);
  const int status = pclose(pipe);
  if (output)
    *output = text;
  // This is the raw wait status, not the exit code: exit code 1 arrives here as 256. Callers
  // compare it with 0 only.
  return status;
}

Geometry GeometryOf(unsigned long window) {
  std::string out;
  Shell("xdotool getwindowgeometry --shell " + std::to_string(window), &out);
  Geometry g;
  // A space in the format matches the line break between two values, and %*d skips the window id.
  // When the tool printed nothing, the geometry keeps its zeros.
  std::sscanf(out.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &g.x, &g.y, &g.width, &g.height);
  return g;
}

bool RequestClose(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  // Format 32 makes Xlib take the data as longs, the member filled in below.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  // True therefore means that the request went out, not that the window closed.
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
  return true;
}

namespace {

// Xlib's default handler ends the process on an error. With this one installed, a request on a
// vanished window merely fails, and the callers see a zero result.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

// A property of |window| that names one window; 0 when it has none.
Window WindowProperty(Display* display, Window window, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  Window value = 0;
  // Asks for one 32-bit unit of type WINDOW. A missing property or one of another type also
  // returns Success, hence the checks on type, format and count before the value is read.
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) ==
          Success &&
      data) {
    if (type == XA_WINDOW && format == 32 && count == 1)
      value = *reinterpret_cast<Window*>(data);
    XFree(data);
  }
  return value;
}

// A window manager names its check window on the root, and the check window
// names itself: the root's property alone may outlive a window manager that
// left.
bool WindowManagerRuns(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Window named = WindowProperty(display, DefaultRootWindow(display), check);
  // A stale root property can name a destroyed window. The second lookup then raises an X error
  // and gives 0, so IgnoreXError must be installed before this is called.
  return named != 0 && WindowProperty(display, named, check) == named;
}

// Whether the keyboard focus is in |window| or one of its children.
bool FocusInside(Display* display, Window window) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  // None and PointerRoot are special focus values, not windows, so there is no tree to climb from
  // them.
  while (focus != None && focus != PointerRoot) {
    if (focus == window)
      return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, focus, &root, &parent, &children, &count))
      return false;
    if (children)
      XFree(children);
    // A top-level window was reached without a match, so the focus lies in another window's tree.
    if (parent == root)
      return false;
    focus = parent;
  }
  return false;
}

// The request a pager sends (source 2): window managers grant it whatever
// window has the focus now.
void AskToActivate(Display* display, Window window) {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;
  event.xclient.data.l[1] = CurrentTime;
  // Goes to the root window with the substructure masks, because that is where a window manager
  // listens for such requests.
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace

bool GiveKeyboard(unsigned long window) {
  using std::chrono::milliseconds;
  using Clock = std::chrono::steady_clock;
  // Long enough to see a window manager hand the focus back to the window
  // it thinks active, which it does a few milliseconds after a direct set.
  constexpr milliseconds kHeld(250);
  constexpr milliseconds kAskAgain(500);
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  // The window may be gone or not mapped yet; its errors are not fatal here.
  XErrorHandler previous = XSetErrorHandler(IgnoreXError);
  XWindowAttributes attributes = {};
  // The attributes are fetched only when a window manager runs. If they cannot be read, the window
  // manager is asked.
  const bool set_directly = !WindowManagerRuns(display) ||
                            (XGetWindowAttributes(display, window, &attributes) && attributes.override_redirect);
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  std::optional<Clock::time_point> held_since;
  std::optional<Clock::time_point> asked;
  bool settled = false;
  while (!settled && Clock::now() < deadline) {
    const Clock::time_point now = Clock::now();
    if (FocusInside(display, window)) {
      // Keeps the time of the first sighting in an unbroken run. Focus seen at 0 ms and still
      // there at 250 ms settles; if it is lost at 200 ms, the reset below makes the 250 ms start
      // again.
      held_since = held_since.value_or(now);
      settled = now - *held_since >= kHeld;
    } else {
      held_since.reset();
      // The first pass asks at once, later ones at most every 500 ms, so that a slow window
      // manager is not flooded by the 10 ms polling.
      if (!asked || now - *asked >= kAskAgain) {
        if (set_directly)
          XSetInputFocus(display, window, RevertToParent, CurrentTime);
        else
          AskToActivate(display, window);
        asked = now;
      }
    }
    // The round trip makes the server handle the request now, so that the next pass sees its
    // effect.
    XSync(display, False);
    std::this_thread::sleep_for(milliseconds(10));
  }
  // Errors still on their way must arrive while IgnoreXError is installed; the handler is shared
  // by the whole process.
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return settled;
}

bool StandsAbove(unsigned long upper, unsigned long lower) {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  // The root's child holding |window|.
  auto top_level = [display](Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    while (XQueryTree(display, window, &root, &parent, &children, &count)) {
      if (children)
        XFree(children);
      // The parent is 0 when the window is the root itself, which then counts as its own top
      // level.
      if (parent == root || parent == 0)
        return window;
      window = parent;
    }
    return Window(0);
  };
  const Window up = top_level(upper), low = top_level(lower);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  int up_index = -1, low_index = -1;
  if (up && low && XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    // Bottom first.
    for (unsigned int i = 0; i < count; ++i) {
      if (children[i] == up)
        up_index = static_cast<int>(i);
      if (children[i] == low)
        low_index = static_cast<int>(i);
    }
    XFree(children);
  }
  XCloseDisplay(display);
  // With root children A, B, C from the bottom, C (2) stands above A (0). Two windows inside the
  // same top-level window share an index and give false, as does a window that was not found (-1).
  return up_index >= 0 && low_index >= 0 && up_index > low_index;
}

std::optional<std::array<int, 2>> TrayIconCentre(unsigned long tray) {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return std::nullopt;
  std::optional<std::array<int, 2>> centre;
  int smallest = 0;
  // A stack of windows still to look at; children are pushed before their parent is judged, so
  // icons nested at any depth are reached.
  std::vector<Window> pending = {tray};
  while (!pending.empty()) {
    const Window window = pending.back();
    pending.pop_back();
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
      pending.insert(pending.end(), children, children + count);
      XFree(children);
    }
    XWindowAttributes attributes;
    // The tray itself is searched but cannot be the icon. IsViewable also requires the ancestors
    // to be mapped.
    if (window == tray || !XGetWindowAttributes(display, window, &attributes) ||
        attributes.map_state != IsViewable || attributes.width < 8 || attributes.height < 8)
      continue;
    // An icon of 24 x 24 (576) replaces one of 48 x 48 (2304); on a tie the one found first stays.
    if (centre && attributes.width * attributes.height >= smallest)
      continue;
    int x = 0, y = 0;
    Window child;
    // Turns the window's own middle, (12, 12) for 24 x 24, into root coordinates.
    XTranslateCoordinates(display, window, root, attributes.width / 2, attributes.height / 2, &x, &y, &child);
    centre = {x, y};
    smallest = attributes.width * attributes.height;
  }
  XCloseDisplay(display);
  return centre;
}

bool InWaylandSession() {
  const char* wayland = getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no Wayland session.
  return wayland && *wayland;
}

std::string ScreenCaptureCommand(const std::string& target) {
  // Xwayland's root window holds no picture: the compositor's screencopy
  // gives the screen as the session shows it.
  if (InWaylandSession())
    return "grim -t ppm - | convert ppm:- " + target;
  // The target goes into the command as it stands, so quoting is up to the caller.
  return "import -window root " + target;
}

bool SaveScreenshot(const fs::path& path) {
  // In the Wayland pipeline the status is that of convert, its last command.
  return Shell(ScreenCaptureCommand("'" + path.string() + "'")) == 0;
}

fs::path InstallRecordingHandler(const fs::path& home_root, const std::string& mime_type) {
  std::string name = mime_type;
  // "x-scheme-handler/foo" becomes "x-scheme-handler-foo", which can serve as a file name. The
  // cast matters because isalnum is undefined for negative values.
  for (char& c : name)
    c = isalnum(static_cast<unsigned char>(c)) ? c : '-';
  const fs::path opened = home_root / (name + ".opened");
  const fs::path handler = home_root / (name + ".sh");
  // The temporary stream closes at the end of the statement, so the script is complete before it
  // is made executable. The opened file appears only once the handler has run, and each run
  // replaces its content.
  std::ofstream(handler) << "#!/bin/sh\necho \"$1\" > " << opened.string() << "\n";
  fs::permissions(handler, fs::perms::owner_all);
  fs::create_directories(home_root / "data" / "applications");
  std::ofstream(home_root / "data" / "applications" / (name + ".desktop"))
      << "[Desktop Entry]\nType=Application\nName=" << name << "\nMimeType=" << mime_type
      << ";\nExec=" << handler.string() << " %u\n";
  fs::create_directories(home_root / "config");
  std::ofstream(home_root / "config" / "mimeapps.list")
      << "[Default Applications]\n" << mime_type << "=" << name << ".desktop\n";
  return opened;
}

std::string ReadQRCode(const fs::path& path) {
  std::string text;
  if (Shell("zbarimg -q --raw '" + path.string() + "'", &text) != 0)
    return std::string();
  // zbarimg ends its output with a line break; line breaks at the end of the code's own text are
  // removed with it.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}

std::string DesktopTools::Run(const std::vector<std::string>& argv) const {
  const std::string out = (scratch_dir_ / "desktop_tool.out").string();
  std::error_code ignored;
  // Without this, a tool that fails to start could leave the previous run's output to be taken for
  // its own. Runs in one scratch folder share this file and must not overlap.
  fs::remove(out, ignored);
  ChildProcess process;
  if (!process.Start(argv, {}, out, (scratch_dir_ / "desktop_tool.err").string()))
    return "";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (process.IsRunning() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // A tool still running at the deadline is stopped, and what it wrote by then is returned. The
  // exit status is not reported.
  process.Stop();
  return ReadFile(out);
}

void DesktopTools::Screenshot(const std::string& name) const {
  SaveScreenshot(scratch_dir_ / name);
}

void DesktopTools::Click(int x, int y, const char* button) const {
  Run({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", button});
}

std::optional<std::pair<int, int>> DesktopTools::FindMagenta() const {
  ScreenImage screen;
  if (!screen.Capture())
    return std::nullopt;
  long sum_x = 0, sum_y = 0, count = 0;
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) {
      const uint32_t pixel = screen.At(x, y);
      // Red is read from bit 16 up, green from bits 8 to 15, blue from the low byte. 0xFF00FF
      // gives 255, 0, 255 and matches; 0xF50AF5 gives 245, 10, 245 and still does, which leaves
      // room for slight colour changes.
      if ((pixel >> 16) > 240 && (pixel >> 8 & 0xFF) < 20 && (pixel & 0xFF) > 240) {
        sum_x += x;
        sum_y += y;
        ++count;
      }
    }
  }
  // Ignores stray pixels and also keeps the division below from meeting a zero count.
  if (count < 100)
    return std::nullopt;
  // This is the mean of all matches, so two separate marks would give a point between them.
  return std::make_pair(static_cast<int>(sum_x / count), static_cast<int>(sum_y / count));
}

std::vector<ScreenWindow> DesktopTools::VisibleWindows(const std::vector<std::string>& criteria, int min_width,
                                                       int min_height) const {
  std::vector<std::string> argv = {"/usr/bin/xdotool", "search", "--onlyvisible"};
  argv.insert(argv.end(), criteria.begin(), criteria.end());
  std::vector<ScreenWindow> found;
  // The ids are copied out first, because each geometry query below overwrites the same output
  // file.
  std::istringstream ids(Run(argv));
  for (unsigned long id; ids >> id;) {
    ScreenWindow w;
    w.id = id;
    const std::string g = Run({"/usr/bin/xdotool", "getwindowgeometry", "--shell", std::to_string(id)});
    // A window that vanished since the search keeps width and height 0, and any positive minimum
    // leaves it out.
    std::sscanf(g.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &w.x, &w.y, &w.width, &w.height);
    if (w.width >= min_width && w.height >= min_height)
      found.push_back(w);
  }
  return found;
}

std::optional<ScreenWindow> DesktopTools::SmallestNewWindow(const std::vector<ScreenWindow>& now,
                                                            const std::vector<ScreenWindow>& before) {
  std::optional<ScreenWindow> found;
  for (const ScreenWindow& w : now) {
    bool old = false;
    for (const ScreenWindow& b : before)
      old = old || b.id == w.id;
    // Compares areas: a new window of 300 x 200 (60000) wins over its 320 x 220 shadow (70400).
    if (!old && (!found || w.width * w.height < found->width * found->height))
      found = w;
  }
  return found;
}

}  // namespace orvelle_test
