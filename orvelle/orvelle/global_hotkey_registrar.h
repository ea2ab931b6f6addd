// System-wide hotkeys. Stands on X11: each hotkey is a passive key grab on
// the root window of GDK's display, taken for every combination of the
// NumLock and CapsLock states so that those locks do not disable it. A key
// another client already grabbed makes the registration fail. Used on the
// UI thread only.
#pragma once

#include <functional>
#include <map>

namespace orvelle {

class GlobalHotkeyRegistrar {
 public:
  // |on_pressed| runs on the UI thread with the id of a pressed hotkey.
  explicit GlobalHotkeyRegistrar(std::function<void(int id)> on_pressed);
  GlobalHotkeyRegistrar(const GlobalHotkeyRegistrar&) = delete;
  GlobalHotkeyRegistrar& operator=(const GlobalHotkeyRegistrar&) = delete;
  ~GlobalHotkeyRegistrar();

  // Whether an X display is there to grab keys on.
  bool IsAvailable() const;

  // Grabs (modifiers, virtual key) under |id|; hotkey modifier flags and
  // Windows virtual-key codes. False, with nothing grabbed, when the key is
  // unknown, |id| is in use or another client holds the key.
  bool Register(int id, unsigned modifiers, unsigned virtual_key);
  // Releases |id|; false when it was not registered.
  bool Unregister(int id);

  bool IsRegistered(int id) const { return hotkeys_.count(id) != 0; }

  // A key press on the root window (X keycode and state); runs the
  // callback and returns true when it was one of ours.
  bool HandleKeyPress(unsigned keycode, unsigned state);

 private:
  struct Grab {
    unsigned keycode;
    unsigned modifiers;  // X modifier mask, without the lock variants.
  };

  void Ungrab(const Grab& grab);

  std::function<void(int id)> on_pressed_;
  std::map<int, Grab> hotkeys_;
  bool filter_installed_ = false;
};

}  // namespace orvelle
