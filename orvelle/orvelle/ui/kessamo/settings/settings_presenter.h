// The one way the settings views reach preferences and the running
// program (SettingsPresenterImpl), and the callbacks it makes into the
// views that need them. UI thread only.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/strings/string16.h"
#include "secret/public/live_streaming_service.h"

// Change flags, filled by the pages' check-only pass.
enum SettingsChangeFlag {
  kSettingsChangeDevice = 1,   // an audio device choice differs: applied without restart
  kSettingsChangeOutput = 2,   // a setting differs that needs the outputs restarted
  kSettingsChangeCdnLine = 4,  // another streaming line was chosen
};

using CdnLineList = std::vector<secret::LiveStreamingService::LiveRoomCdnLineInfo>;

// The settings window as its presenter drives it.
class SettingsFrameKindView {
 public:
  // SaveSetupChange on every page, in page order.
  virtual void CollectOrSaveChanges(bool check_only, int* flags) = 0;
  // SaveNormalSetupChange on every page, in page order.
  virtual void SaveNormalChanges() = 0;
  // True when the streamer agrees to restart the running outputs.
  virtual bool ConfirmRestart() = 0;
  virtual void ShowColiveBusyNotice() = 0;
  virtual void OnCdnLinesReady(bool ok, const CdnLineList& lines) = 0;

 protected:
  virtual ~SettingsFrameKindView() = default;
};

class SettingsHotkeyKindView {
 public:
  // The stored hotkeys in row order.
  virtual void SetHotkeys(const std::vector<int>& hotkeys) = 0;

 protected:
  virtual ~SettingsHotkeyKindView() = default;
};

// The audio page, and any other view that lists the audio devices.
class SettingsAudioKindView {
 public:
  virtual void AddDeviceItem(const std::string& source_name, const base::string16& display_name,
                             const std::string& device_id) = 0;

 protected:
  virtual ~SettingsAudioKindView() = default;
};

class SettingsPresenter {
 public:
  using StringPrefs = std::map<std::string, std::string>;
  using IntPrefs = std::map<std::string, int>;
  using BoolPrefs = std::map<std::string, bool>;
  using IntPrefList = std::vector<std::pair<std::string, int>>;
  using BoolPrefList = std::vector<std::pair<std::string, bool>>;
  using StringPrefList = std::vector<std::pair<std::string, std::string>>;

  virtual ~SettingsPresenter() = default;

  // The overlay goes back to the stored preferences.
  virtual void NotifyDanmakuSettingsChanged() = 0;
  // Usage event 3 with the stored settings' summary.
  virtual void ReportSettingsSummary() = 0;
  // The OK flow of the settings window, after every page validated.
  virtual void ApplySettings() = 0;
  // The stored device choices to the two audio sources, then the collection
  // saved.
  virtual void ApplyAudioDevices() = 0;
  virtual void LoadHotkeys() = 0;
  // Writes the hotkeys and registers all of them again from the preferences.
  virtual void SaveHotkeys(const IntPrefs& hotkeys) = 0;
  virtual void UnregisterHotkey(int command_id) = 0;
  // A differing device sets flag 1, a differing int flag 2 (check-only);
  // otherwise writes everything.
  virtual void SaveAudioSettings(const StringPrefs& strings, const IntPrefs& ints, bool check_only,
                                 int* flags) = 0;
  virtual void EnumerateAudioDevices(const std::string& source_name) = 0;
  virtual std::string GetMicDeviceId() = 0;
  virtual std::string GetSpeakerDeviceId() = 0;
  // Any difference sets flag 2 (check-only); otherwise writes everything.
  virtual void SaveOutputSettings(const StringPrefs& strings, const IntPrefs& ints, const BoolPrefs& bools,
                                  bool check_only, int* flags) = 0;
  virtual void SaveDanmakuSettings(const IntPrefList& ints, const BoolPrefList& bools,
                                   const StringPrefList& strings) = 0;
  virtual void RequestCdnLines() = 0;
  virtual void SaveCdnLine(const CdnLineList& lines, int index, bool check_only, int* flags) = 0;
  // The general page's boxes, into the global profile.
  virtual void SaveGeneralSettings(bool optimize, bool drag_box, bool first_exit_choice, bool remember_box) = 0;
};
