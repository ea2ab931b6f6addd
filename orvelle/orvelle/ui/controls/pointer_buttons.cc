// Stands on GDK: the pointer device's state on the root window.
#include "orvelle/orvelle/ui/controls/pointer_buttons.h"

#include <gtk/gtk.h>

#include "ui/base/events/event_constants.h"

namespace {

// Negative means no override; 0 is a real override that reports no button held.
int g_buttons_for_testing = -1;

}  // namespace

int GetPointerButtonsDown() {
  if (g_buttons_for_testing >= 0)
    return g_buttons_for_testing;
  GdkDisplay* display = gdk_display_get_default();
  if (!display)
    return 0;
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  if (!pointer)
    return 0;
  GdkModifierType mask = static_cast<GdkModifierType>(0);
  // Asking relative to the root window gives the state whichever window the pointer is over.
  gdk_device_get_state(pointer, gdk_get_default_root_window(), nullptr, &mask);
  int buttons = 0;
  if (mask & GDK_BUTTON1_MASK)
    buttons |= ui::EF_LEFT_MOUSE_BUTTON;
  // GDK numbers the right button 3; button 2, the middle one, is not reported.
  if (mask & GDK_BUTTON3_MASK)
    buttons |= ui::EF_RIGHT_MOUSE_BUTTON;
  return buttons;
}

void SetPointerButtonsDownForTesting(int buttons) {
  g_buttons_for_testing = buttons;
}
