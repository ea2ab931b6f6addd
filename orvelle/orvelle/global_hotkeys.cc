/*
 * Connects the stored hotkey preferences to the main window's registrar. One table pairs each
 * preference with its command id, and every walk over it applies the same activity test, so
 * listing, preference registration and key grabbing agree on which hotkeys exist. The preferences
 * must be registered before they are read, and the registrar set before any key can be grabbed.
 */
#include "orvelle/orvelle/global_hotkeys.h"

#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "orvelle/common/orvelle_context.h"
#include "orvelle/common/orvelle_features.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/global_hotkey_registrar.h"
#include "orvelle/orvelle/orvelle_pref_names.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/profile.h"

namespace orvelle {

namespace {

GlobalHotkeyRegistrar* g_registrar = nullptr;

constexpr HotkeyPref kHotkeyPrefs[] = {
    {prefs::kHotkeyMicSwitch, IDC_TOGGLE_MIC_MUTE},
    {prefs::kHotkeySysVolSwitch, IDC_TOGGLE_SYSVOL_MUTE},
    {prefs::kHotkeyScene1, IDC_SWITCH_SCENE_1},
    {prefs::kHotkeyScene2, IDC_SWITCH_SCENE_2},
    {prefs::kHotkeyScene3, IDC_SWITCH_SCENE_3},
    {prefs::kHotkeyLiveSwitch, IDC_TOGGLE_STREAMING},
    {prefs::kHotkeyRecordSwitch, IDC_TOGGLE_RECORDING},
    {prefs::kHotkeyClearDanmakuTTSQueue, IDC_CLEAR_DANMAKU_TTS_QUEUE},
};

// The speech-queue hotkey exists only while comment speech is enabled.
bool IsPrefActive(const HotkeyPref& pref) {
  return pref.command_id != IDC_CLEAR_DANMAKU_TTS_QUEUE || GetFeatures()->Enabled(FEATURE_TTS_DANMAKU);
}

bool InUploadMode() {
  return OrvelleContext::Current()->InApplicationMode(ApplicationMode::OrvelleUGC);
}

}  // namespace

std::vector<HotkeyPref> GetActiveHotkeyPrefs() {
  std::vector<HotkeyPref> active;
  for (const HotkeyPref& pref : kHotkeyPrefs) {
    if (IsPrefActive(pref))
      active.push_back(pref);
  }
  return active;
}

void SetMainWindowHotkeyRegistrar(GlobalHotkeyRegistrar* registrar) {
  g_registrar = registrar;
}

void RegisterHotkeyPrefs(PrefRegistrySimple* registry) {
  for (const HotkeyPref& pref : kHotkeyPrefs) {
    if (IsPrefActive(pref))
      registry->RegisterIntegerPref(pref.name, 0);
  }
}

bool RegisterHotkeysFromPrefs() {
  return RegisterHotkeysFromPrefs(GetOrvelleProcess()->profile()->GetPrefs());
}

bool RegisterHotkeysFromPrefs(PrefService* prefs) {
  bool all_registered = true;
  for (const HotkeyPref& pref : kHotkeyPrefs) {
    // An inactive hotkey's preference was not registered either, so it must not be read.
    if (!IsPrefActive(pref))
      continue;
    // The upper 16 bits are the modifier flags, the lower 16 the key: 0x20076 splits into 2 (Ctrl)
    // and 0x76 (F7). The default 0 has no key and leaves the hotkey unset.
    const unsigned value = static_cast<unsigned>(prefs->GetInteger(pref.name));
    if (!UpdateGlobalHotkey(pref.command_id, value >> 16, value & 0xFFFF))
      all_registered = false;
  }
  return all_registered;
}

bool UpdateGlobalHotkey(int id, unsigned modifiers, unsigned virtual_key) {
  if (InUploadMode() || !g_registrar)
    return true;
  // The old grab has to go first because Register refuses an id in use. If the new key is then
  // refused, the id is left without a hotkey.
  g_registrar->Unregister(id);
  if (virtual_key == 0)
    return true;
  return g_registrar->Register(id, modifiers, virtual_key);
}

bool UnregisterGlobalHotkey(int id) {
  // Unlike UpdateGlobalHotkey, having nothing to do counts as false here.
  if (InUploadMode() || !g_registrar)
    return false;
  return g_registrar->Unregister(id);
}

}  // namespace orvelle
