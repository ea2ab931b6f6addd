// Maps the stored hotkey values (Windows virtual-key codes and the
// MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8 flags) to X keysyms and
// modifier masks.
#pragma once

namespace orvelle {

inline constexpr unsigned kHotkeyModAlt = 0x1;
inline constexpr unsigned kHotkeyModControl = 0x2;
inline constexpr unsigned kHotkeyModShift = 0x4;
inline constexpr unsigned kHotkeyModWin = 0x8;

// The keysym of a virtual key, or 0 (NoSymbol) for a key we cannot grab.
unsigned long KeysymForVirtualKey(unsigned virtual_key);

// The X modifier mask (ShiftMask, ControlMask, Mod1Mask, Mod4Mask) for the
// hotkey modifier flags; unknown flags are ignored.
unsigned XModifiersForHotkey(unsigned modifiers);

}  // namespace orvelle
