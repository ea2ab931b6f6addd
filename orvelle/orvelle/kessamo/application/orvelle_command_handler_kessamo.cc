/*
 * Carries out the commands of the live-streaming program: outputs, room information, sources,
 * scenes, audio, windows and exit. ExecuteKessamoCommand picks the action by id and leaves ids it
 * does not list to ExecuteWindowCommand. Many actions end in a box or window whose answer comes in
 * a later callback, so what must last between the two is kept in g_state, and callbacks look up
 * the application, scene and item again. Every exit goes through ExitApplication and ExitWaiter,
 * which let the outputs stop before anything is saved and closed.
 */
#include "orvelle/orvelle/kessamo/application/orvelle_command_handler_kessamo.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/prefs/pref_service.h"
#include "base/strings/utf_string_conversions.h"
#include "base/timer/timer.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/public/proxy/ui_proxy.h"
#include "orvelle/common/site_urls.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/exit_mode_delegate.h"
#include "orvelle/orvelle/kessamo/application/kessamo_command_data.h"
#include "orvelle/orvelle/kessamo/application/orvelle_obs.h"
#include "orvelle/orvelle/kessamo/colive/colive_controller.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_frame_view.h"
#include "orvelle/orvelle/kessamo/obs/log_file_reveal.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_collection_access.h"
#include "orvelle/orvelle/kessamo/obs/sources/source_creator.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_browser_property_presenter_impl.h"
#include "orvelle/orvelle/kessamo/user_info/user_info_service.h"
#include "orvelle/orvelle/orvelle_command_controller.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/orvelle_pref_names.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/profile.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_panel_window.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_bridge.h"
#include "orvelle/orvelle/ui/kessamo/giftbox/giftbox_view.h"
#include "orvelle/orvelle/ui/kessamo/hotkey_notice/hotkey_notify_view.h"
#include "orvelle/orvelle/ui/kessamo/live_partition/live_partition_window.h"
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_record_view.h"
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_web_view.h"
#include "orvelle/orvelle/ui/kessamo/main_view/exit_confirm_view.h"
#include "orvelle/orvelle/ui/kessamo/main_view/orvelle_obs_view.h"
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_tray.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_frame_view.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/browser_interaction_window.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_window.h"
#include "orvelle/orvelle/ui/kessamo/update/check_for_updates_view.h"
#include "orvelle/orvelle/ui/kessamo/volume/volume_window_view.h"
#include "orvelle/orvelle/ui/kessamo/web_dialog/web_page_dialog.h"
#include "orvelle/orvelle/ui/status_icons/status_icon.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/room_info_store.h"
#include "secret/public/secret_core.h"
#include "secret/public/user_context.h"
#include "ui/base/clipboard/clipboard.h"
#include "ui/views/widget/widget.h"

namespace {

using orvelle::OutputController;

// Notice kinds of the hotkey notice popup.
enum NoticeKind {
  kNoticeStreamingStarted = 0,
  kNoticeStreamingStopped = 1,
  kNoticeRecordingStarted = 2,
  kNoticeRecordingStopped = 3,
  kNoticeMicrophoneMuted = 4,
  kNoticeMicrophoneUnmuted = 5,
  kNoticeDesktopAudioMuted = 6,
  kNoticeDesktopAudioUnmuted = 7,
  // Numbers 8 to 10 are also notice kinds: SwitchScene passes them directly, one for each of its
  // three scenes, so they must not be reused here.
  kNoticeSpeechQueueCleared = 11,
};

// Room information older than this must be confirmed again before going live. Updated at 12:00, it
// still serves a start at 12:05 exactly, while a start at 12:06 opens the chooser first.
constexpr base::TimeDelta kRoomInfoFreshness = base::TimeDelta::FromMinutes(5);
// How long the exit waits for the outputs to stop before it goes on.
constexpr base::TimeDelta kExitOutputWaitLimit = base::TimeDelta::FromSeconds(10);
// With the limit above this allows at most about 500 polls before the exit goes on.
constexpr base::TimeDelta kExitOutputPollInterval = base::TimeDelta::FromMilliseconds(20);

// ToggleMute compares these two names exactly with those of the volume controllers. Under another
// name a device is not found, and the command changes nothing and shows no notice.
constexpr char kMicrophoneName[] = "Mic/Aux";
constexpr char kDesktopAudioName[] = "Desktop Audio";

// Outlives single commands on purpose: a box or window opened by one command is answered in a
// later callback, which reads or resets the flags set here. A path that clears
// scene_switch_allowed or sets room_info_updating needs a matching path that undoes it, or scene
// switching or live starts stay barred.
KessamoCommandState g_state;

OutputController* Outputs() {
  return OutputController::GetInstance();
}

// An unchecked cast: the owner passed to this handler has to be an OrvelleOBS, and not null where
// the result is used at once.
OrvelleOBS* Application(OrvelleCommandOwner* obs) {
  return static_cast<OrvelleOBS*>(obs);
}

OrvelleOBSView* MainView(OrvelleCommandOwner* obs) {
  return obs ? Application(obs)->obs_view() : nullptr;
}

views::Widget* MainWindow(OrvelleCommandOwner* obs) {
  OrvelleOBSView* view = MainView(obs);
  return view ? view->GetWidget() : nullptr;
}

gfx::NativeView MainNativeView(OrvelleCommandOwner* obs) {
  views::Widget* window = MainWindow(obs);
  return window ? window->GetNativeView() : nullptr;
}

// Returns a plain pointer that keeps nothing alive, so it is for use at once and not for storing.
// Callbacks call this again rather than binding the owner, and have to handle null.
OrvelleCommandOwner* CurrentApplication() {
  OrvelleProcess* process = GetOrvelleProcess();
  return process ? process->orvelle_obs().get() : nullptr;
}

// Sends a command through the same helper that outside callers use instead of calling the handler
// function directly. |data| is borrowed and is often the address of a local in the caller, so
// whoever handles the command must copy what it needs later. Without an application object nothing
// happens.
void Execute(int id, void* data = nullptr) {
  OrvelleCommandOwner* obs = CurrentApplication();
  if (!obs)
    return;
  CommandParams params;
  params.data = data;
  orvelle::ExecuteCommandWithParams(obs, id, &params);
}

std::wstring Text(int id) {
  return base::UTF16ToWide(GetLocalizedString(id));
}

// Joins the localized captions with commas: two ids give two captions with one comma between them,
// a single id gives its caption alone. The box reports the pressed caption back as text, so
// handlers compare it with Text of the same id.
std::wstring Buttons(std::initializer_list<int> ids) {
  std::wstring buttons;
  for (int id : ids) {
    if (!buttons.empty())
      buttons += L",";
    buttons += Text(id);
  }
  return buttons;
}

// Fits a callback that wants only the caption to the closure type of the message box, whose second
// argument is dropped.
void RunWithCaption(const base::Callback<void(const std::wstring&)>& done, const std::wstring& caption, void*) {
  done.Run(caption);
}

// A message box over the main window; |done| (may be null) gets the caption
// of the pressed button, empty when the box was closed otherwise.
void ShowBox(OrvelleCommandOwner* obs, int title_id, const std::wstring& message, std::initializer_list<int> buttons,
             base::Callback<void(const std::wstring&)> done = base::Callback<void(const std::wstring&)>()) {
  KessamoMessageBox::ResultClosure closure;
  if (!done.is_null())
    closure.callback = base::Bind(&RunWithCaption, done);
  KessamoMessageBox::ShowWithIconType(MainNativeView(obs), Text(title_id), message, Buttons(buttons),
                                      done.is_null() ? nullptr : &closure, 0);
}

// Flashes the notice of |kind| over the preview.
void ShowNotice(OrvelleCommandOwner* obs, int kind) {
  // The view, its widget and the preview slot must all be there, because the notice is placed by
  // the preview's bounds on screen. Otherwise the notice is skipped silently.
  OrvelleOBSView* view = MainView(obs);
  if (view && view->GetWidget() && view->preview_slot())
    HotkeyNotifyView::ShowNotify(kind, view->GetPreviewBoundsInScreen());
}

void ActivateMainWindow(OrvelleCommandOwner* obs) {
  if (views::Widget* window = MainWindow(obs))
    window->Activate();
}

// True means that a modal child is open and has been flashed, and the caller should drop its
// command. False means that the way is free, which includes having no main view at all.
bool FlashModalChildOf(OrvelleCommandOwner* obs) {
  OrvelleOBSView* view = MainView(obs);
  if (!view || !view->HasModalChild())
    return false;
  OrvelleWidgetDelegate::FlashModalChild(view->GetWidget()->GetNativeWindow());
  return true;
}

// What an item of a kind without a property window is, in words.
const char* KindWithoutPropertyWindow(obs_proxy::SceneItemType type) {
  switch (type) {
    case obs_proxy::SceneItemType::Scene:
      return "a nested scene";
    case obs_proxy::SceneItemType::ColiveSource:
      return "the co-streaming picture";
    case obs_proxy::SceneItemType::AudioInputCapture:
      return "an audio input capture";
    case obs_proxy::SceneItemType::AudioOutputCapture:
      return "an audio output capture";
    default:
      return "a source of a kind this program does not know";
  }
}

// The property window's entry logs the item's type number and name for
// these kinds and opens nothing; nothing waits for a window either, so the
// caller leaves the scene switches as they are.
void ShowNoPropertyWindow(int id, obs_proxy::SceneItem* item, views::Widget* parent, int mode) {
  LOG(INFO) << CommandIdName(id) << ": \"" << item->name() << "\" is " << KindWithoutPropertyWindow(item->type())
            << ", a kind without a property window";
  ShowSourcePropertyWindow(item->type(), parent, item, mode, base::Callback<void(int)>());
}

obs_proxy::Scene* FindScene(const std::wstring& name) {
  obs_proxy::SceneCollection* collection = GetCurrentSceneCollection();
  return collection ? collection->GetScene(base::WideToUTF8(name)) : nullptr;
}

// Exit ----------------------------------------------------------------------------

// Waits on the UI loop until both outputs are back to ready, asking again
// for a stop whenever one of them is running, then finishes the exit. Both
// stops run together. The stream is cut at once rather than left to send
// what its encoders still hold: the streamer quits, the viewers would get
// a fraction of a second more. The recording always finishes its file. A
// stop that takes longer than the limit does not keep the program alive.
class ExitWaiter {
 public:
  static void Start() {
    // A second exit request while the first is still waiting changes nothing; it neither restarts
    // the wait nor extends it.
    if (instance_)
      return;
    instance_ = new ExitWaiter;
    instance_->Poll();
  }

 private:
  // The deadline is fixed once here, so repeated polls and stop requests cannot push it back.
  ExitWaiter()
      : deadline_(base::TimeTicks::Now() + kExitOutputWaitLimit) {}

  void Poll() {
    OutputController* outputs = Outputs();
    if (outputs->IsRecording())
      outputs->StopRecording();
    if (outputs->IsStreaming())
      outputs->StopLiveStreaming();
    // Once: the stopped stream then waits only for the room to close.
    if (!stream_cut_) {
      outputs->ForceStopStreaming();
      stream_cut_ = true;
    }
    // Ready is a stronger condition than not running: an output that is still stopping is neither
    // running nor ready, and going on then would cut it off.
    const bool stopped = outputs->IsRecordingReady() && outputs->IsStreamingReady();
    if (!stopped && base::TimeTicks::Now() < deadline_) {
      // Waiting by timer keeps the UI loop turning, where blocking would freeze the windows. If
      // both outputs become ready after 50 ms, the polls at 0, 20 and 40 ms go round again and the
      // one at 60 ms finishes the exit.
      timer_.Start(FROM_HERE, kExitOutputPollInterval, this, &ExitWaiter::Poll);
      return;
    }
    if (!stopped)
      LOG(WARNING) << "The outputs did not stop in time; exiting anyway";
    instance_ = nullptr;
    // Poll may be running from timer_, which this object owns, so deleting it directly would
    // destroy the timer in the middle of its own call. FinishExit is static and needs nothing from
    // the object.
    base::MessageLoop::current()->DeleteSoon(FROM_HERE, this);
    FinishExit();
  }

  // The order matters: the scene collection and both preference stores are reached through live
  // objects, so they are saved before the application is closed. The relogin flag is cleared as it
  // is used, so one answer leads to one relogin request.
  static void FinishExit() {
    if (g_state.relogin_after_exit) {
      g_state.relogin_after_exit = false;
      GetOrvelleProcess()->RequestRelogin();
    }
    if (obs_proxy::SceneCollection* collection = GetCurrentSceneCollection())
      collection->Save();
    if (PrefService* prefs = orvelle::GetUserPrefs())
      prefs->CommitPendingWrite();
    if (PrefService* prefs = orvelle::GetGlobalPrefs())
      prefs->CommitPendingWrite();
    CloseKessamoApplication();
  }

  static ExitWaiter* instance_;
  const base::TimeTicks deadline_;
  bool stream_cut_ = false;
  base::OneShotTimer timer_;
};

ExitWaiter* ExitWaiter::instance_ = nullptr;

// Closing the main window ---------------------------------------------------------

constexpr wchar_t kNoTrayMessage[] = L"桌面上没有显示程序图标的托盘，主窗口隐藏后将无法找回，因此关闭时改为最小化。";

// False as well when the view, the tray or the icon is absent, so in doubt the window is treated
// as one that could not be brought back.
bool TrayShowsIcon(OrvelleCommandOwner* obs) {
  OrvelleOBSView* view = MainView(obs);
  StatusIcon* icon = view && view->tray() ? view->tray()->icon() : nullptr;
  return icon && icon->IsShownInTray();
}

void MinimizeMainWindow(const std::wstring& caption) {
  if (views::Widget* window = MainWindow(CurrentApplication()))
    window->Minimize();
}

// Hidden with no tray to bring it back from, the window would leave the
// streamer with neither window nor icon: it is minimised instead, after a
// box that says why the first time of the run.
void HideMainWindow(OrvelleCommandOwner* obs) {
  views::Widget* window = MainWindow(obs);
  if (!window)
    return;
  if (TrayShowsIcon(obs)) {
    window->Hide();
    return;
  }
  LOG(INFO) << "No tray shows the icon: the main window is minimised rather than hidden";
  if (g_state.told_no_tray) {
    window->Minimize();
    return;
  }
  // Set before the box opens, so a further attempt to close meanwhile minimises at once rather
  // than opening a second box. The first time, the window is minimised only when the box closes,
  // whichever way that happens.
  g_state.told_no_tray = true;
  ShowBox(obs, IDS_EXIT_DIALOG_TITLE, kNoTrayMessage, {IDS_MESSAGEBOX_GOT_IT},
          base::Bind(&MinimizeMainWindow));
}

// Runs when the confirm dialog closes, and only result 1 goes on. The choice is read back from the
// global preferences: 0 hides the window, 1 exits, and another value does nothing. Without
// preferences the mode counts as 1, so a confirmed close still ends the program.
void OnExitConfirmed(int result_code, void* data) {
  if (result_code != 1)
    return;
  PrefService* prefs = orvelle::GetGlobalPrefs();
  const int mode = prefs ? PrefsExitModeDelegate(prefs).GetExitMode() : 1;
  if (mode == 0)
    HideMainWindow(CurrentApplication());
  else if (mode == 1)
    ExitApplication();
}

// The checks run in a fixed order. An open modal child wins over everything, even a forced close.
// Next, non-null data exits without asking; only its presence counts, not what it points to. Then
// missing preferences exit, a choice not yet remembered asks, and a remembered one is followed:
// mode 0 hides, any other exits.
void CloseMainWindow(OrvelleCommandOwner* obs, CommandParams* params) {
  ActivateMainWindow(obs);
  if (FlashModalChildOf(obs))
    return;
  if (params && params->data) {
    ExitApplication();
    return;
  }
  PrefService* prefs = orvelle::GetGlobalPrefs();
  if (!prefs) {
    ExitApplication();
    return;
  }
  PrefsExitModeDelegate exit_mode(prefs);
  if (!exit_mode.IsExitStyleRemembered()) {
    ShowExitConfirmDialog(MainWindow(obs), TrayShowsIcon(obs), base::Bind(&OnExitConfirmed));
    return;
  }
  if (exit_mode.GetExitMode() == 0)
    HideMainWindow(obs);
  else
    ExitApplication();
}

// Live start ------------------------------------------------------------------

void OnEmptySceneAnswered(bool from_hotkey, const std::wstring& caption) {
  // A box closed without a button gives an empty caption, which differs from the OK text, so the
  // start is dropped just as with Cancel.
  if (caption == Text(IDS_MESSAGEBOX_OK))
    StartLiveIfRoomInfoFresh(from_hotkey);
}

void StartStreaming(OrvelleCommandOwner* obs, CommandParams* params) {
  DCHECK(Outputs()->IsStreamingReady());
  // An update in progress ends in RoomInfoUpdated or RoomInfoUpdateFailed, which clear this flag;
  // until then a further start is ignored.
  if (g_state.room_info_updating)
    return;
  secret::SecretCore* core = orvelle::GetSecretCore();
  if (!core)
    return;
  if (core->user_context()->room_id() < 0) {
    // A negative room id means that the room is not known yet, so nothing can start. Counting from
    // 0, the first three attempts send the notification and the fourth and later ones do not, but
    // each attempt asks for the room information again.
    if (g_state.room_id_request_count < 3) {
      orvelle::Notify<orvelle::NOTIFICATION_START_STREAMING_REQUESTED>();
      ++g_state.room_id_request_count;
    }
    if (UserInfoService* user_info = UserInfoService::Get())
      user_info->RequestRoomInfo();
    return;
  }
  const bool* from_hotkey_data = CommandData<bool>(params);
  const bool from_hotkey = from_hotkey_data && *from_hotkey_data;
  obs_proxy::SceneCollection* collection = GetCurrentSceneCollection();
  obs_proxy::Scene* scene = collection ? collection->current_scene() : nullptr;
  // Only a scene with at least one item starts without a question. A missing collection or scene
  // is treated like an empty one and leads to the box.
  if (scene && !scene->GetItems().empty()) {
    g_state.live_start_from_hotkey = from_hotkey;
    StartLiveIfRoomInfoFresh(from_hotkey);
    return;
  }
  ShowBox(obs, IDS_EMPTY_SCENE_TITLE, Text(IDS_EMPTY_SCENE_MESSAGE), {IDS_MESSAGEBOX_OK, IDS_MESSAGEBOX_CANCEL},
          base::Bind(&OnEmptySceneAnswered, from_hotkey));
}

// The chooser over the main window; its confirm updates the room, and the
// room-information commands below go on with a pending start.
void OpenLivePartitionWindow() {
  ShowLivePartitionWindow(MainWindow(CurrentApplication()));
}

void RoomInfoUpdating() {
  // From here until the update ends, StartStreaming and the command for the partition window do
  // nothing.
  g_state.room_info_updating = true;
  // An update made while the stream is already running, with no start pending, leaves the start
  // button alone, so no busy notice is sent.
  if (!g_state.pending_live_start && !Outputs()->IsStreamingReady())
    return;
  orvelle::Notify<orvelle::NOTIFICATION_START_STREAMING_BUSY>();
  orvelle::Notify<orvelle::NOTIFICATION_ROOM_INFO_UPDATE_BEGIN>();
}

void RoomInfoUpdated(OrvelleCommandOwner* obs) {
  if (g_state.pending_live_start) {
    if (g_state.live_start_from_hotkey)
      ShowNotice(obs, kNoticeStreamingStarted);
    // Goes to the outputs directly instead of through StartLiveIfRoomInfoFresh, as the information
    // has just been updated and needs no second check. The ready test keeps a stream that is
    // already under way from being started again.
    if (Outputs()->IsStreamingReady())
      Outputs()->StartLiveStreaming();
  } else if (Outputs()->IsStreamingReady()) {
    orvelle::Notify<orvelle::NOTIFICATION_START_STREAMING_IDLE>();
  }
  g_state.room_info_updating = false;
  orvelle::Notify<orvelle::NOTIFICATION_ROOM_INFO_UPDATE_END>();
}

void RoomInfoUpdateFailed(OrvelleCommandOwner* obs, CommandParams* params) {
  const std::u16string* text = CommandData<std::u16string>(params);
  // Missing or empty text only drops the box; the flag and the notifications below are handled
  // either way, so the next start is not blocked.
  if (text && !text->empty())
    ShowBox(obs, IDS_ROOM_UPDATE_FAILED_TITLE, base::UTF16ToWide(*text), {IDS_MESSAGEBOX_GOT_IT});
  g_state.room_info_updating = false;
  orvelle::Notify<orvelle::NOTIFICATION_ROOM_INFO_UPDATE_END>();
  // The same as a pending start or a ready stream: the reverse of the test on which
  // RoomInfoUpdating returns early, so the idle notice answers the busy one.
  if (!(!g_state.pending_live_start && !Outputs()->IsStreamingReady()))
    orvelle::Notify<orvelle::NOTIFICATION_START_STREAMING_IDLE>();
}

// Sources and scene items ------------------------------------------------------

void ExecuteSceneItemCommand(int id, const obs_proxy_ui::SceneItemCmdParams& params) {
  if (obs_proxy_ui::UIProxy* ui_proxy = obs_proxy_ui::UIProxy::GetInstance())
    ui_proxy->ExecuteSceneItemCommand(id, params);
}

void OnNewSourceConfirmed(const std::string& scene_name, const std::string& item_name, int result) {
  // Done before any return, because AddSource barred switching while the window was open and this
  // is where a new item's path allows it again.
  g_state.scene_switch_allowed = true;
  obs_proxy::SceneCollection* collection = GetCurrentSceneCollection();
  // The scene is looked up by name because it may have been removed while the window was open;
  // then there is nothing left to keep or undo.
  obs_proxy::Scene* scene = collection ? collection->GetScene(scene_name) : nullptr;
  if (!scene)
    return;
  if (result != 1) {
    // The item was put into the scene before the window opened, so cancelling has to take it out
    // again.
    scene->RemoveItem(item_name);
    return;
  }
  obs_proxy_ui::SceneItemCmdParams params;
  params.scene_name = base::UTF8ToWide(scene_name);
  params.item_name = base::UTF8ToWide(item_name);
  // The fit is queued and the item selected first, and the item is made visible last.
  ExecuteSceneItemCommand(IDC_SCENEITEM_QUEUE_FIT_TO_SCREEN, params);
  ExecuteSceneItemCommand(IDC_SCENEITEM_SELECT_ONLY, params);
  if (obs_proxy::SceneItem* item = scene->GetItem(item_name))
    item->SetVisible(true);
}

// A new item's window closed: on OK the item (perhaps renamed) is kept,
// shown and selected, otherwise it goes.
void OnNewSourceWindowClosed(const std::string& scene_name, obs_proxy::SceneItem* item,
                             const std::string& item_name, int result) {
  // |item| is a plain pointer and is read only for result 1, so it must still exist then. Other
  // results use the name copied when the item was made.
  OnNewSourceConfirmed(scene_name, result == 1 ? item->name() : item_name, result);
}

void AllowSceneSwitch(int) {
  g_state.scene_switch_allowed = true;
}

// The item is created in the current scene first and confirmed afterwards, so its property window
// has a real item to work on. There are three ways on: a request to skip the dialog confirms at
// once, a kind with a property window waits for OnNewSourceWindowClosed, and a kind without one is
// confirmed directly.
void AddSource(OrvelleCommandOwner* obs, const SourceCreateParams* create) {
  if (!create)
    return;
  obs_proxy::SceneCollection* collection = GetCurrentSceneCollection();
  obs_proxy::Scene* scene = collection ? collection->current_scene() : nullptr;
  obs_proxy::SceneItem* item = scene ? SourceCreator::CreateSceneItem(collection, *create) : nullptr;
  if (!item)
    return;
  // Copied now because the callback runs later and finds the scene again by name, not through the
  // pointer.
  const std::string scene_name = scene->name();
  const std::string item_name = item->name();
  if (create->data && create->data->skip_property_dialog) {
    OnNewSourceConfirmed(scene_name, item_name, 1);
    return;
  }
  // Switching scenes is barred while the window is open; every way on from here ends in
  // OnNewSourceConfirmed, which lifts the bar.
  g_state.scene_switch_allowed = false;
  // These two kinds are shown while their window is still open; others stay as created until they
  // are confirmed.
  if (item->type() == obs_proxy::SceneItemType::MediaSource ||
      item->type() == obs_proxy::SceneItemType::ReceiverSource)
    item->SetVisible(true);
  if (HasSourcePropertyWindow(item->type())) {
    ShowSourcePropertyWindow(item->type(), MainWindow(obs), item, 0,
                             base::Bind(&OnNewSourceWindowClosed, scene_name, item, item_name));
    return;
  }
  // No window will confirm or cancel it: the new item is taken as
  // confirmed, as with a window closed on OK, rather than left hidden.
  ShowNoPropertyWindow(IDC_ADD_SOURCE, item, MainWindow(obs), 0);
  OnNewSourceConfirmed(scene_name, item_name, 1);
}

// |params| is a copy bound when the box was opened, since the data of the command is gone by now.
// Scene and item are looked up again because either may have disappeared while the question was
// open. Switching is allowed again whatever the answer.
void OnDeleteAnswered(obs_proxy_ui::SceneItemCmdParams params, const std::wstring& caption) {
  g_state.scene_switch_allowed = true;
  if (caption != Text(IDS_MESSAGEBOX_OK))
    return;
  obs_proxy::Scene* scene = FindScene(params.scene_name);
  obs_proxy::SceneItem* item = scene ? scene->GetItem(base::WideToUTF8(params.item_name)) : nullptr;
  if (!item)
    return;
  // The shutdown setting has to reach a browser source before the delete command takes the item
  // away, so it is applied first.
  if (item->type() == obs_proxy::SceneItemType::BrowserSource) {
    SourceBrowserPropertyPresenterImpl presenter(item);
    presenter.EnableShutdown();
    presenter.Update();
  }
  ExecuteSceneItemCommand(IDC_SCENEITEM_DELETE, params);
}

void SwitchScene(OrvelleCommandOwner* obs, int id) {
  if (!g_state.scene_switch_allowed)
    return;
  static const std::map<int, std::pair<const char*, int>> kScenes = {
      {IDC_SWITCH_SCENE_1, {"Scene 1", 8}}, {IDC_SWITCH_SCENE_2, {"Scene 2", 9}}, {IDC_SWITCH_SCENE_3, {"Scene 3", 10}}};
  // at accepts only the three ids in the map, so a new scene command needs an entry here as well
  // as a case in ExecuteKessamoCommand. IDC_SWITCH_SCENE_2, for example, gives the scene named
  // Scene 2 and notice kind 9.
  const auto& [name, notice] = kScenes.at(id);
  if (obs_proxy::SceneCollection* collection = GetCurrentSceneCollection())
    collection->SwitchScene(name);
  ShowNotice(obs, notice);
}

void SetDragMode(int id) {
  static const std::map<int, const char*> kModes = {
      {IDC_DRAG_MODE_CUT, "cut"}, {IDC_DRAG_MODE_STRETCH, "stretch"}, {IDC_DRAG_MODE_ZOOM, "zoom"}};
  // Only stores the word in the user's preferences; nothing is told directly. Without a login
  // there are no user preferences and the choice is dropped. The id must be one of the three in
  // the map, as at throws for others.
  if (PrefService* prefs = orvelle::GetUserPrefs())
    prefs->SetString("source.drag_mode", kModes.at(id));
}

// Audio -----------------------------------------------------------------------------

void ToggleMute(OrvelleCommandOwner* obs, int id, CommandParams* params) {
  // This switch holds back the desktop audio only; the microphone can be toggled regardless.
  if (id == IDC_TOGGLE_SYSVOL_MUTE && !g_state.sysvol_toggle_allowed)
    return;
  const bool* silent_data = CommandData<bool>(params);
  const bool silent = silent_data && *silent_data;
  const char* name = id == IDC_TOGGLE_MIC_MUTE ? kMicrophoneName : kDesktopAudioName;
  obs_proxy::SceneCollection* collection = GetCurrentSceneCollection();
  if (!collection)
    return;
  for (obs_proxy::VolumeController* controller : collection->GetVolumeControllers()) {
    if (controller->name() != name)
      continue;
    controller->SetMuted(!controller->IsMuted());
    if (silent)
      return;
    // Read back after the change rather than computed from the old value, so the notice shows the
    // state the controller really has.
    const bool muted = controller->IsMuted();
    if (id == IDC_TOGGLE_MIC_MUTE)
      ShowNotice(obs, muted ? kNoticeMicrophoneMuted : kNoticeMicrophoneUnmuted);
    else
      ShowNotice(obs, muted ? kNoticeDesktopAudioMuted : kNoticeDesktopAudioUnmuted);
    // The first controller with the right name is the only one toggled.
    return;
  }
}

// Window and application commands -------------------------------------------------

void OnReloginAnswered(const std::wstring& caption) {
  if (caption.empty() || caption == Text(IDS_MESSAGEBOX_CANCEL))
    return;
  // The relogin itself waits: the flag is picked up by ExitWaiter::FinishExit once the outputs are
  // down, so a running recording can finish its file first.
  g_state.relogin_after_exit = true;
  ExitApplication();
}

void OnLoginExpiredClosed(const std::wstring& caption) {
  // The caption is not looked at, so closing the box without pressing the button has the same
  // effect as pressing it.
  GetOrvelleProcess()->HandleLoginExpired();
}

void OnRoomLockedClosed(const std::wstring& caption) {
  OrvelleCommandOwner* obs = CurrentApplication();
  if (!obs)
    return;
  CommandParams params;
  // Also runs however the box was closed: a locked room may not stay live just because the message
  // was dismissed.
  obs->command_controller()->ExecuteCommandWithParams(IDC_STOP_STREAMING, &params);
}

void OnCopyableNoticeAnswered(const std::wstring& caption) {
  if (caption != Text(IDS_COPYABLE_NOTICE_COPY))
    return;
  // The writer hands its text to the clipboard when it is destroyed, which is at the end of this
  // function.
  ui::ScopedClipboardWriter writer(ui::Clipboard::GetForCurrentThread(), ui::Clipboard::BUFFER_STANDARD);
  writer.WriteText(GetLocalizedString(IDS_COPYABLE_NOTICE_TEXT));
  if (OrvelleOBSView* view = MainView(CurrentApplication()))
    HotkeyNotifyView::ShowTextNotify(GetLocalizedString(IDS_COPYABLE_NOTICE_COPIED), view->GetPreviewBoundsInScreen(),
                                     gfx::ImageSkia(), nullptr);
}

// Handles the ids that ExecuteKessamoCommand does not list. There is no default case, so an id
// unknown here as well is ignored without a message. |window| is null while there is no main view,
// so cases that use it directly test it first.
void ExecuteWindowCommand(OrvelleCommandOwner* obs, int id, CommandParams* params) {
  views::Widget* window = MainWindow(obs);
  switch (id) {
    case IDC_CLOSE_MAIN_WINDOW:
      CloseMainWindow(obs, params);
      break;
    case IDC_EXIT:
      ActivateMainWindow(obs);
      ExitApplication();
      break;
    case IDC_RELOGIN_PROMPT:
      ActivateMainWindow(obs);
      ShowBox(obs, IDS_MESSAGEBOX_TITLE_NOTICE, Text(IDS_RELOGIN_MESSAGE), {IDS_MESSAGEBOX_OK, IDS_MESSAGEBOX_CANCEL},
              base::Bind(&OnReloginAnswered));
      break;
    case IDC_LOGIN_EXPIRED_PROMPT:
      ActivateMainWindow(obs);
      ShowBox(obs, IDS_MESSAGEBOX_TITLE_NOTICE, Text(IDS_LOGIN_EXPIRED_MESSAGE), {IDS_MESSAGEBOX_OK},
              base::Bind(&OnLoginExpiredClosed));
      break;
    case IDC_MINIMIZE_MAIN_WINDOW:
      if (window)
        window->Minimize();
      break;
    case IDC_MAXIMIZE_MAIN_WINDOW:
      if (window)
        window->Maximize();
      break;
    case IDC_RESTORE_MAIN_WINDOW:
      if (window)
        window->Restore();
      break;
    case IDC_SHOW_MAIN_WINDOW:
      if (window) {
        window->Show();
        window->Activate();
      }
      break;
    case IDC_ROOM_LOCKED_PROMPT:
      if (window)
        window->Activate();
      ShowBox(obs, IDS_MESSAGEBOX_TITLE_NOTICE, Text(IDS_ROOM_LOCKED_MESSAGE), {IDS_MESSAGEBOX_OK},
              base::Bind(&OnRoomLockedClosed));
      break;
    case IDC_SHOW_COPYABLE_NOTICE:
      ShowBox(obs, IDS_COPYABLE_NOTICE_TITLE, Text(IDS_COPYABLE_NOTICE_MESSAGE) + Text(IDS_COPYABLE_NOTICE_TEXT),
              {IDS_COPYABLE_NOTICE_COPY}, base::Bind(&OnCopyableNoticeAnswered));
      break;
    case IDC_SHOW_SETTINGS: {
      if (FlashModalChildOf(obs))
        break;
      // Without data the settings open on page 0.
      const int* page = CommandData<int>(params);
      ShowSettingsDialog(MainView(obs), page ? *page : 0);
      break;
    }
    case IDC_SHOW_LIVE_PARTITION:
      if (g_state.room_info_updating)
        break;
      // The chooser was opened by hand here, so confirming it should only update the room. A
      // pending start left over from before would make RoomInfoUpdated go live.
      g_state.pending_live_start = false;
      OpenLivePartitionWindow();
      break;
    case IDC_SHOW_NOVICE_GUIDE: {
      const int* step = CommandData<int>(params);
      OrvelleOBSView* view = MainView(obs);
      if (!step || !view)
        break;
      view->SetNoviceGuideStep(*step);
      // The guide's trial source lives in the current scene: no switch
      // while it covers the window.
      g_state.scene_switch_allowed = *step != 0 && *step != 1;
      break;
    }
    case IDC_SHOW_WEB_DIALOG: {
      const WebPageRequest* request = CommandData<WebPageRequest>(params);
      if (!request || request->url.empty())
        break;
      // Only the site's own pages open in the signed-in browser.
      if (!orvelle::IsPageOfSite(request->url, orvelle::GetSiteUrl())) {
        LOG(WARNING) << "Web page dialog refused a page outside the site";
        break;
      }
      ShowWebDialog(window, request->url, request->flag != 0);
      break;
    }
    case IDC_SHOW_LUCKY_GIFT: {
      const WebPageRequest* request = CommandData<WebPageRequest>(params);
      // A request with an address opens the information page; a missing request counts like an
      // empty address and opens the native record window.
      if (request && !request->url.empty())
        ShowLuckyGiftInfoWindow(window, request->url);
      else
        ShowLuckyGiftRecordWindow(window);
      break;
    }
    case IDC_SHOW_VOLUME_CONTROL:
      ShowVolumeWindow(window);
      break;
    case IDC_CHECK_FOR_UPDATES: {
      // No data counts as false, which opens the window without offering an update.
      const bool* ask = CommandData<bool>(params);
      LOG(INFO) << CommandIdName(id) << ": the update window" << (ask && *ask ? " offers an update" : "");
      CheckForUpdatesView::ShowWindow(ask && *ask, Application(obs)->updates_presenter());
      break;
    }
    case IDC_OPEN_LOG_FOLDER:
      orvelle::RevealDebugLog();
      break;
    case IDC_SHOW_GIFTBOX:
      ShowGiftboxWindow();
      break;
    case IDC_SHOW_COLIVE:
      ColiveFrameView::ShowWindow(ColiveFrameView::OpenFlags());
      break;
    case IDC_SHOW_MELEE: {
      const auto* entry = CommandData<secret::LiveStreamingService::BattlePanelEntryInfo>(params);
      OrvelleOBSView* view = MainView(obs);
      // Both the battle data and a main view with a widget are needed, as the panel is opened over
      // that widget.
      if (entry && view && view->GetWidget())
        ShowMeleePanelWindow(view->GetWidget()->GetNativeView(), *entry);
      break;
    }
    case IDC_CLEAR_DANMAKU_TTS_QUEUE:
      if (DmkqinaBridge* bridge = Application(obs)->dmkqina_bridge())
        bridge->ClearTTSQueue();
      ShowNotice(obs, kNoticeSpeechQueueCleared);
      break;
  }
}

}  // namespace

KessamoCommandState* GetKessamoCommandStateForTesting() {
  return &g_state;
}

// Asks for both stops through the commands first, while the outputs are still running, then leaves
// the rest to ExitWaiter. The waiter asks the outputs directly as well, so a stop command that did
// not run is made up for there. The function returns before the program has ended, and calling it
// again is harmless because the waiter starts only once.
void ExitApplication() {
  VLOG(1) << "Exit requested";
  OutputController* outputs = Outputs();
  if (outputs->IsRecording())
    Execute(IDC_STOP_RECORDING);
  if (outputs->IsStreaming())
    Execute(IDC_STOP_STREAMING);
  OrvelleCommandOwner* obs = CurrentApplication();
  if (OrvelleOBSView* view = MainView(obs)) {
    if (view->HasModalChild())
      LOG(INFO) << "--- Process Exit ---";
  }
  // Open windows, modal ones included, close with the rest once the
  // outputs are down, so that nothing is cut off and nothing is lost.
  ExitWaiter::Start();
}

// The last gate before a stream starts. With fresh room information it goes live at once.
// Otherwise it notes the pending start and opens the chooser; confirming there updates the room,
// and RoomInfoUpdated then completes the start.
void StartLiveIfRoomInfoFresh(bool from_hotkey) {
  const base::TimeTicks updated = Outputs()->GetRoomInfoUpdateTime();
  if (base::TimeTicks::Now() > updated + kRoomInfoFreshness) {
    g_state.pending_live_start = true;
    OpenLivePartitionWindow();
    return;
  }
  if (from_hotkey)
    ShowNotice(CurrentApplication(), kNoticeStreamingStarted);
  Outputs()->StartLiveStreaming();
}

// The entry point for commands on the UI thread. |params| carries data whose type depends on the
// id, and it belongs to the caller, so anything needed after the return is copied. Several cases
// send a second command through Execute and so come back into this function with another id.
void ExecuteKessamoCommand(OrvelleCommandOwner* obs, int id, CommandParams* params) {
  switch (id) {
    case IDC_START_RECORDING: {
      // The caller must have checked the state: recording starts only from ready and, in the next
      // case, stops only while running. The toggle command below makes these checks itself.
      DCHECK(Outputs()->IsRecordingReady());
      const bool* notice = CommandData<bool>(params);
      if (notice && *notice)
        ShowNotice(obs, kNoticeRecordingStarted);
      Outputs()->StartRecording();
      return;
    }
    case IDC_STOP_RECORDING:
      DCHECK(Outputs()->IsRecording());
      Outputs()->StopRecording();
      return;
    case IDC_START_STREAMING:
      StartStreaming(obs, params);
      return;
    case IDC_STOP_STREAMING:
      DCHECK(Outputs()->IsStreaming());
      Outputs()->StopLiveStreaming();
      return;
    case IDC_END_LIVE:
      DCHECK(Outputs()->IsStreaming());
      Outputs()->EndLive();
      return;
    case IDC_TOGGLE_STREAMING: {
      // Live and recording toggles wait while a co-streaming session runs.
      if (!orvelle::IsColiveIdle())
        return;
      // A stream that is neither running nor ready is still starting or stopping, and the toggle
      // then does nothing.
      if (Outputs()->IsStreaming()) {
        Execute(IDC_STOP_STREAMING);
        ShowNotice(obs, kNoticeStreamingStopped);
      } else if (Outputs()->IsStreamingReady()) {
        // Tells StartStreaming to show the started notice, which it leaves until the stream can
        // really start. The stop branch above shows its own notice.
        bool from_hotkey = true;
        Execute(IDC_START_STREAMING, &from_hotkey);
      }
      return;
    }
    case IDC_TOGGLE_RECORDING: {
      if (!orvelle::IsColiveIdle())
        return;
      if (Outputs()->IsRecording()) {
        Execute(IDC_STOP_RECORDING);
        ShowNotice(obs, kNoticeRecordingStopped);
      } else if (Outputs()->IsRecordingReady()) {
        bool notice = true;
        Execute(IDC_START_RECORDING, &notice);
      }
      return;
    }
    case IDC_ROOM_INFO_UPDATING:
      RoomInfoUpdating();
      return;
    case IDC_ROOM_INFO_UPDATED:
      RoomInfoUpdated(obs);
      return;
    case IDC_ROOM_INFO_UPDATE_FAILED:
      RoomInfoUpdateFailed(obs, params);
      return;
    case IDC_ADD_SOURCE:
      AddSource(obs, CommandData<SourceCreateParams>(params));
      return;
    case IDC_ADD_ALBUM:
    case IDC_ADD_IMAGE:
    case IDC_ADD_COLOR: {
      static const std::map<int, SourceItemId> kKinds = {{IDC_ADD_ALBUM, SourceItemId::Album},
                                                        {IDC_ADD_IMAGE, SourceItemId::Image},
                                                        {IDC_ADD_COLOR, SourceItemId::Color}};
      SourceCreateParams create;
      create.item_id = kKinds.at(id);
      // Goes through the add command, so these three shortcuts share the creation, property window
      // and confirmation steps of AddSource.
      Execute(IDC_ADD_SOURCE, &create);
      return;
    }
    case IDC_SCENEITEM_TRANSFORM_1:
    case IDC_SCENEITEM_TRANSFORM_2:
    case IDC_SCENEITEM_MOVE_TOP:
    case IDC_SCENEITEM_MOVE_BOTTOM:
    case IDC_SCENEITEM_MOVE_UP:
    case IDC_SCENEITEM_MOVE_DOWN:
    case IDC_SCENEITEM_SELECT_ONLY:
    case IDC_SCENEITEM_DESELECT:
    case IDC_SCENEITEM_TOGGLE_VISIBLE:
    case IDC_SCENEITEM_TOGGLE_LOCK:
    case IDC_SCENEITEM_REORDER:
      // Without item data these commands do nothing; otherwise the id is passed on unchanged to
      // the UI proxy.
      if (const auto* item = CommandData<obs_proxy_ui::SceneItemCmdParams>(params))
        ExecuteSceneItemCommand(id, *item);
      return;
    case IDC_SCENEITEM_INTERACT:
    case IDC_SCENEITEM_PROPERTIES: {
      const auto* item = CommandData<obs_proxy_ui::SceneItemCmdParams>(params);
      // The command names its scene and item instead of pointing at them, so either may be gone by
      // the time it runs.
      obs_proxy::Scene* scene = item ? FindScene(item->scene_name) : nullptr;
      DCHECK(scene);
      obs_proxy::SceneItem* scene_item = scene ? scene->GetItem(base::WideToUTF8(item->item_name)) : nullptr;
      DCHECK(scene_item);
      if (!scene_item)
        return;
      if (id == IDC_SCENEITEM_INTERACT) {
        ShowBrowserInteractionWindow(MainNativeView(obs), scene_item);
        return;
      }
      if (HasSourcePropertyWindow(scene_item->type())) {
        g_state.scene_switch_allowed = false;
        // The 1 marks an item that already exists, where AddSource passes 0 for a new one.
        // AllowSceneSwitch ignores the result, so switching comes back whether the window ends in
        // OK or is cancelled.
        ShowSourcePropertyWindow(scene_item->type(), MainWindow(obs), scene_item, 1, base::Bind(&AllowSceneSwitch));
        return;
      }
      ShowNoPropertyWindow(id, scene_item, MainWindow(obs), 1);
      return;
    }
    case IDC_SCENEITEM_DELETE: {
      const auto* item = CommandData<obs_proxy_ui::SceneItemCmdParams>(params);
      if (!item)
        return;
      g_state.scene_switch_allowed = false;
      ShowBox(obs, IDS_MESSAGEBOX_TITLE_NOTICE, Text(IDS_DELETE_SOURCE_MESSAGE),
              {IDS_MESSAGEBOX_OK, IDS_MESSAGEBOX_CANCEL}, base::Bind(&OnDeleteAnswered, *item));
      return;
    }
    case IDC_DRAG_MODE_CUT:
    case IDC_DRAG_MODE_STRETCH:
    case IDC_DRAG_MODE_ZOOM:
      SetDragMode(id);
      return;
    case IDC_SCENEITEM_NOTIFY: {
      // The details live on the stack and are valid only during the notification, so observers
      // must not keep the pointer.
      const orvelle::SceneItemCommandDetails details{id, params};
      orvelle::Notify<orvelle::NOTIFICATION_SCENEITEM_COMMAND>(&details);
      return;
    }
    case IDC_SWITCH_SCENE_1:
    case IDC_SWITCH_SCENE_2:
    case IDC_SWITCH_SCENE_3:
      SwitchScene(obs, id);
      return;
    case IDC_SET_SYSVOL_TOGGLE_ALLOWED: {
      const bool* allowed = CommandData<bool>(params);
      // Missing data counts as not allowed.
      g_state.sysvol_toggle_allowed = allowed && *allowed;
      return;
    }
    case IDC_TOGGLE_MIC_MUTE:
    case IDC_TOGGLE_SYSVOL_MUTE:
      ToggleMute(obs, id, params);
      return;
    case IDC_SCENEITEM_QUEUE_FIT_TO_SCREEN:
    case IDC_SCENEITEM_FIT_TO_SCREEN:
    case IDC_DANMAKU_OPEN_USER_SPACE:
    case IDC_DANMAKU_USER_MUTE:
    case IDC_DANMAKU_USER_BLACKLIST:
    case IDC_DANMAKU_USER_NOTIFY:
      // These ids are not meant to arrive here; fitting a new item, for one, is sent by
      // OnNewSourceConfirmed straight to the UI proxy. Builds with DCHECK stop at this line,
      // others ignore the command.
      DCHECK(false) << "Unhandled command " << id;
      return;
    default:
      ExecuteWindowCommand(obs, id, params);
  }
}
