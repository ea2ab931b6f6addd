// Asks GDK's keymap: the kit's events carry the Caps Lock flag only with a
// key, and the login window also asks when the focus moves.
#include "orvelle/orvelle/ui/login/caps_lock_state.h"

#include <gdk/gdk.h>

bool IsCapsLockOn() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display)
    return false;
  GdkKeymap* keymap = gdk_keymap_get_for_display(display);
  return keymap && gdk_keymap_get_caps_lock_state(keymap);
}
