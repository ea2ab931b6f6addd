/*
 * Takes a snapshot of the windows an X11 window manager lists, and finds the one a stored text
 * stands for. ListClientWindows opens its own connection, fills each entry through the helpers
 * below and closes the connection again, so callers hold plain values. The key functions touch no
 * display: they convert between a window and its text, or search a snapshot taken earlier. A
 * window may vanish during the snapshot, so a failed read leaves fields empty or zero instead of
 * ending the listing.
 */
#include "obs/plugins/client_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace orvelle_sources {
namespace {

struct DisplayCloser {
  void operator()(Display *display) const { XCloseDisplay(display); }
};
struct XFreer {
  void operator()(unsigned char *data) const { XFree(data); }
};
using XData = std::unique_ptr<unsigned char, XFreer>;

// The whole property |name| of |window| in |type|; null when absent.
XData ReadProperty(Display *display, Window window, const char *name, Atom type, unsigned long *count) {
  Atom actual_type = None;
  int format = 0;
  unsigned long after = 0;
  unsigned char *data = nullptr;
  *count = 0;
  // The length counts 32-bit units, so 1 << 20 asks for up to 4 MiB at once. A property stored
  // with another type still returns Success, but with a count of 0, which is why callers test the
  // count as well as the pointer.
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 20, False, type, &actual_type,
                         &format, count, &after, &data) != Success ||
      actual_type == None) {
    if (data)
      XFree(data);
    return nullptr;
  }
  return XData(data);
}

std::string Title(Display *display, Window window) {
  unsigned long count = 0;
  XData name = ReadProperty(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), &count);
  if (name && count)
    return std::string(reinterpret_cast<char *>(name.get()), count);
  name = ReadProperty(display, window, "WM_NAME", XA_STRING, &count);
  return name && count ? std::string(reinterpret_cast<char *>(name.get()), count) : std::string();
}

std::string Class(Display *display, Window window) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint))
    return std::string();
  // Copied before the frees below, because Xlib allocated both strings and the caller has to
  // release them.
  std::string result = hint.res_class ? hint.res_class : "";
  XFree(hint.res_name);
  XFree(hint.res_class);
  return result;
}

std::string Exe(Display *display, Window window) {
  unsigned long count = 0;
  XData pid = ReadProperty(display, window, "_NET_WM_PID", XA_CARDINAL, &count);
  if (!pid || !count)
    return std::string();
  // Xlib returns format-32 properties as an array of long, even where long has 64 bits.
  const long value = *reinterpret_cast<long *>(pid.get());
  // With an error_code, a process that has ended or a link that may not be read gives an empty
  // name instead of an exception.
  std::error_code error;
  const std::filesystem::path exe =
      std::filesystem::read_symlink("/proc/" + std::to_string(value) + "/exe", error);
  return error ? std::string() : exe.filename().string();
}

}  // namespace

ClientWindows ListClientWindows() {
  ClientWindows result;
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display)
    return result;
  const Window root = DefaultRootWindow(display.get());
  result.screen_width = DisplayWidth(display.get(), DefaultScreen(display.get()));
  result.screen_height = DisplayHeight(display.get(), DefaultScreen(display.get()));
  unsigned long count = 0;
  XData list = ReadProperty(display.get(), root, "_NET_CLIENT_LIST", XA_WINDOW, &count);
  if (!list)
    return result;
  // Windows can go while they are read; their errors are no concern here.
  XErrorHandler previous = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
  const auto *ids = reinterpret_cast<const Window *>(list.get());
  for (unsigned long i = 0; i < count; ++i) {
    ClientWindow window{ids[i], Title(display.get(), ids[i]), Class(display.get(), ids[i]), Exe(display.get(), ids[i])};
    XWindowAttributes attributes{};
    Window child = None;
    // The attributes hold a position relative to the parent, often a frame added by the window
    // manager, so the window's own (0, 0) is translated to root coordinates.
    if (XGetWindowAttributes(display.get(), ids[i], &attributes) &&
        XTranslateCoordinates(display.get(), ids[i], root, 0, 0, &window.x, &window.y, &child)) {
      window.width = attributes.width;
      window.height = attributes.height;
    }
    result.windows.push_back(window);
  }
  // Waits for the server to handle all requests, so late errors still reach the silent handler.
  // Xlib keeps one handler per process, so no early return may come between installing it and
  // restoring the previous one.
  XSync(display.get(), False);
  XSetErrorHandler(previous);
  return result;
}

std::string FormatWindowKey(const ClientWindow &window) {
  return window.title + ":" + window.window_class + ":" + window.exe;
}

std::string WindowListName(const ClientWindow &window) {
  return "[" + window.exe + "]: " + window.title;
}

std::optional<WindowKey> ParseWindowKey(std::string_view key) {
  const size_t exe_colon = key.rfind(':');
  if (exe_colon == std::string_view::npos || exe_colon == 0)
    return std::nullopt;
  // In "Stage: two:Game:game.bin" the last colon is at 15 and this search finds the one at 10,
  // leaving the title its own colon. An exe_colon of 0 has already been refused, as 0 - 1 would
  // wrap and search the whole text.
  const size_t class_colon = key.rfind(':', exe_colon - 1);
  if (class_colon == std::string_view::npos)
    return std::nullopt;
  return WindowKey{std::string(key.substr(0, class_colon)),
                    std::string(key.substr(class_colon + 1, exe_colon - class_colon - 1)),
                    std::string(key.substr(exe_colon + 1))};
}

// The result points into |windows|, so it is valid only while that vector lives unchanged.
const ClientWindow *FindClientWindow(const std::vector<ClientWindow> &windows, const WindowKey &key) {
  const ClientWindow *same_program = nullptr;
  for (const ClientWindow &window : windows) {
    if (window.window_class != key.window_class || window.exe != key.exe)
      continue;
    if (window.title == key.title)
      return &window;
    if (!same_program)
      same_program = &window;
  }
  return same_program;
}

const ClientWindow *FindStoredWindow(const ClientWindows &windows, const std::string &stored) {
  // FormatWindowKey adds no line break of its own, so a CR LF pair is taken as the mark of the
  // older form.
  const size_t id_end = stored.find("\r\n");
  if (id_end == std::string::npos) {
    const std::optional<WindowKey> key = ParseWindowKey(stored);
    return key ? FindClientWindow(windows.windows, *key) : nullptr;
  }
  const unsigned long id = std::strtoul(stored.substr(0, id_end).c_str(), nullptr, 10);
  for (const ClientWindow &window : windows.windows) {
    if (window.id == id)
      return &window;
  }
  return nullptr;
}

}  // namespace orvelle_sources
