// The monitors come from GdkDisplay/GdkMonitor; the pointer from the seat.
#include "ui/gfx/screen.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <cmath>
#include <cstdlib>

#include "ui/gfx/x11_resources.h"

namespace gfx {
namespace {

Screen* g_screen_instance = nullptr;
// 0 means no override; only a positive value replaces the detected scale.
float g_forced_scale = 0;

const Rect kHeadlessBounds(0, 0, 1280, 800);

Display FromMonitor(GdkMonitor* monitor, int index) {
  GdkRectangle geometry, workarea;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &workarea);
  Display display(index, Rect(geometry.x, geometry.y, geometry.width, geometry.height));
  display.set_work_area(Rect(workarea.x, workarea.y, workarea.width, workarea.height));
  // Every monitor gets the same process-wide scale, which keeps it in step with the ScreenToDIP
  // and DIPToScreen conversions.
  display.set_device_scale_factor(Display::GetDeviceScaleFactor());
  return display;
}

class ScreenGdk : public Screen {
 public:
  Point GetCursorScreenPoint() override {
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
      return Point();
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    // These stay 0 when the seat has no pointer, so the result is then the origin, as it is
    // without a display.
    int x = 0, y = 0;
    if (pointer)
      gdk_device_get_position(pointer, nullptr, &x, &y);
    return Point(x, y);
  }

  int GetNumDisplays() override {
    GdkDisplay* display = gdk_display_get_default();
    return display ? gdk_display_get_n_monitors(display) : 1;
  }

  // The list holds at least one entry, even if GDK reports no monitors; GetDisplayNearestPoint
  // relies on this when it calls front().
  std::vector<Display> GetAllDisplays() override {
    std::vector<Display> displays;
    GdkDisplay* display = gdk_display_get_default();
    if (!display) {
      displays.push_back(Display(0, kHeadlessBounds));
      return displays;
    }
    int n = gdk_display_get_n_monitors(display);
    for (int i = 0; i < n; ++i)
      displays.push_back(FromMonitor(gdk_display_get_monitor(display, i), i));
    if (displays.empty())
      displays.push_back(Display(0, kHeadlessBounds));
    return displays;
  }

  Display GetPrimaryDisplay() override {
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
      return Display(0, kHeadlessBounds);
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    int n = gdk_display_get_n_monitors(display);
    // Searches for the index that FromMonitor needs. When GDK names no primary monitor, the first
    // pass already matches and monitor 0 is used; an empty list falls through to the headless
    // bounds.
    for (int i = 0; i < n; ++i) {
      if (!primary || gdk_display_get_monitor(display, i) == primary)
        return FromMonitor(gdk_display_get_monitor(display, i), i);
    }
    return Display(0, kHeadlessBounds);
  }

  Display GetDisplayNearestPoint(const Point& point) override {
    std::vector<Display> displays = GetAllDisplays();
    // Points into the local vector, so the display has to be returned by value.
    const Display* best = &displays.front();
    int best_distance = best->bounds().ManhattanDistanceToPoint(point);
    for (const Display& d : displays) {
      int distance = d.bounds().ManhattanDistanceToPoint(point);
      // The strict comparison keeps the earlier display on a tie.
      if (distance < best_distance) {
        best = &d;
        best_distance = distance;
      }
    }
    return *best;
  }

  Display GetDisplayMatching(const Rect& match_rect) override {
    std::vector<Display> displays = GetAllDisplays();
    const Display* best = nullptr;
    // Starting at 0 with a strict comparison leaves best null when nothing overlaps, since
    // IntersectRects then yields 0x0. The nearest display to the centre of match_rect is used
    // instead.
    int best_area = 0;
    for (const Display& d : displays) {
      Rect overlap = IntersectRects(d.bounds(), match_rect);
      int area = overlap.width() * overlap.height();
      if (area > best_area) {
        best = &d;
        best_area = area;
      }
    }
    return best ? *best : GetDisplayNearestPoint(match_rect.CenterPoint());
  }

  Display GetDisplayNearestWindow(NativeView view) override {
    // A widget has no GdkWindow until it is realized, so the primary display stands in for it.
    GdkWindow* window = view ? gtk_widget_get_window(view) : nullptr;
    if (!window)
      return GetPrimaryDisplay();
    int x = 0, y = 0;
    // The origin is in root window coordinates, the space that monitor geometry uses, so the two
    // can be intersected.
    gdk_window_get_origin(window, &x, &y);
    return GetDisplayMatching(Rect(x, y, gdk_window_get_width(window),
                                   gdk_window_get_height(window)));
  }
};

// Tries the environment variable first, then the DPI that GTK or the X resources give. 96 DPI
// counts as scale 1, so 120 DPI gives 1.25.
float ReadDeviceScaleFactor() {
  if (const char* forced = std::getenv("ORVELLE_FORCE_DEVICE_SCALE_FACTOR")) {
    // atof returns 0 for text that is not a number, so such a value falls through to detection.
    float scale = static_cast<float>(std::atof(forced));
    if (scale > 0)
      return scale;
  }
  GdkScreen* screen = gdk_screen_get_default();
  if (!screen) {
    // GTK has not opened the display yet; the value it will read.
    double dpi = ReadXftDpiFromXResources();
    return dpi > 0 ? static_cast<float>(dpi / 96.0) : 1.0f;
  }
  GtkSettings* settings = gtk_settings_get_for_screen(screen);
  int xft_dpi = 0;
  if (settings)
    g_object_get(settings, "gtk-xft-dpi", &xft_dpi, nullptr);
  // gtk-xft-dpi is 1024 * dots per inch; -1 means unset.
  double dpi = xft_dpi > 0 ? xft_dpi / 1024.0 : gdk_screen_get_resolution(screen);
  // A setting of 147456 is 144 DPI and gives 1.5. gdk_screen_get_resolution returns -1 when no
  // resolution is set, which ends up as 1.
  return dpi > 0 ? static_cast<float>(dpi / 96.0) : 1.0f;
}

}  // namespace

float Display::GetDeviceScaleFactor() {
  // Tested before the cached value, so an override works even after the scale has been read, and
  // setting 0 brings the cached one back.
  if (g_forced_scale > 0)
    return g_forced_scale;
  // Read once, on the first call without an override; later changes to the settings or environment
  // have no effect on it.
  static const float scale = ReadDeviceScaleFactor();
  return scale;
}

void Display::SetForcedDeviceScaleFactorForTesting(float scale) {
  g_forced_scale = scale;
}

Screen* Screen::GetNativeScreen() {
  if (g_screen_instance)
    return g_screen_instance;
  // Created on the first call that finds no replacement, then reused for later ones.
  static Screen* screen = new ScreenGdk;
  return screen;
}

void Screen::SetScreenInstance(Screen* screen) {
  g_screen_instance = screen;
}

Point ScreenToDIPPoint(const Point& p) {
  float s = Display::GetDeviceScaleFactor();
  // floor rounds down for negative coordinates too, which occur left of or above the origin: -3 at
  // scale 2 becomes -2, where a plain cast would give -1.
  return Point(static_cast<int>(std::floor(p.x() / s)), static_cast<int>(std::floor(p.y() / s)));
}

Point DIPToScreenPoint(const Point& p) {
  float s = Display::GetDeviceScaleFactor();
  return Point(static_cast<int>(std::floor(p.x() * s)), static_cast<int>(std::floor(p.y() * s)));
}

Rect ScreenToDIPRect(const Rect& r) {
  // Rounds outward, so a round trip can grow: at scale 2, pixels 1,1 2x2 become 0,0 2x2 in DIP and
  // 0,0 4x4 on the way back.
  return ScaleToEnclosingRect(r, 1.0f / Display::GetDeviceScaleFactor());
}

Rect DIPToScreenRect(const Rect& r) {
  return ScaleToEnclosingRect(r, Display::GetDeviceScaleFactor());
}

}  // namespace gfx
