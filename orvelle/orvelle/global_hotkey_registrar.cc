/*
 * Turns hotkey registrations into X key grabs and routes the resulting key presses back to one
 * callback. Register translates the key, grabs it and records it by id; a filter on the root
 * window then hands each KeyPress to HandleKeyPress, which looks up the id. GDK error traps
 * surround the grab calls because X reports a refused grab as an asynchronous error, not as a
 * return value.
 */
#include "orvelle/orvelle/global_hotkey_registrar.h"

// Needs GDK and Xlib directly: the grab, the error trap and the root
// window's event filter have no kit stand-in.
#include <X11/Xlib.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <utility>

#include "orvelle/orvelle/hotkey_keysyms.h"

namespace orvelle {

namespace {

// NumLock is Mod2 on every common keymap.
constexpr unsigned kLockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
constexpr unsigned kHotkeyStateMask = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

GdkDisplay* X11Display() {
  GdkDisplay* display = gdk_display_get_default();
  return display && GDK_IS_X11_DISPLAY(display) ? display : nullptr;
}

GdkFilterReturn FilterRootEvent(GdkXEvent* xevent, GdkEvent* event, gpointer data) {
  auto* x = static_cast<XEvent*>(xevent);
  if (x->type != KeyPress)
    return GDK_FILTER_CONTINUE;
  auto* registrar = static_cast<GlobalHotkeyRegistrar*>(data);
  return registrar->HandleKeyPress(x->xkey.keycode, x->xkey.state) ? GDK_FILTER_REMOVE
                                                                     : GDK_FILTER_CONTINUE;
}

}  // namespace

GlobalHotkeyRegistrar::GlobalHotkeyRegistrar(std::function<void(int id)> on_pressed)
    : on_pressed_(std::move(on_pressed)) {}

GlobalHotkeyRegistrar::~GlobalHotkeyRegistrar() {
  // Unregister erases the entry, so begin() is read afresh each time.
  while (!hotkeys_.empty())
    Unregister(hotkeys_.begin()->first);
  // The filter holds a raw pointer to this object and must not outlive it.
  if (filter_installed_)
    gdk_window_remove_filter(gdk_get_default_root_window(),
                             &FilterRootEvent, this);
}

bool GlobalHotkeyRegistrar::IsAvailable() const {
  return X11Display() != nullptr;
}

bool GlobalHotkeyRegistrar::Register(int id, unsigned modifiers, unsigned virtual_key) {
  GdkDisplay* display = X11Display();
  if (!display || hotkeys_.count(id))
    return false;
  const KeySym keysym = KeysymForVirtualKey(virtual_key);
  if (keysym == NoSymbol)
    return false;
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  const KeyCode keycode = XKeysymToKeycode(xdisplay, keysym);
  // X gives keycode 0 when no key on the current keymap produces the keysym. In XGrabKey 0 means
  // AnyKey, so going on would grab the whole keyboard for these modifiers.
  if (keycode == 0)
    return false;

  const Grab grab{keycode, XModifiersForHotkey(modifiers)};
  const Window root = DefaultRootWindow(xdisplay);
  gdk_x11_display_error_trap_push(display);
  for (unsigned variant : kLockVariants)
    XGrabKey(xdisplay, keycode, grab.modifiers | variant, root, False, GrabModeAsync, GrabModeAsync);
  // Popping the trap waits for the server's replies, so a refusal of any of the four grabs shows
  // up here.
  if (gdk_x11_display_error_trap_pop(display) != 0) {
    // BadAccess: another client holds the key. Drop the variants we got.
    Ungrab(grab);
    return false;
  }

  // The first successful registration installs the filter; it then stays until destruction, even
  // when no hotkey is left.
  if (!filter_installed_) {
    gdk_window_add_filter(gdk_get_default_root_window(),
                          &FilterRootEvent, this);
    filter_installed_ = true;
  }
  hotkeys_[id] = grab;
  return true;
}

bool GlobalHotkeyRegistrar::Unregister(int id) {
  auto it = hotkeys_.find(id);
  if (it == hotkeys_.end())
    return false;
  Ungrab(it->second);
  hotkeys_.erase(it);
  return true;
}

void GlobalHotkeyRegistrar::Ungrab(const Grab& grab) {
  GdkDisplay* display = X11Display();
  if (!display)
    return;
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  gdk_x11_display_error_trap_push(display);
  // Repeats the same four lock variants as Register; one left out would keep the key taken in that
  // lock state. Variants this client never got are harmless to release.
  for (unsigned variant : kLockVariants)
    XUngrabKey(xdisplay, grab.keycode, grab.modifiers | variant, DefaultRootWindow(xdisplay));
  // Synchronous, so the key is free for others once this returns.
  XSync(xdisplay, False);
  gdk_x11_display_error_trap_pop_ignored(display);
}

bool GlobalHotkeyRegistrar::HandleKeyPress(unsigned keycode, unsigned state) {
  // Drops the lock and mouse button bits, since grabs are stored without them. Ctrl with NumLock
  // on arrives as 0x14 (ControlMask 0x4, Mod2Mask 0x10) and becomes 0x4.
  const unsigned modifiers = state & kHotkeyStateMask;
  for (const auto& [id, grab] : hotkeys_) {
    if (grab.keycode == keycode && grab.modifiers == modifiers) {
      // The loop ends right after this call, so a callback that adds or removes hotkeys does not
      // upset the iteration.
      if (on_pressed_)
        on_pressed_(id);
      return true;
    }
  }
  return false;
}

}  // namespace orvelle
