// The program windows of the X display as the window managers list them
// (_NET_CLIENT_LIST), and the key our capture sources store for one:
// "title:class:exe", shown as "[exe]: title". A stored key is mapped back
// to the live window by title, class and program, so a capture follows its
// window from one run of the program to the next.
#ifndef OBS_PLUGINS_CLIENT_WINDOWS_H_
#define OBS_PLUGINS_CLIENT_WINDOWS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelle_sources {

struct ClientWindow {
  unsigned long id = 0;
  std::string title;         // _NET_WM_NAME, else WM_NAME
  std::string window_class;  // the class part of WM_CLASS
  std::string exe;           // the basename of the owner's /proc/<pid>/exe; empty when unknown
  // Where it is on the screen.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct ClientWindows {
  int screen_width = 0;
  int screen_height = 0;
  std::vector<ClientWindow> windows;
};

struct WindowKey {
  std::string title;
  std::string window_class;
  std::string exe;
};

// The windows of the default display in the window manager's order; none
// without a display or without a window manager that lists them.
ClientWindows ListClientWindows();

std::string FormatWindowKey(const ClientWindow &window);
// "[exe]: title".
std::string WindowListName(const ClientWindow &window);
// Splits at the last two colons (titles may hold colons); none for a text
// with fewer than two.
std::optional<WindowKey> ParseWindowKey(std::string_view key);

// The window |key| means: the one with the same title, class and program,
// else the first of the same class and program (its title changes as it
// runs); null when none is there.
const ClientWindow *FindClientWindow(const std::vector<ClientWindow> &windows, const WindowKey &key);

// The live window a stored "window" value means: ours by FindClientWindow,
// the older form "id\r\nname\r\nclass" by its id; null for any other
// value or a window that is not there.
const ClientWindow *FindStoredWindow(const ClientWindows &windows, const std::string &stored);

}  // namespace orvelle_sources

#endif  // OBS_PLUGINS_CLIENT_WINDOWS_H_
