// The user's eight global hotkeys: stored in the user profile as
// (modifier flags << 16) | virtual-key code, registered with their command
// id as hotkey id while the main window exists. UI thread only.
#pragma once

#include <vector>

class PrefRegistrySimple;
class PrefService;

namespace orvelle {

class GlobalHotkeyRegistrar;

// A hotkey preference and the command id it is registered under.
struct HotkeyPref {
  const char* name;
  int command_id;
};

// The hotkey preferences in their fixed order (microphone, desktop sound,
// scenes 1-3, streaming, recording, speech queue); the speech-queue one
// only while comment speech is enabled.
std::vector<HotkeyPref> GetActiveHotkeyPrefs();

// The main window's registrar; null while there is no main window. Not
// owned: the main window clears it before it goes.
void SetMainWindowHotkeyRegistrar(GlobalHotkeyRegistrar* registrar);

// Registers the hotkey preferences (int, 0); the speech-queue one only
// while comment speech is enabled.
void RegisterHotkeyPrefs(PrefRegistrySimple* registry);

// Registers every hotkey from the user profile. All are attempted; true
// only when each one succeeded.
bool RegisterHotkeysFromPrefs();
// The same from |prefs|.
bool RegisterHotkeysFromPrefs(PrefService* prefs);

// Replaces hotkey |id|. A virtual key of 0 only removes it. True without
// doing anything in the upload mode or while there is no main window.
bool UpdateGlobalHotkey(int id, unsigned modifiers, unsigned virtual_key);
// False when there is no main window or |id| was not registered.
bool UnregisterGlobalHotkey(int id);

}  // namespace orvelle
