// Translation from GDK events; coordinates stay in the GDK window's.
#include "ui/base/events/event_utils_gdk.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <cmath>

#include "ui/base/keycodes/keyboard_code_conversion_gtk.h"

namespace ui {
namespace {

gfx::Point EventPoint(double x, double y) {
  return gfx::Point(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

// Reads an integer from the default screen's GtkSettings. Without a screen, or when the setting is
// zero or negative, the fallback is returned, so the result is positive as long as the fallback
// is.
int GtkIntSetting(const char* name, int fallback) {
  GdkScreen* screen = gdk_screen_get_default();
  GtkSettings* settings = screen ? gtk_settings_get_for_screen(screen) : nullptr;
  // Starts as the fallback so that it holds a usable number even if g_object_get does not fill it
  // in.
  int value = fallback;
  if (settings)
    g_object_get(settings, name, &value, nullptr);
  return value > 0 ? value : fallback;
}

}  // namespace

// Tests each mask on its own, so combinations carry over: shift with button 1 gives 2 | 16 = 18.
// State bits not tested here are dropped.
int EventFlagsFromGdkState(unsigned state) {
  int flags = EF_NONE;
  if (state & GDK_LOCK_MASK)
    flags |= EF_CAPS_LOCK_DOWN;
  if (state & GDK_SHIFT_MASK)
    flags |= EF_SHIFT_DOWN;
  if (state & GDK_CONTROL_MASK)
    flags |= EF_CONTROL_DOWN;
  if (state & GDK_MOD1_MASK)
    flags |= EF_ALT_DOWN;
  if (state & GDK_BUTTON1_MASK)
    flags |= EF_LEFT_MOUSE_BUTTON;
  if (state & GDK_BUTTON2_MASK)
    flags |= EF_MIDDLE_MOUSE_BUTTON;
  if (state & GDK_BUTTON3_MASK)
    flags |= EF_RIGHT_MOUSE_BUTTON;
  if (state & GDK_SUPER_MASK)
    flags |= EF_COMMAND_DOWN;
  return flags;
}

// Buttons above 3, such as the side buttons of a mouse, give 0, so events made from them name no
// button.
int EventFlagFromGdkButton(unsigned button) {
  switch (button) {
    case 1:
      return EF_LEFT_MOUSE_BUTTON;
    case 2:
      return EF_MIDDLE_MOUSE_BUTTON;
    case 3:
      return EF_RIGHT_MOUSE_BUTTON;
    default:
      return 0;
  }
}

MouseEvent MouseEventFromGdkButton(const GdkEventButton* event) {
  // GDK's double and triple press types count as presses too. GDK sends them in addition to the
  // plain presses, so a caller that forwards them all gets extra presses.
  bool press = event->type != GDK_BUTTON_RELEASE;
  int button = EventFlagFromGdkButton(event->button);
  // GDK's state is from before the event.
  int flags = EventFlagsFromGdkState(event->state) & ~button;
  // The kit's releases still name the released button, so that
  // IsLeftMouseButton() holds on the release of a left click.
  MouseEvent mouse(press ? ET_MOUSE_PRESSED : ET_MOUSE_RELEASED,
                   EventPoint(event->x, event->y), EventPoint(event->x, event->y),
                   flags | button);
  // The flags can also name other buttons that are held; this field tells which one changed.
  mouse.set_changed_button_flags(button);
  mouse.set_time_stamp_ms(event->time);
  // Only the pointer is kept, so native_event() must not be used once the caller's GDK struct is
  // gone. The same holds for the other translations below.
  mouse.set_native_event(reinterpret_cast<const GdkEvent*>(event));
  return mouse;
}

MouseEvent MouseEventFromGdkMotion(const GdkEventMotion* event) {
  int flags = EventFlagsFromGdkState(event->state);
  // GDK has one motion type for both cases, so any of the three buttons being held makes it a
  // drag.
  MouseEvent mouse((flags & MouseEvent::kButtonMask) ? ET_MOUSE_DRAGGED : ET_MOUSE_MOVED,
                   EventPoint(event->x, event->y), EventPoint(event->x, event->y), flags);
  mouse.set_time_stamp_ms(event->time);
  mouse.set_native_event(reinterpret_cast<const GdkEvent*>(event));
  return mouse;
}

MouseEvent MouseEventFromGdkCrossing(const GdkEventCrossing* event) {
  // Held buttons show up in the flags only; the type stays entered or exited even in the middle of
  // a drag.
  MouseEvent mouse(event->type == GDK_ENTER_NOTIFY ? ET_MOUSE_ENTERED : ET_MOUSE_EXITED,
                   EventPoint(event->x, event->y), EventPoint(event->x, event->y),
                   EventFlagsFromGdkState(event->state));
  mouse.set_time_stamp_ms(event->time);
  mouse.set_native_event(reinterpret_cast<const GdkEvent*>(event));
  return mouse;
}

// Returns null when the scroll comes to nothing on both axes, so callers must check the result
// before using it.
std::unique_ptr<MouseWheelEvent> MouseWheelEventFromGdkScroll(const GdkEventScroll* event) {
  gfx::Vector2d offset;
  switch (event->direction) {
    case GDK_SCROLL_UP:
      offset = gfx::Vector2d(0, MouseWheelEvent::kWheelDelta);
      break;
    case GDK_SCROLL_DOWN:
      offset = gfx::Vector2d(0, -MouseWheelEvent::kWheelDelta);
      break;
    case GDK_SCROLL_LEFT:
      // Left is positive, in line with the smooth case, where a negative delta_x also gives a
      // positive offset.
      offset = gfx::Vector2d(MouseWheelEvent::kWheelDelta, 0);
      break;
    case GDK_SCROLL_RIGHT:
      offset = gfx::Vector2d(-MouseWheelEvent::kWheelDelta, 0);
      break;
    // Parts of a notch are kept, rounded to the nearest unit: a delta_y of 0.25 gives -30.
    case GDK_SCROLL_SMOOTH:
      // A delta of 1 is one notch; GDK's y grows downwards.
      offset = gfx::Vector2d(
          static_cast<int>(std::lround(-event->delta_x * MouseWheelEvent::kWheelDelta)),
          static_cast<int>(std::lround(-event->delta_y * MouseWheelEvent::kWheelDelta)));
      break;
  }
  // Reached by smooth scrolls whose deltas are zero or below 1/240 of a notch, which round to 0.
  if (offset.IsZero())
    return nullptr;
  auto wheel = std::make_unique<MouseWheelEvent>(offset, EventPoint(event->x, event->y),
                                                 EventPoint(event->x, event->y),
                                                 EventFlagsFromGdkState(event->state));
  wheel->set_time_stamp_ms(event->time);
  wheel->set_native_event(reinterpret_cast<const GdkEvent*>(event));
  return wheel;
}

KeyEvent KeyEventFromGdkKey(const GdkEventKey* event) {
  KeyboardCode code = KeyboardCodeFromGdkKeyval(event->keyval);
  // A keyval without a known code falls back on the physical key, which does not depend on the
  // keyboard layout.
  if (code == VKEY_UNKNOWN)
    code = KeyboardCodeFromGdkHardwareKeycode(event->hardware_keycode);
  // The event stands for the key itself, so is_char is false even though a character may be
  // attached below.
  KeyEvent key(event->type == GDK_KEY_PRESS ? ET_KEY_PRESSED : ET_KEY_RELEASED, code,
               EventFlagsFromGdkState(event->state), false);
  gunichar c = gdk_keyval_to_unicode(event->keyval);
  // A char16_t holds one UTF-16 unit, so characters above 0xFFFF, which need two, are left out.
  // For those, and for keys that type nothing, the character stays 0.
  if (c > 0 && c < 0x10000)
    key.set_character(static_cast<char16_t>(c));
  key.set_hardware_keycode(event->hardware_keycode);
  key.set_time_stamp_ms(event->time);
  key.set_native_event(reinterpret_cast<const GdkEvent*>(event));
  return key;
}

// Read anew on each call, but a ClickCounter keeps the values it was built with, so a later change
// of the setting needs a new counter.
int GetDoubleClickTimeMs() {
  return GtkIntSetting("gtk-double-click-time", 400);
}

// The fallback of 5, like the 400 ms above, equals GTK's own default.
int GetDoubleClickDistance() {
  return GtkIntSetting("gtk-double-click-distance", 5);
}

}  // namespace ui
