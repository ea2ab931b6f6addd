// The user's eight global hotkeys: stored in the user profile as
// (modifier flags << 16) | virtual-key code, registered with their command
// id as hotkey id while the main window exists. UI thread only.
#pragma once

class PrefRegistrySimple;

namespace orvelle {

class GlobalHotkeyRegistrar;

// The main window's registrar; null while there is no main window. Not
// owned: the main window clears it before it goes.
void SetMainWindowHotkeyRegistrar(GlobalHotkeyRegistrar* registrar);

// Registers the hotkey preferences (int, 0); the speech-queue one only
// while comment speech is enabled.
void RegisterHotkeyPrefs(PrefRegistrySimple* registry);

// Registers every hotkey from the user profile. All are attempted; true
// only when each one succeeded.
bool RegisterHotkeysFromPrefs();

// Replaces hotkey |id|. A virtual key of 0 only removes it. True without
// doing anything in the upload mode or while there is no main window.
bool UpdateGlobalHotkey(int id, unsigned modifiers, unsigned virtual_key);
// False when there is no main window or |id| was not registered.
bool UnregisterGlobalHotkey(int id);

}  // namespace orvelle
