// SettingsPresenterImpl: reads and writes the settings' preferences (the
// user profile's, and the global profile's for the general page), lists
// and applies audio devices, registers hotkeys, restarts the outputs when
// a confirmed change needs it, asks the service core for the room's
// streaming lines and reports the settings summary. Each settings view
// makes its own; the callbacks go to the view it was made for. UI thread
// only.
#pragma once

#include <string>

#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_presenter.h"

class CdnLineSettingsView;
class DanmakuSettingsView;
class GeneralSettingsView;
class OutputSettingsView;
class PrefService;

// The summary of usage event 3 from the user preferences; the speech item
// only |with_speech|.
std::string BuildSettingsSummary(PrefService* prefs, bool with_speech);

class SettingsPresenterImpl : public SettingsPresenter {
 public:
  explicit SettingsPresenterImpl(SettingsFrameKindView* frame);
  explicit SettingsPresenterImpl(SettingsHotkeyKindView* hotkey_view);
  explicit SettingsPresenterImpl(SettingsAudioKindView* audio_view);
  explicit SettingsPresenterImpl(OutputSettingsView* output_view);
  explicit SettingsPresenterImpl(DanmakuSettingsView* danmaku_view);
  explicit SettingsPresenterImpl(CdnLineSettingsView* cdn_line_view);
  explicit SettingsPresenterImpl(GeneralSettingsView* general_view);
  ~SettingsPresenterImpl() override;
  SettingsPresenterImpl(const SettingsPresenterImpl&) = delete;
  SettingsPresenterImpl& operator=(const SettingsPresenterImpl&) = delete;

  // SettingsPresenter:
  void NotifyDanmakuSettingsChanged() override;
  void ReportSettingsSummary() override;
  void ApplySettings() override;
  void ApplyAudioDevices() override;
  void LoadHotkeys() override;
  void SaveHotkeys(const IntPrefs& hotkeys) override;
  void UnregisterHotkey(int command_id) override;
  void SaveAudioSettings(const StringPrefs& strings, const IntPrefs& ints, bool check_only, int* flags) override;
  void EnumerateAudioDevices(const std::string& source_name) override;
  std::string GetMicDeviceId() override;
  std::string GetSpeakerDeviceId() override;
  void SaveOutputSettings(const StringPrefs& strings, const IntPrefs& ints, const BoolPrefs& bools,
                          bool check_only, int* flags) override;
  void SaveDanmakuSettings(const IntPrefList& ints, const BoolPrefList& bools,
                           const StringPrefList& strings) override;
  void RequestCdnLines() override;
  void SaveCdnLine(const CdnLineList& lines, int index, bool check_only, int* flags) override;
  void SaveGeneralSettings(bool optimize, bool drag_box, bool first_exit_choice, bool remember_box) override;

  // Registers every hotkey from the preferences again, after a window that
  // unregistered some of them closed without saving.
  void RestoreHotkeys();

 private:
  void OnCdnLinesReceived(bool ok, int code, const std::string& message,
                          const secret::LiveStreamingService::CdnLinesInfo& lines);
  // The stored device ids onto the two audio sources; false without a
  // scene collection (the callers then skip what follows).
  bool ApplyDevicesToSources();

  SettingsFrameKindView* frame_ = nullptr;
  SettingsHotkeyKindView* hotkey_view_ = nullptr;
  SettingsAudioKindView* audio_view_ = nullptr;
  OutputSettingsView* output_view_ = nullptr;
  DanmakuSettingsView* danmaku_view_ = nullptr;
  CdnLineSettingsView* cdn_line_view_ = nullptr;
  GeneralSettingsView* general_view_ = nullptr;
  base::WeakPtrFactory<SettingsPresenterImpl> weak_factory_{this};
};
