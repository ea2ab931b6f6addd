// Driving the test display from outside with its fixed tools (xdotool,
// ImageMagick, sqlite3, ...), with their output read back.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvelle_test {

// Runs a shell command line of fixed tools (at most 40 s); its status and
// standard output.
int Shell(const std::string& command, std::string* output = nullptr);

// Whether |upper| stands above |lower| on the screen: their top-level
// windows (a window manager's frames, where it puts them in one) in the
// root window's stacking order.
bool StandsAbove(unsigned long upper, unsigned long lower);

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// Where the X window |window| is on the screen.
Geometry GeometryOf(unsigned long window);

// Sends |window| the window manager's close request (WM_DELETE_WINDOW), as
// a title bar's close button does; false without a display.
bool RequestClose(unsigned long window);

// Gives |window| the keyboard focus the way a pager or a user does, on any
// desktop: where a window manager runs it is asked to activate the window
// (a window manager hands the focus back to the window it thinks active
// when another program sets it directly); on a bare display, or for an
// override-redirect window no window manager handles, the focus is set
// directly. Returns once the focus is in |window| or a child of it and has
// stayed there for a moment; false when it never settled there (10 s).
bool GiveKeyboard(unsigned long window);

// The centre of the first icon a tray host shows below its top-level
// window |tray|: the smallest mapped window under it of at least 8 x 8.
std::optional<std::array<int, 2>> TrayIconCentre(unsigned long tray);

// A Wayland session runs the tests' X programs on its Xwayland.
bool InWaylandSession();

// The shell command that writes the whole screen to |target| (an
// ImageMagick output, "<file>" or "<format>:<file>").
std::string ScreenCaptureCommand(const std::string& target);

// Writes the whole screen to |path| (its ending names the format); false
// when the capture failed.
bool SaveScreenshot(const std::filesystem::path& path);

// The text of the QR code in the picture at |path|, read by zbarimg; empty
// when none is readable.
std::string ReadQRCode(const std::filesystem::path& path);

// Makes a stand-in the desktop's default handler of |mime_type| (a type or
// "x-scheme-handler/<scheme>") for a program whose home is |home_root| (its
// "data" and "config" folders): the handler writes what it is given, one
// line, to the file returned. The last one installed is the only one.
std::filesystem::path InstallRecordingHandler(const std::filesystem::path& home_root, const std::string& mime_type);

// An X window and where it is on the screen.
struct ScreenWindow {
  unsigned long id = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

class DesktopTools {
 public:
  // |scratch_dir| keeps the tools' output and the screenshots.
  explicit DesktopTools(std::filesystem::path scratch_dir) : scratch_dir_(std::move(scratch_dir)) {}

  // Runs |argv| for at most 30 seconds; its standard output.
  std::string Run(const std::vector<std::string>& argv) const;
  // The whole screen as "<scratch_dir>/<name>".
  void Screenshot(const std::string& name) const;
  // Moves the pointer to (x, y) and clicks |button| there.
  void Click(int x, int y, const char* button = "1") const;
  // The centre of the pure magenta (#ff00ff) pixels on the screen, when at
  // least 100 show: tests mark the icon they look for with it.
  std::optional<std::pair<int, int>> FindMagenta() const;
  // The visible windows that xdotool's search |criteria| find (for example
  // {"--pid", "123"}), at least |min_width| x |min_height| so that the
  // frames' shadows are left out.
  std::vector<ScreenWindow> VisibleWindows(const std::vector<std::string>& criteria, int min_width,
                                           int min_height) const;
  // The smallest window of |now| that is not in |before| (a shadow may come
  // up with it).
  static std::optional<ScreenWindow> SmallestNewWindow(const std::vector<ScreenWindow>& now,
                                                       const std::vector<ScreenWindow>& before);

 private:
  std::filesystem::path scratch_dir_;
};

}  // namespace orvelle_test
