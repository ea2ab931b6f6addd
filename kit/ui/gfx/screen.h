#ifndef UI_GFX_SCREEN_H_
#define UI_GFX_SCREEN_H_

#include <vector>

#include "ui/gfx/display.h"
#include "ui/gfx/native_widget_types.h"
#include "ui/gfx/point.h"
#include "ui/gfx/rect.h"

namespace gfx {

// The monitors and the pointer, from GDK. Use on the UI thread. Without an
// X display it reports one 1280x800 monitor, so layout code runs in tests.
class Screen {
 public:
  virtual ~Screen() = default;

  static Screen* GetNativeScreen();
  // Replaces the screen (tests); null restores the GDK one. Not owned.
  static void SetScreenInstance(Screen* screen);

  virtual Point GetCursorScreenPoint() = 0;
  virtual int GetNumDisplays() = 0;
  virtual std::vector<Display> GetAllDisplays() = 0;
  virtual Display GetPrimaryDisplay() = 0;
  virtual Display GetDisplayNearestPoint(const Point& point) = 0;
  // The display with the largest overlap with |match_rect|.
  virtual Display GetDisplayMatching(const Rect& match_rect) = 0;
  virtual Display GetDisplayNearestWindow(NativeView view) = 0;
};

// Conversions between screen pixels and DIP at the process scale.
Point ScreenToDIPPoint(const Point& pixel_point);
Point DIPToScreenPoint(const Point& dip_point);
Rect ScreenToDIPRect(const Rect& pixel_bounds);
Rect DIPToScreenRect(const Rect& dip_bounds);

}  // namespace gfx

#endif  // UI_GFX_SCREEN_H_
