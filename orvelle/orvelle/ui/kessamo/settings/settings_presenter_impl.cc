/*
 * Carries the settings pages' values into stored preferences and on into the running program.
 * ApplySettings drives the OK flow: a check-only pass over the frame's pages collects change
 * flags, the flags and the state of the outputs pick a branch, and a second pass writes. The save
 * methods serve both passes through |check_only|. Device ids reach the audio sources by way of the
 * preferences, so writing has to come before applying. An instance holds the one view it was
 * constructed with, and methods that call back into a view need the instance made for that kind.
 */
#include "orvelle/orvelle/ui/kessamo/settings/settings_presenter_impl.h"

#include "base/bind.h"
#include "base/logging.h"
#include "base/prefs/pref_service.h"
#include "base/strings/string_util.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/public/proxy/source_properties.h"
#include "obs/obs_proxy/public/proxy/source_property_values.h"
#include "orvelle/common/orvelle_features.h"
#include "orvelle/orvelle/global_hotkeys.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"
#include "orvelle/orvelle/kessamo/volume/fixed_audio_devices.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_system.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "orvelle/orvelle/usage_event_text.h"
#include "secret/public/account_info.h"
#include "secret/public/event_tracking_service.h"
#include "secret/public/room_info_store.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"

namespace {

// Serves both as the key of a source's stored value and as the name of the list property that
// EnumerateAudioDevices looks for.
constexpr char kDeviceIdKey[] = "device_id";
// ApplyDevicesToSources reads the choices back from these two keys, so a new device reaches its
// source only if SaveAudioSettings was given the same keys.
constexpr char kMicDevicePref[] = "core.audio.micaux";
constexpr char kSpeakerDevicePref[] = "core.audio.speaker";

PrefService* UserPrefs() {
  return GetSettingsSystem()->user_prefs();
}

// The first source with the name wins and null means there is none. |collection| must not be null;
// the callers test it first.
obs_proxy::AudioDevice* FindAudioSource(obs_proxy::SceneCollection* collection, const std::string& name) {
  for (obs_proxy::AudioDevice* device : collection->GetAudioDevices()) {
    if (device->name() == name)
      return device;
  }
  return nullptr;
}

// Asks the source itself, not the preference, so a choice that is saved but not yet applied does
// not show here. Without a collection or a source of that name the id is empty.
std::string DeviceIdOf(const char* source_name) {
  obs_proxy::SceneCollection* collection = GetSettingsSystem()->scene_collection();
  obs_proxy::AudioDevice* device = collection ? FindAudioSource(collection, source_name) : nullptr;
  std::string id;
  if (device)
    device->GetPropertyValues().GetString(kDeviceIdKey, id);
  return id;
}

// A missing source is skipped without an error, so the other source still gets its id. The value
// is set before Update(), which is called on the source to take it up.
void ApplyDeviceId(obs_proxy::SceneCollection* collection, const char* source_name, const std::string& id) {
  obs_proxy::AudioDevice* device = FindAudioSource(collection, source_name);
  if (!device)
    return;
  device->GetPropertyValues().SetString(kDeviceIdKey, id);
  device->Update();
}

bool SpeechEnabled() {
  return orvelle::GetFeatures()->Enabled(orvelle::FEATURE_TTS_DANMAKU);
}

// The levels the volume popup writes; anything else has no summary value.
bool DenoiseStep(int level_db, int* step) {
  // Matches exactly, without rounding: -20 gives step 2, while -15 returns false and leaves |step|
  // untouched.
  switch (level_db) {
    case 0:
      *step = 0;
      return true;
    case -10:
      *step = 1;
      return true;
    case -20:
      *step = 2;
      return true;
    case -30:
      *step = 3;
      return true;
  }
  return false;
}

}  // namespace

// Items appear in the order they are added, as name:value pairs split by semicolons, for example
// "bitrate:1500;frame_rate:30". The tests compare the whole text, so the order and the exact
// spelling of the names matter.
std::string BuildSettingsSummary(PrefService* prefs, bool with_speech) {
  orvelle::UsageEventText summary;
  summary.Add("bitrate", prefs->GetInteger("core.video.bit_rate"));
  summary.Add("frame_rate", prefs->GetString("core.video.fps_common"));
  // Width and height share one item: 1280 and 720 become "1280*720".
  summary.Add("live_resolution", std::to_string(prefs->GetInteger("core.video.output_cx")) + "*" +
                                     std::to_string(prefs->GetInteger("core.video.output_cy")));
  summary.Add("performance_balance", prefs->GetInteger("core.output.stream.video_quality_mode"));
  summary.Add("sound_bitrate", prefs->GetInteger("core.audio.bit_rate"));
  // Every encoder other than "x264" is reported as 0.
  summary.Add("encoder", prefs->GetString("core.output.stream.video_encoder") == "x264" ? 1 : 0);
  int denoise = 0;
  if (DenoiseStep(prefs->GetInteger("core.audio.denoise"), &denoise))
    summary.Add("denoise", denoise);
  const std::string rate_control = prefs->GetString("core.video.bit_rate_control");
  // A mode such as "VBR" leaves the item out, because a 0 would read as ABR.
  if (rate_control == "CBR" || rate_control == "ABR")
    summary.Add("bitrate_control", rate_control == "CBR" ? 1 : 0);
  summary.Add("danmuku_screen_seperate", prefs->GetBoolean("danmaku.enable_splitting_gift") ? 1 : 0);
  summary.Add("stream_quality", prefs->GetBoolean("danmaku.enable_quality_checking") ? 1 : 0);
  if (with_speech)
    summary.Add("danmuku_speech", prefs->GetBoolean("danmaku.enable_tts") ? 1 : 0);
  summary.Add("danmuku_image", prefs->GetBoolean("danmakuqina.show_gift_icon") ? 1 : 0);
  summary.Add("danmaku_gift_effects", prefs->GetBoolean("danmakuqina.enable_gift_effects") ? 1 : 0);
  summary.Add("danmaku_hwa", prefs->GetBoolean("danmakuqina.enable_hwa") ? 1 : 0);
  return summary.text();
}

// The static type of the pointer picks the overload and with it the one member that is set; the
// other view pointers stay null. A bare nullptr would be ambiguous and needs a cast.
SettingsPresenterImpl::SettingsPresenterImpl(SettingsFrameKindView* frame) : frame_(frame) {}
SettingsPresenterImpl::SettingsPresenterImpl(SettingsHotkeyKindView* hotkey_view) : hotkey_view_(hotkey_view) {}
SettingsPresenterImpl::SettingsPresenterImpl(SettingsAudioKindView* audio_view) : audio_view_(audio_view) {}
SettingsPresenterImpl::SettingsPresenterImpl(OutputSettingsView* output_view) : output_view_(output_view) {}
SettingsPresenterImpl::SettingsPresenterImpl(DanmakuSettingsView* danmaku_view) : danmaku_view_(danmaku_view) {}
SettingsPresenterImpl::SettingsPresenterImpl(CdnLineSettingsView* cdn_line_view) : cdn_line_view_(cdn_line_view) {}
SettingsPresenterImpl::SettingsPresenterImpl(GeneralSettingsView* general_view) : general_view_(general_view) {}

SettingsPresenterImpl::~SettingsPresenterImpl() = default;

// Carries no details, so an observer has to look up the settings itself.
void SettingsPresenterImpl::NotifyDanmakuSettingsChanged() {
  NotificationService::current()->Notify(orvelle::NOTIFICATION_DANMAKU_QINA_SETTINGS_CHANGED,
                                         NotificationService::AllSources(), NotificationService::NoDetails());
}

void SettingsPresenterImpl::ReportSettingsSummary() {
  SettingsSystem* system = GetSettingsSystem();
  secret::SecretCore* core = system->secret_core();
  if (!core || !system->user_prefs())
    return;
  secret::RequestHandle request;
  // The handle goes through ReportEvent first and is then started. The callback is empty, so
  // nothing here learns whether the report arrived.
  core->event_tracking_service()->ReportEvent(&request, orvelle::USAGE_EVENT_SETTINGS, core->account_info().uid,
                                              BuildSettingsSummary(system->user_prefs(), SpeechEnabled()),
                                              secret::EventTrackingService::ReportCallback());
  orvelle::StartSecretRequest(&request);
}

void SettingsPresenterImpl::ApplySettings() {
  DCHECK(frame_);
  SettingsSystem* system = GetSettingsSystem();
  int flags = 0;
  // Has to run before anything is written: once the new values are stored, a comparison would find
  // no difference and the flags would stay 0.
  frame_->CollectOrSaveChanges(true, &flags);
  int scratch = 0;
  // Taken for flags 0 and 1. Flags 3, a device and an output setting together, goes on to the
  // branches below, where the device is applied along with the rest.
  if (!(flags & (kSettingsChangeOutput | kSettingsChangeCdnLine))) {
    frame_->SaveNormalChanges();
    if (flags & kSettingsChangeDevice) {
      // Writes the device ids that ApplyAudioDevices reads back from the preferences on the next
      // line.
      frame_->CollectOrSaveChanges(false, &scratch);
      ApplyAudioDevices();
    }
    return;
  }
  // Comes before the check for running outputs, so co-streaming blocks the change even when
  // nothing records or streams. The writing pass is skipped as a whole: with flags 3 the device
  // choice is not stored either.
  if (!system->IsColiveIdle()) {
    frame_->SaveNormalChanges();
    frame_->ShowColiveBusyNotice();
    return;
  }
  const bool recording = system->IsRecording();
  const bool streaming = system->IsStreaming();
  // With no output running there is nothing to interrupt, so the streamer is not asked.
  if (!recording && !streaming) {
    frame_->SaveNormalChanges();
    frame_->CollectOrSaveChanges(false, &scratch);
    // False means there is no scene collection, and the lines below would dereference it. The
    // preferences are already written by then.
    if (!ApplyDevicesToSources())
      return;
    system->ResetVideoAndRecreateOutputs();
    system->scene_collection()->Save();
    return;
  }
  // Asked before both saving passes, so that a refusal leaves the preferences as they were.
  if (!frame_->ConfirmRestart()) {
    // Nothing is saved; the overlay drops what the page showed live.
    NotifyDanmakuSettingsChanged();
    return;
  }
  frame_->SaveNormalChanges();
  frame_->CollectOrSaveChanges(false, &scratch);
  if (!ApplyDevicesToSources())
    return;
  orvelle::RestartModeSet modes;
  // A running recording is restarted whichever of the two flags led here, so flags 4 while only
  // recording gives just the recording mode.
  if (recording)
    modes.AddRecording();
  if (streaming && (flags & kSettingsChangeOutput))
    modes.AddStreaming();
  // With flags 6 while streaming both this mode and the streaming one are added, in that order;
  // the decision table expects the set to end up with the reopen mode alone.
  if (streaming && (flags & kSettingsChangeCdnLine))
    modes.AddReopenLiveRoom();
  system->RestartOutputs(modes);
  system->scene_collection()->Save();
}

// Works from the stored preferences, not from the pages, so callers write first. Both ids are set
// even if one of them changed.
bool SettingsPresenterImpl::ApplyDevicesToSources() {
  SettingsSystem* system = GetSettingsSystem();
  obs_proxy::SceneCollection* collection = system->scene_collection();
  PrefService* prefs = system->user_prefs();
  if (!collection || !prefs)
    return false;
  ApplyDeviceId(collection, kMicAuxName, prefs->GetString(kMicDevicePref));
  ApplyDeviceId(collection, kDesktopAudioName, prefs->GetString(kSpeakerDevicePref));
  return true;
}

void SettingsPresenterImpl::ApplyAudioDevices() {
  if (ApplyDevicesToSources())
    GetSettingsSystem()->scene_collection()->Save();
}

// The view gets bare values, so position is the only link: entry i belongs to the i-th pref of
// GetActiveHotkeyPrefs().
void SettingsPresenterImpl::LoadHotkeys() {
  DCHECK(hotkey_view_);
  std::vector<int> hotkeys;
  for (const orvelle::HotkeyPref& pref : orvelle::GetActiveHotkeyPrefs())
    hotkeys.push_back(UserPrefs()->GetInteger(pref.name));
  hotkey_view_->SetHotkeys(hotkeys);
}

// All values are stored before the registration, which reads them from the preferences and not
// from |hotkeys|.
void SettingsPresenterImpl::SaveHotkeys(const IntPrefs& hotkeys) {
  for (const auto& [key, value] : hotkeys)
    UserPrefs()->SetInteger(key, value);
  orvelle::RegisterHotkeysFromPrefs(UserPrefs());
}

void SettingsPresenterImpl::RestoreHotkeys() {
  if (PrefService* prefs = UserPrefs())
    orvelle::RegisterHotkeysFromPrefs(prefs);
}

// Leaves the stored preference alone, which is what lets RestoreHotkeys bring the hotkey back.
void SettingsPresenterImpl::UnregisterHotkey(int command_id) {
  orvelle::UnregisterGlobalHotkey(command_id);
}

// The type of a setting decides its flag: strings are device choices and count as flag 1, ints
// count as flag 2. Bits are ORed in, so what earlier pages set survives, and the writing pass does
// not touch |flags|.
void SettingsPresenterImpl::SaveAudioSettings(const StringPrefs& strings, const IntPrefs& ints, bool check_only,
                                              int* flags) {
  PrefService* prefs = UserPrefs();
  for (const auto& [key, value] : strings) {
    // The second branch tests |check_only| again because an equal value in the check-only pass
    // also lands there and must not be written.
    if (check_only && prefs->GetString(key) != value)
      *flags |= kSettingsChangeDevice;
    else if (!check_only)
      prefs->SetString(key, value);
  }
  for (const auto& [key, value] : ints) {
    if (check_only && prefs->GetInteger(key) != value)
      *flags |= kSettingsChangeOutput;
    else if (!check_only)
      prefs->SetInteger(key, value);
  }
}

// Makes no callback at all when the collection, the source or its properties are missing, so the
// view cannot take a callback for granted.
void SettingsPresenterImpl::EnumerateAudioDevices(const std::string& source_name) {
  DCHECK(audio_view_);
  obs_proxy::SceneCollection* collection = GetSettingsSystem()->scene_collection();
  obs_proxy::AudioDevice* device = collection ? FindAudioSource(collection, source_name) : nullptr;
  obs_proxy::SourceProperties* properties = device ? device->GetProperties() : nullptr;
  if (!properties)
    return;
  for (const obs_proxy::SourceProperty& property : *properties) {
    if (property.GetType() != obs_proxy::PropertyType::List ||
        !base::EqualsCaseInsensitiveASCII(property.GetName(), kDeviceIdKey))
      continue;
    for (const StringListItem& item : GetPropertyStringListItems(*properties, property.GetName()))
      audio_view_->AddDeviceItem(source_name, item.name, item.value);
  }
}

std::string SettingsPresenterImpl::GetMicDeviceId() {
  return DeviceIdOf(kMicAuxName);
}

std::string SettingsPresenterImpl::GetSpeakerDeviceId() {
  return DeviceIdOf(kDesktopAudioName);
}

// Unlike the audio settings, a difference in any of the three maps counts as flag 2. The
// comparison also runs in the writing pass, where its result is not used.
void SettingsPresenterImpl::SaveOutputSettings(const StringPrefs& strings, const IntPrefs& ints,
                                               const BoolPrefs& bools, bool check_only, int* flags) {
  PrefService* prefs = UserPrefs();
  bool differs = false;
  for (const auto& [key, value] : strings) {
    differs |= prefs->GetString(key) != value;
    if (!check_only)
      prefs->SetString(key, value);
  }
  for (const auto& [key, value] : ints) {
    differs |= prefs->GetInteger(key) != value;
    if (!check_only)
      prefs->SetInteger(key, value);
  }
  for (const auto& [key, value] : bools) {
    differs |= prefs->GetBoolean(key) != value;
    if (!check_only)
      prefs->SetBoolean(key, value);
  }
  if (check_only && differs)
    *flags |= kSettingsChangeOutput;
}

// Has no check-only form and sets no flag, so these settings never lead to a restart question. The
// lists are written in order; a key given twice keeps its last value.
void SettingsPresenterImpl::SaveDanmakuSettings(const IntPrefList& ints, const BoolPrefList& bools,
                                                const StringPrefList& strings) {
  PrefService* prefs = UserPrefs();
  for (const auto& [key, value] : ints)
    prefs->SetInteger(key, value);
  for (const auto& [key, value] : bools)
    prefs->SetBoolean(key, value);
  for (const auto& [key, value] : strings)
    prefs->SetString(key, value);
}

// The reply comes later, and the weak pointer drops it if the presenter is gone by then. Without a
// core no request is made and the view is not called.
void SettingsPresenterImpl::RequestCdnLines() {
  secret::SecretCore* core = GetSettingsSystem()->secret_core();
  if (!core)
    return;
  secret::RequestHandle request;
  core->live_streaming_service()->GetCdnLines(
      &request, core->user_context()->room_id(),
      base::Bind(&SettingsPresenterImpl::OnCdnLinesReceived, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void SettingsPresenterImpl::OnCdnLinesReceived(bool ok, int code, const std::string& message,
                                               const secret::LiveStreamingService::CdnLinesInfo& lines) {
  DCHECK(frame_);
  // The view sees success only if the call went through and the service also returned code 0.
  frame_->OnCdnLinesReady(ok && code == 0, lines.list);
}

void SettingsPresenterImpl::SaveCdnLine(const CdnLineList& lines, int index, bool check_only, int* flags) {
  // A list of fewer than two lines offers no choice. An index of -1, or one equal to the size,
  // such as 2 for two lines, counts as nothing chosen.
  if (lines.size() < 2 || index < 0 || index >= static_cast<int>(lines.size()))
    return;
  const secret::LiveStreamingService::LiveRoomCdnLineInfo& line = lines[index];
  // The line already in use is no change, so choosing it again neither sets the flag nor writes.
  if (line.checked != 0)
    return;
  if (check_only) {
    *flags |= kSettingsChangeCdnLine;
    return;
  }
  secret::SecretCore* core = GetSettingsSystem()->secret_core();
  if (!core)
    return;
  // The choice is kept in the core's room info and not in the preferences.
  core->room_info()->set_cdn_line(line.id);
  core->room_info()->set_cdn_line_flag(0);
}

// Two boxes are stored inverted: a ticked |drag_box| writes false to drag_full_windows, and a
// ticked |remember_box| writes false to program_exit_style_remember.
void SettingsPresenterImpl::SaveGeneralSettings(bool optimize, bool drag_box, bool first_exit_choice,
                                                bool remember_box) {
  PrefService* prefs = GetSettingsSystem()->global_prefs();
  prefs->SetBoolean("obs.window_capture.optimize_for_performance", optimize);
  prefs->SetBoolean("application.mainwin.drag_full_windows", !drag_box);
  prefs->SetInteger("application.program_exit_mode", first_exit_choice ? 0 : 1);
  prefs->SetBoolean("application.program_exit_style_remember", !remember_box);
}
