/*
 * Builds the bottom toolbar and keeps it in step with recording, streaming, co-streaming and the
 * server's entrances. Clicks only issue commands or presenter requests; the button states change
 * later, when callbacks and notifications report what happened. The child views are created when
 * the toolbar first enters a view hierarchy, before observation starts, because most callbacks use
 * the buttons without a null check. colive_running_ is shared by the output callbacks and holds
 * the record and live buttons disabled while co-streaming runs. Entrances stay hidden until a
 * server reply or room message shows them, and each such change goes through Relayout.
 */
#include "orvelle/orvelle/ui/toolbar/toolbar_view.h"

#include <algorithm>
#include <cstring>

#include "base/bind.h"
#include "base/logging.h"
#include "base/notification/notification_service.h"
#include "base/prefs/pref_service.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/application/kessamo_command_data.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"
#include "orvelle/orvelle/kessamo/obs/obs_proxy_service.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/profile.h"
#include "orvelle/orvelle/ui/controls/orvelle_bubble_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_notify_box.h"
#include "orvelle/orvelle/ui/toolbar/toolbar_giftbox_button.h"
#include "orvelle/orvelle/ui/toolbar/toolbar_presenter_impl.h"
#include "orvelle/orvelle/ui/toolbar/toolbar_record_live_button.h"
#include "orvelle/orvelle/ui/toolbar/toolbar_usage_reports.h"
#include "orvelle/orvelle/ui/toolbar/volume/toolbar_volume_ctrl.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_bridge.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_sign_up_window.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/image/image_skia_operations.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr char kDanmakuShowPref[] = "danmaku.show";
// Both names are compared exactly with the volume controllers' names in AudioDeviceFound; a device
// under another name leaves its warning in place.
constexpr char kDesktopAudioName[] = "Desktop Audio";
constexpr char kMicrophoneName[] = "Mic/Aux";
constexpr int kEdgePadding = 21;
constexpr int kFeatureSpacing = 24;
constexpr int kThemeColorWarningText = 12;
constexpr int kThemeColorSeparator = 14;
// Plain integers that ShowBubble casts to views::BubbleBorder::Arrow, so they have to agree with
// that enum's values.
constexpr int kArrowBelow = 0;
constexpr int kArrowAbove = 3;
constexpr int kBubbleFadeDelayMs = 2000;
constexpr int kBubbleFadeDurationMs = 1000;



// The program's UI proxy, or null while the engine layer has none.
obs_proxy_ui::UIProxyImpl* UIProxy() {
  // The cast is unchecked and holds only while the installed proxy is a UIProxyImpl.
  return static_cast<obs_proxy_ui::UIProxyImpl*>(obs_proxy_ui::UIProxy::GetInstance());
}

orvelle::OutputController* Outputs() {
  return orvelle::OutputController::GetInstance();
}

// Null while the view is in no widget; a message box opened then gets no parent window.
gfx::NativeView MainWindowOf(views::View* view) {
  views::Widget* widget = view->GetWidget();
  return widget ? widget->GetTopLevelWidget()->GetNativeView() : nullptr;
}

// A picture that cannot be loaded leaves that state as it was, and the disabled state is not
// touched at all.
void SetImages(views::LabelButton* button, int normal, int hot, int pressed) {
  const int ids[] = {normal, hot, pressed};
  const views::CustomButton::ButtonState states[] = {views::CustomButton::STATE_NORMAL, views::CustomButton::STATE_HOVERED,
                                               views::CustomButton::STATE_PRESSED};
  for (int i = 0; i < 3; ++i) {
    if (gfx::ImageSkia* image = GetImageSkiaNamed(ids[i]))
      button->SetImage(states[i], *image);
  }
}

void SetImageForAllStates(OrvelleLabelButton* button, int id) {
  if (gfx::ImageSkia* image = GetImageSkiaNamed(id))
    button->SetImageForAllStates(*image);
}

// The request and the parameters live on this stack frame, so the command has to finish reading
// them before it returns.
void OpenPage(int command_id, const std::string& url) {
  WebPageRequest request{url, 0};
  CommandParams params;
  params.data = &request;
  orvelle::ExecuteApplicationCommand(command_id, &params);
}

// Dynamic entrances keep their place in the bar's width while hidden.
class ToolBarDynamicButton : public OrvelleLabelButton {
 public:
  using OrvelleLabelButton::OrvelleLabelButton;

  // Reports no size while hidden; EntranceGroup adds the missing width back on the level of the
  // row.
  gfx::Size GetPreferredSize() override { return visible() ? OrvelleLabelButton::GetPreferredSize() : gfx::Size(); }
  const char* GetClassName() const override { return ToolBarView::kDynamicButtonClassName; }

  // Goes past the override above to the base class, which gives the button's width even while it
  // is hidden.
  int GetLabelButtonPreferredWidth() { return OrvelleLabelButton::GetPreferredSize().width(); }
};

// The entrance buttons' row. Dynamic entrances keep their width in it while
// hidden, so the bar does not change its width when the server switches
// them on or off.
class EntranceGroup : public views::View {
 public:
  gfx::Size GetPreferredSize() override {
    gfx::Size size = views::View::GetPreferredSize();
    for (int i = 0; i < child_count(); ++i) {
      views::View* child = child_at(i);
      // The name test has to come before the cast: the co-streaming button in this row is a plain
      // OrvelleLabelButton, and its width is not reserved while hidden. For a hidden dynamic
      // button 60 wide the row grows by 60, without the spacing between buttons.
      if (!child->visible() && strcmp(child->GetClassName(), ToolBarView::kDynamicButtonClassName) == 0)
        size.Enlarge(static_cast<ToolBarDynamicButton*>(child)->GetLabelButtonPreferredWidth(), 0);
    }
    return size;
  }
};

}  // namespace

// The class name the dynamic buttons answer, spelled as stored.
const char ToolBarView::kDynamicButtonClassName[] = "ToolBarDynamicButtton";

ToolBarView::ToolBarView(std::unique_ptr<ToolBarPresenter> presenter) : presenter_(std::move(presenter)) {
  // A caller may pass its own presenter; null selects the real one, which sends nothing when there
  // is no service core.
  if (!presenter_)
    presenter_ = std::make_unique<ToolBarPresenterImpl>(this, orvelle::GetSecretCore());
  if (OrvelleBroadcastService* service = OrvelleBroadcastService::Get()) {
    service->observer_list().AddObserver(this);
    // Remembers that the registration took place, so the destructor removes only what was added
    // here.
    hearing_room_ = true;
  }
}

ToolBarView::~ToolBarView() {
  // Also runs when the view has already left its hierarchy, so the steps of StopObserving must
  // bear a second call.
  StopObserving();
  if (!hearing_room_)
    return;
  if (OrvelleBroadcastService* service = OrvelleBroadcastService::Get())
    service->observer_list().RemoveObserver(this);
}

// Layout ------------------------------------------------------------------

gfx::Size ToolBarView::GetPreferredSize() {
  gfx::Size size = views::View::GetPreferredSize();
  size.set_height(std::max(0, size.height()));
  return size;
}

void ToolBarView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // The views framework also calls this when an ancestor or a child is added or removed; only the
  // toolbar's own move matters.
  if (details.child != this)
    return;
  if (details.is_add) {
    // Built once and reused if the toolbar is added again. This must come before StartObserving,
    // which may at once update the overlay button and the audio controls.
    if (!record_button_)
      InitViews();
    StartObserving();
  } else {
    StopObserving();
  }
}

// The tag is what ButtonPressed uses to tell the buttons apart, so each button needs its own.
OrvelleLabelButton* ToolBarView::CreateFeatureButton(int text_id, int tag) {
  auto* button = new OrvelleLabelButton(this, GetLocalizedString(text_id));
  button->SetStyle(kStyleFunction, false);
  button->SetFont(kFontPrimary);
  button->set_tag(tag);
  return button;
}

// Starts hidden, because only a server reply or room message decides whether the entrance is
// shown.
OrvelleLabelButton* ToolBarView::CreateDynamicButton(const base::string16& text, int image_id, int tag) {
  auto* button = new ToolBarDynamicButton(this, text);
  button->SetStyle(kStyleFunction, false);
  button->SetFont(kFontPrimary);
  button->set_tag(tag);
  SetImageForAllStates(button, image_id);
  button->SetVisible(false);
  return button;
}

void ToolBarView::InitViews() {
  // Gets no picture here; OnDanmakuShowChanged sets it from the stored preference once observation
  // starts.
  overlay_toggle_ = CreateFeatureButton(IDS_TOOLBAR_OVERLAY, kTagOverlay);
  settings_button_ = CreateFeatureButton(IDS_TOOLBAR_SETTINGS, kTagSettings);
  SetImages(settings_button_, IDR_TOOLBAR_SETTINGS, IDR_TOOLBAR_SETTINGS_HOVER, IDR_TOOLBAR_SETTINGS_HOVER);
  giftbox_button_ = new ToolBarGiftboxButton(this, GetLocalizedString(IDS_TOOLBAR_GIFTBOX));
  giftbox_button_->SetStyle(kStyleFunction, false);
  giftbox_button_->SetFont(kFontPrimary);
  giftbox_button_->set_tag(kTagGiftbox);

  entrance_group_ = new EntranceGroup;
  entrance_group_->SetLayoutManager(new views::BoxLayout(views::BoxLayout::kHorizontal, 0, 0, kFeatureSpacing));
  colive_button_ = CreateFeatureButton(IDS_TOOLBAR_COLIVE, kTagColive);
  SetImages(colive_button_, IDR_TOOLBAR_COLIVE, IDR_TOOLBAR_COLIVE_HOVER, IDR_TOOLBAR_COLIVE_HOVER);
  colive_button_->SetVisible(false);
  // Has no text yet: the title arrives with the server's reply and is set in ApplyDynamicInfo.
  lucky_gift_button_ = CreateDynamicButton(base::string16(), IDR_TOOLBAR_ACTIVITY, kTagLuckyGift);
  battle_button_ = CreateDynamicButton(u"大乱斗", IDR_TOOLBAR_BATTLE, kTagBattle);
  activity_button_ = CreateDynamicButton(u"机甲大作战", IDR_TOOLBAR_ACTIVITY, kTagActivity);
  entrance_group_->AddChildView(colive_button_);
  entrance_group_->AddChildView(lucky_gift_button_);
  entrance_group_->AddChildView(battle_button_);
  entrance_group_->AddChildView(activity_button_);

  desktop_audio_control_ = new ToolBarVolumeCtrl(VolumeCtrlType::DesktopAudio);
  microphone_control_ = new ToolBarVolumeCtrl(VolumeCtrlType::Microphone);
  audio_devices_button_ = new OrvelleImageButton(this);
  audio_devices_button_->set_tag(kTagAudioDevices);
  audio_devices_button_->SetTooltipText(GetLocalizedString(IDS_TOOLBAR_AUDIO_DEVICES));
  const std::pair<views::CustomButton::ButtonState, int> device_images[] = {
      {views::CustomButton::STATE_NORMAL, IDR_TOOLBAR_AUDIO_DEVICES},
      {views::CustomButton::STATE_HOVERED, IDR_TOOLBAR_AUDIO_DEVICES_HOVER},
      {views::CustomButton::STATE_PRESSED, IDR_TOOLBAR_AUDIO_DEVICES_HOVER},
      {views::CustomButton::STATE_DISABLED, IDR_TOOLBAR_AUDIO_DEVICES_DISABLED}};
  for (const auto& [state, id] : device_images) {
    if (gfx::ImageSkia* image = GetImageSkiaNamed(id))
      audio_devices_button_->SetImage(state, image);
  }
  // Stays disabled until AudioDeviceFound sees the microphone.
  audio_devices_button_->SetEnabled(false);
  record_button_ = new ToolBarRecordLiveButton(ToolBarRecordLiveButton::Kind::kRecord, this, kTagRecord,
                                               GetLocalizedString(IDS_TOOLBAR_START_RECORDING));
  live_button_ = new ToolBarRecordLiveButton(ToolBarRecordLiveButton::Kind::kLive, this, kTagLive,
                                             GetLocalizedString(IDS_TOOLBAR_START_LIVE));

  using views::GridLayout;
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  // Four columns for the overlay, settings and gift box buttons and the entrance group. The group
  // takes a single column, so the number of visible entrances does not affect the grid.
  views::ColumnSet* features = layout->AddColumnSet(0);
  features->AddPaddingColumn(0, kEdgePadding);
  for (int i = 0; i < 4; ++i) {
    if (i > 0)
      features->AddPaddingColumn(0, kFeatureSpacing);
    features->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  }
  features->AddPaddingColumn(0, kEdgePadding);
  views::ColumnSet* controls = layout->AddColumnSet(1);
  // 6 + 21 = 27 pixels, so the volume controls start slightly further in than the feature buttons
  // above them.
  controls->AddPaddingColumn(0, 6 + kEdgePadding);
  controls->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  controls->AddPaddingColumn(0, 24);
  controls->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  controls->AddPaddingColumn(0, 12);
  controls->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  // The only column with a resize weight: it takes all spare width and so pushes the record and
  // live buttons to the right edge.
  controls->AddPaddingColumn(1, 0);
  controls->AddPaddingColumn(0, kEdgePadding);
  controls->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  controls->AddPaddingColumn(0, 12);
  controls->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  controls->AddPaddingColumn(0, kEdgePadding);

  layout->AddPaddingRow(0, 6);
  // AddView fills the columns in order and passes over padding, so the calls below must keep the
  // order of the column set.
  layout->StartRow(0, 0);
  layout->AddView(overlay_toggle_);
  layout->AddView(settings_button_);
  layout->AddView(giftbox_button_);
  layout->AddView(entrance_group_);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 1);
  layout->AddView(desktop_audio_control_);
  layout->AddView(microphone_control_);
  layout->AddView(audio_devices_button_);
  layout->AddView(record_button_);
  layout->AddView(live_button_);
  layout->AddPaddingRow(0, 12);
}

void ToolBarView::OnPaint(gfx::Canvas* canvas) {
  // The base class paints first so that its background cannot cover the warnings and lines drawn
  // below.
  views::View::OnPaint(canvas);
  const std::pair<bool, views::View*> warnings[] = {{desktop_audio_missing_, desktop_audio_control_},
                                                    {microphone_missing_, microphone_control_}};
  const int text_ids[] = {IDS_TOOLBAR_DESKTOP_AUDIO_MISSING, IDS_TOOLBAR_MICROPHONE_MISSING};
  for (int i = 0; i < 2; ++i) {
    if (!warnings[i].first || !warnings[i].second)
      continue;
    // The strings are looked up once, on the first paint that shows a warning, and reused on later
    // paints.
    static const base::string16 kTexts[] = {GetLocalizedString(text_ids[0]), GetLocalizedString(text_ids[1])};
    const gfx::Rect area = warnings[i].second->bounds();
    // The text hangs from the lower edge of its volume control: with a bottom of 60 it starts at
    // 56 and runs into the padding row below.
    canvas->DrawStringInt(kTexts[i], kFontPx12, GetThemeColor(kThemeColorWarningText), area.x() + 2,
                          area.bottom() - 4, area.width(), kFontPx12.GetHeight(), 0);
  }
  // The upper line is placed relative to the record button, so no line can be drawn before the
  // child views exist.
  if (!record_button_)
    return;
  const SkColor separator = GetThemeColor(kThemeColorSeparator);
  // The 12 repeats the padding row between the two rows. A record button at 50 gives y = 38, and
  // the two-pixel line covers 37 and 38.
  const int y = record_button_->y() - 12;
  // The lower bound of zero guards against a very narrow bar: a width of 40 would otherwise give
  // 40 - 42 = -2.
  canvas->FillRect(gfx::Rect(kEdgePadding, y - 1, std::max(0, width() - 2 * kEdgePadding), 2), separator);
  canvas->FillRect(gfx::Rect(0, height() - 2, width(), 2), separator);
}

void ToolBarView::Relayout() {
  // Layout runs at once instead of waiting for the next pass, because the position logging below
  // needs the new bounds.
  InvalidateLayout();
  Layout();
  SchedulePaint();
  LogEntranceMoves(colive_button_, "Co-streaming", &colive_logged_at_);
  LogEntranceMoves(battle_button_, "Battle", &battle_logged_at_);
}

// Observation ----------------------------------------------------------------

void ToolBarView::StartObserving() {
  for (int type : {orvelle::NOTIFICATION_GIFTBOX_SHOWN, orvelle::NOTIFICATION_GIFTBOX_CLOSED,
                   orvelle::NOTIFICATION_ROOM_MESSAGE_RECONNECT, orvelle::NOTIFICATION_START_STREAMING_REQUESTED,
                   orvelle::NOTIFICATION_DEFERRED_71, orvelle::NOTIFICATION_START_STREAMING_BUSY,
                   orvelle::NOTIFICATION_START_STREAMING_IDLE}) {
    // The test prevents a second registration if observation is started again without a stop in
    // between.
    if (!registrar_.IsRegistered(this, type, NotificationService::AllSources()))
      registrar_.Add(this, type, NotificationService::AllSources());
  }
  if (PrefService* prefs = orvelle::GetUserPrefs()) {
    // Drops earlier registrations first, so that a repeated start does not add the same callback
    // twice.
    pref_registrar_.RemoveAll();
    pref_registrar_.Init(prefs);
    pref_registrar_.Add(kDanmakuShowPref,
                        base::Bind(&ToolBarView::OnDanmakuShowChanged, weak_factory_.GetWeakPtr()));
    // The registrar reports only later changes, so the stored value is applied by hand once.
    OnDanmakuShowChanged();
  }
  if (obs_proxy_ui::UIProxyImpl* ui_proxy = UIProxy()) {
    ui_proxy->AddObserver(this);
    observing_ui_proxy_ = true;
    // If the collection was ready before this observer was added, no further call would announce
    // it, so the devices are searched now.
    if (ui_proxy->IsSceneCollectionReady())
      FindAudioDevices();
  }
  if (!status_)
    status_ = std::make_unique<ObsStatus>(this);
  orvelle::ColiveUIPresenter::GetInstance()->AddObserver(this);
}

void ToolBarView::StopObserving() {
  orvelle::ColiveUIPresenter::GetInstance()->RemoveObserver(this);
  registrar_.RemoveAll();
  pref_registrar_.RemoveAll();
  // The proxy is looked up afresh because it may have gone since the start; the flag is cleared in
  // either case.
  if (observing_ui_proxy_) {
    if (obs_proxy_ui::UIProxyImpl* ui_proxy = UIProxy())
      ui_proxy->RemoveObserver(this);
    observing_ui_proxy_ = false;
  }
  status_.reset();
}

// The overlay picture follows the stored preference and not the click, so changes made elsewhere
// show here as well. It runs once when observation starts and then on each change.
void ToolBarView::OnDanmakuShowChanged() {
  PrefService* prefs = orvelle::GetUserPrefs();
  if (!prefs || !overlay_toggle_ || !prefs->FindPreference(kDanmakuShowPref))
    return;
  overlay_shown_ = prefs->GetBoolean(kDanmakuShowPref);
  SetImageForAllStates(overlay_toggle_, overlay_shown_ ? IDR_TOOLBAR_OVERLAY_ON : IDR_TOOLBAR_OVERLAY_OFF);
}

void ToolBarView::OnSceneCollectionReady() {
  FindAudioDevices();
}

// Feeds the devices that already exist through the same path as OnAudioSourceActivated, which
// covers those that appear later.
void ToolBarView::FindAudioDevices() {
  OBSProxyService* service = OBSProxyService::GetInstance();
  obs_proxy::CoreProxy* core = service ? service->GetCoreProxy() : nullptr;
  obs_proxy::SceneCollection* collection = core ? core->GetSceneCollection() : nullptr;
  if (!collection)
    return;
  for (obs_proxy::VolumeController* controller : collection->GetVolumeControllers())
    AudioDeviceFound(controller->name());
}

void ToolBarView::OnAudioSourceActivated(obs_proxy::VolumeController* controller) {
  if (controller)
    AudioDeviceFound(controller->name());
}

// Works in one direction: a found device clears its warning, and hearing the same name again does
// nothing because the flag is already off. Only the microphone enables the device button.
void ToolBarView::AudioDeviceFound(const std::string& name) {
  if (name == kMicrophoneName && microphone_missing_) {
    microphone_missing_ = false;
    if (audio_devices_button_)
      audio_devices_button_->SetEnabled(true);
    SchedulePaint();
  } else if (name == kDesktopAudioName && desktop_audio_missing_) {
    desktop_audio_missing_ = false;
    SchedulePaint();
  }
}

// Output states ----------------------------------------------------------------

void ToolBarView::SetRecordState(bool enabled, int text_id) {
  // Co-streaming overrides the wanted state, but the text still changes, so it is up to date when
  // co-streaming ends. SetLiveState follows the same rule.
  record_button_->SetEnabled(enabled && !colive_running_);
  record_button_->SetText(GetLocalizedString(text_id));
}

void ToolBarView::SetLiveState(bool enabled, int text_id) {
  live_button_->SetEnabled(enabled && !colive_running_);
  live_button_->SetText(GetLocalizedString(text_id));
  VLOG(1) << "Live button " << (enabled ? "enabled" : "disabled") << ", showing \""
          << base::UTF16ToUTF8(GetLocalizedString(text_id)) << "\"";
}

void ToolBarView::OnRecordingStarting() {
  SetRecordState(false, IDS_TOOLBAR_RECORDING_STARTING);
}

void ToolBarView::OnRecordingStarted() {
  record_button_->SetEnabled(!colive_running_);
  // Starting the timer also switches the button to its recording picture.
  record_button_->StartTimer();
  record_button_->SetText(GetLocalizedString(IDS_TOOLBAR_STOP_RECORDING));
}

void ToolBarView::OnRecordingStopping() {
  record_button_->StopTimer();
  SetRecordState(false, IDS_TOOLBAR_RECORDING_STOPPING);
}

void ToolBarView::OnRecordingStopped(const std::string& path) {
  record_button_->StopTimer();
  SetRecordState(true, IDS_TOOLBAR_START_RECORDING);
  ShowRecordingNotice(path, base::string16());
}

void ToolBarView::OnRecordingStartFailed(const std::string& path, const std::u16string& error_text) {
  record_button_->StopTimer();
  SetRecordState(true, IDS_TOOLBAR_START_RECORDING);
  ShowRecordingNotice(path, error_text);
}

// The error, if there is one, comes first on a line of its own. After it follows the saved path
// or, when the path is empty, the note that the recording ended and its file is missing.
void ToolBarView::ShowRecordingNotice(const std::string& path, const base::string16& error_text) {
  base::string16 notice;
  if (!error_text.empty())
    notice = error_text + u"\r\n";
  if (!path.empty())
    notice += GetLocalizedString(IDS_TOOLBAR_RECORDING_SAVED) + u"\r\n" + base::UTF8ToUTF16(path);
  else
    notice += GetLocalizedString(IDS_TOOLBAR_RECORDING_ENDED) + u"\n\n" +
              GetLocalizedString(IDS_TOOLBAR_RECORDING_FILE_MISSING);
  ShowBubble(record_button_->button(), kArrowBelow, notice, false);
}

void ToolBarView::OnStreamingIgniting(bool restart) {
  SetLiveState(false, IDS_TOOLBAR_LIVE_CONNECTING);
}

void ToolBarView::OnStreamingStarted(bool restarted) {
  SetLiveState(true, IDS_TOOLBAR_STOP_LIVE);
  // A restart continues the same session: the timer keeps its start time, so the live minutes span
  // the interruption, and no second success report is sent.
  if (restarted)
    return;
  live_button_->StartTimer();
  PrefService* prefs = orvelle::GetUserPrefs();
  // Absent preferences, or one that was not registered, count as not shown and are reported as 0.
  const bool shown = prefs && prefs->FindPreference(kDanmakuShowPref) && prefs->GetBoolean(kDanmakuShowPref);
  toolbar_reports::Report(orvelle::USAGE_EVENT_DANMAKU_SHOWN, std::to_string(shown ? 1 : 0));
  toolbar_reports::Report(orvelle::USAGE_EVENT_STREAMING_RESULT, toolbar_reports::StartSucceededText());
}

void ToolBarView::OnStreamingStopping() {
  live_button_->StopTimer();
  SetLiveState(false, IDS_TOOLBAR_LIVE_STOPPING);
}

void ToolBarView::OnStreamingStopped() {
  // Works although the timer was stopped earlier, because StopTimer keeps the start time that
  // Elapsed reads.
  toolbar_reports::Report(orvelle::USAGE_EVENT_LIVE_MINUTES,
                          toolbar_reports::LiveMinutesText(live_button_->Elapsed().InMilliseconds()));
}

void ToolBarView::OnLiveRoomClosed(bool restart_follows) {
  live_button_->StopTimer();
  // With a restart to come the button stays disabled, and a later state callback enables it again;
  // otherwise it offers a new start at once.
  if (restart_follows)
    SetLiveState(false, IDS_TOOLBAR_LIVE_ROOM_CLOSING);
  else
    SetLiveState(true, IDS_TOOLBAR_START_LIVE);
}

void ToolBarView::OnStreamingError(const std::u16string& error_message, const std::pair<int, int>& error_code,
                                   const obs_proxy::StreamingErrorDetails& details) {
  live_button_->StopTimer();
  SetLiveState(true, IDS_TOOLBAR_START_LIVE);
  if (!error_message.empty())
    ShowBubble(live_button_->button(), kArrowAbove, error_message, false);
  // The filter applies to the report alone; the bubble above is shown for these codes too, as long
  // as there is a message.
  if (!toolbar_reports::IsUnreportedStreamingError(error_code.second))
    toolbar_reports::Report(orvelle::USAGE_EVENT_STREAMING_RESULT,
                            toolbar_reports::StartFailedText(error_code, details));
}

void ToolBarView::OnStreamingStopReport(const orvelle::StreamingStopReport& report) {
  toolbar_reports::Report(orvelle::USAGE_EVENT_STREAM_STOP_REPORT, toolbar_reports::StreamStatisticsText(report));
}

void ToolBarView::OnStreamingReconnecting() {
  const int attempt = Outputs()->reconnect_attempt();
  std::u16string text =
      GetLocalizedString(attempt > 0 ? IDS_TOOLBAR_LIVE_RECONNECTING_ATTEMPT : IDS_TOOLBAR_LIVE_RECONNECTING);
  // Only the first "%d" is replaced: with attempt 3, "(%d)" becomes "(3)". A text without the
  // marker is shown unchanged.
  const size_t number = text.find(u"%d");
  if (number != std::u16string::npos)
    text.replace(number, 2, base::UTF8ToUTF16(std::to_string(attempt)));
  live_button_->SetText(text);
  VLOG(1) << "Live button shows \"" << base::UTF16ToUTF8(text) << "\"";
}

void ToolBarView::OnSkipCloseLiveRoomChanged(bool skip) {
  // The main window has to be brought up first, since ShowBubble shows nothing while the button's
  // widget is hidden.
  orvelle::ExecuteApplicationCommand(IDC_SHOW_MAIN_WINDOW);
  ShowBubble(live_button_->button(), kArrowAbove,
             GetLocalizedString(skip ? IDS_TOOLBAR_LIVE_ROOM_KEPT : IDS_TOOLBAR_LIVE_ROOM_NOT_KEPT), true);
}

void ToolBarView::ShowBubble(views::View* anchor, int arrow, const base::string16& text, bool fade) {
  // Stored before the visibility test, so it holds the latest text even when no bubble appears.
  last_bubble_text_ = text;
  if (!anchor->GetWidget() || !anchor->GetWidget()->IsVisible())
    return;
  auto* bubble = new OrvelleBubbleView(anchor, static_cast<views::BubbleBorder::Arrow>(arrow), text);
  views::BubbleDelegateView::CreateBubble(bubble)->Show();
  if (fade)
    bubble->StartFade(false, kBubbleFadeDelayMs, kBubbleFadeDurationMs);
}

// Notifications ---------------------------------------------------------------

void ToolBarView::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  switch (type) {
    case orvelle::NOTIFICATION_START_STREAMING_BUSY:
      SetLiveState(false, IDS_TOOLBAR_LIVE_BUSY);
      break;
    case orvelle::NOTIFICATION_START_STREAMING_IDLE:
      // Asks for an enabled button, yet SetLiveState still keeps it disabled while co-streaming
      // runs.
      SetLiveState(true, IDS_TOOLBAR_START_LIVE);
      break;
    case orvelle::NOTIFICATION_START_STREAMING_REQUESTED:
      // Opens a pair of bubbles: the next NOTIFICATION_DEFERRED_71 shows the second one and clears
      // the flag. Without a request before it, that notification shows nothing.
      start_bubble_pending_ = true;
      ShowBubble(live_button_->button(), kArrowAbove, GetLocalizedString(IDS_TOOLBAR_ROOM_INFO_FETCHING), true);
      break;
    case orvelle::NOTIFICATION_DEFERRED_71:
      if (start_bubble_pending_) {
        start_bubble_pending_ = false;
        ShowBubble(live_button_->button(), kArrowAbove, GetLocalizedString(IDS_TOOLBAR_ROOM_INFO_READY), true);
      }
      break;
    case orvelle::NOTIFICATION_ROOM_MESSAGE_RECONNECT:
      // All four entrances are asked for again on each reconnect. The replies come separately, and
      // each one updates only its own button.
      presenter_->RequestColiveEntrance();
      presenter_->RequestLuckyGiftInfo();
      presenter_->RequestBattleEntrance();
      presenter_->RequestActivityInfo();
      break;
    case orvelle::NOTIFICATION_GIFTBOX_SHOWN:
    case orvelle::NOTIFICATION_GIFTBOX_CLOSED:
      giftbox_button_->SetGiftboxOpen(type == orvelle::NOTIFICATION_GIFTBOX_SHOWN);
      break;
    default:
      NOTREACHED();
  }
}

// Clicks -------------------------------------------------------------------------

void ToolBarView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  switch (sender->tag()) {
    case kTagOverlay: {
      // Storing the preference runs OnDanmakuShowChanged at once, which
      // turns the flag over: what the click does is decided before.
      const bool was_shown = overlay_shown_;
      if (PrefService* prefs = orvelle::GetUserPrefs()) {
        if (prefs->FindPreference(kDanmakuShowPref))
          prefs->SetBoolean(kDanmakuShowPref, !was_shown);
      }
      if (DmkqinaBridge* bridge = DmkqinaBridge::Current())
        was_shown ? bridge->Hide() : bridge->Show();
      break;
    }
    case kTagSettings: {
      int page = 3;
      CommandParams params;
      params.data = &page;
      orvelle::ExecuteApplicationCommand(IDC_SHOW_SETTINGS, &params);
      break;
    }
    case kTagColive:
      orvelle::ExecuteApplicationCommand(IDC_SHOW_COLIVE);
      break;
    case kTagGiftbox:
      orvelle::ExecuteApplicationCommand(IDC_SHOW_GIFTBOX);
      break;
    case kTagLuckyGift:
      toolbar_reports::Report(orvelle::USAGE_EVENT_TOOLBAR_72);
      // Uses the address stored by the latest reply, which is empty after a reply with status 2.
      OpenPage(IDC_SHOW_LUCKY_GIFT, lucky_gift_url_);
      break;
    case kTagBattle:
      toolbar_reports::Report(orvelle::USAGE_EVENT_TOOLBAR_75);
      // Opens nothing yet: OnBattleStartInfo decides from the reply between the sign-up window and
      // the battle panel.
      presenter_->RequestBattleStartInfo();
      break;
    case kTagActivity:
      toolbar_reports::Report(orvelle::USAGE_EVENT_TOOLBAR_81);
      OpenPage(IDC_SHOW_WEB_DIALOG, activity_url_);
      break;
    case kTagAudioDevices:
      orvelle::ExecuteApplicationCommand(IDC_SHOW_VOLUME_CONTROL);
      break;
    case kTagRecord:
      // Asks the output controller and not the button's text. When it is neither recording nor
      // ready, the click does nothing.
      if (Outputs()->IsRecording())
        orvelle::ExecuteApplicationCommand(IDC_STOP_RECORDING);
      else if (Outputs()->IsRecordingReady())
        orvelle::ExecuteApplicationCommand(IDC_START_RECORDING);
      break;
    case kTagLive:
      // The same rule as for recording: a click while streaming is neither active nor ready is
      // ignored.
      if (Outputs()->IsStreaming()) {
        LOG(INFO) << "click stop live button.";
        orvelle::ExecuteApplicationCommand(IDC_STOP_STREAMING);
      } else if (Outputs()->IsStreamingReady()) {
        LOG(INFO) << "click start live button.";
        bool from_hotkey = false;
        CommandParams params;
        params.data = &from_hotkey;
        orvelle::ExecuteApplicationCommand(IDC_START_STREAMING, &params);
      }
      break;
    default:
      break;
  }
}

// Co-streaming invitations ----------------------------------------------------------

void ToolBarView::OnInvitationReceived(const orvelle::ColiveController::InviteInfo& info) {
  ShowColiveNotifyBox(1, info);
}

void ToolBarView::OnInvitationCancelledByRemote(const orvelle::ColiveController::InviteInfo& info) {
  ShowColiveNotifyBox(2, info);
}

void ToolBarView::OnColiveAttemptStarted() {
  // Disabling the buttons alone would not last: the flag keeps later output callbacks from
  // enabling them while co-streaming goes on.
  colive_running_ = true;
  record_button_->SetEnabled(false);
  live_button_->SetEnabled(false);
  LOG(INFO) << "Co-streaming started: the record and live buttons are disabled";
}

void ToolBarView::OnColiveAttemptEnded() {
  colive_running_ = false;
  record_button_->SetEnabled(true);
  const orvelle::OutputController::StreamingState state = Outputs()->streaming_status();
  // While a stream is, for instance, still stopping, the button stays disabled; the next output
  // callback then sets it, as the flag no longer holds it back.
  live_button_->SetEnabled(state == orvelle::OutputController::StreamingState::Ready ||
                           state == orvelle::OutputController::StreamingState::Streaming);
  LOG(INFO) << "Co-streaming ended: the record button is enabled, the live button "
            << (live_button_->enabled() ? "enabled" : "disabled");
}

// Entrances -----------------------------------------------------------------------

void ToolBarView::OnColiveEntrance(bool show, bool available) {
  // The co-streaming button reserves no width while hidden, so the row may change its size here.
  colive_button_->SetVisible(show && available);
  Relayout();
}

// Writes a line only when the centre has moved since the last one, because Relayout runs far more
// often than a button moves. |logged_at| keeps the last position for each button.
void ToolBarView::LogEntranceMoves(views::View* button, const char* name, gfx::Point* logged_at) {
  if (!button->visible() || !GetWidget())
    return;
  gfx::Point centre = button->GetLocalBounds().CenterPoint();
  // Converts the local centre in place; this needs a widget, hence the test above.
  views::View::ConvertPointToScreen(button, &centre);
  if (centre == *logged_at)
    return;
  *logged_at = centre;
  LOG(INFO) << name << " entrance shown at " << centre.x() << "," << centre.y();
}

// Shared by the lucky gift and activity buttons, which differ only in where the address is stored
// and in what status 2 does to it.
void ToolBarView::ApplyDynamicInfo(OrvelleLabelButton* button, std::string* url, bool ok,
                                   const secret::LiveStreamingService::LuckyGiftInfo& info,
                                   const gfx::ImageSkia* icon, bool status_2_clears_url) {
  // ok is tested first, so the status of a failed reply does not count. A hidden button keeps its
  // old text and address.
  if (!ok || info.status == 0) {
    button->SetVisible(false);
    Relayout();
    return;
  }
  // A null icon keeps the present picture: the default one from CreateDynamicButton or that of an
  // earlier reply.
  if (icon) {
    // Produces a scaled image of its own, so the caller's icon is not needed after this call.
    const gfx::ImageSkia resized = gfx::ImageSkiaOperations::CreateResizedImage(*icon, skia::ImageOperations::RESIZE_BEST, gfx::Size(32, 32));
    button->SetImageForAllStates(resized);
  }
  // Text and visibility both change the button's width, so the layout runs only after both are
  // set. When status_2_clears_url is set, status 2 shows the title but stores an empty address.
  button->SetText(base::UTF8ToUTF16(info.title));
  *url = status_2_clears_url && info.status == 2 ? std::string() : info.url;
  button->SetVisible(true);
  Relayout();
}

void ToolBarView::OnLuckyGiftInfo(bool ok, const secret::LiveStreamingService::LuckyGiftInfo& info,
                                  const gfx::ImageSkia* icon) {
  ApplyDynamicInfo(lucky_gift_button_, &lucky_gift_url_, ok, info, icon, true);
}

void ToolBarView::OnActivityInfo(bool ok, const secret::LiveStreamingService::LuckyGiftInfo& info,
                                 const gfx::ImageSkia* icon) {
  ApplyDynamicInfo(activity_button_, &activity_url_, ok, info, icon, false);
}

void ToolBarView::OnBattleEntrance(bool show, bool available) {
  // Both flags are needed, because the presenter passes the value on unchanged even when the
  // request failed.
  ShowBattleEntrance(show && available);
}

void ToolBarView::NewMeleeDanmaku(const MeleeDanmakuData& melee) {
  // The broadcast service is observed from the constructor on, so a message can arrive before
  // InitViews has created the button. Messages of other types are ignored.
  if (melee.dt != DT_PK_BATTLE_ENTRANCE || !battle_button_)
    return;
  LOG(INFO) << "## MELEE ## BC_ENTRANCE: " << melee.is_open;
  ShowBattleEntrance(melee.is_open);
}

void ToolBarView::ShowBattleEntrance(bool visible) {
  // Replies and room messages may repeat the present state; skipping the layout then avoids
  // needless work.
  if (visible != battle_button_->visible()) {
    battle_button_->SetVisible(visible);
    Relayout();
  }
  // Stands outside the change test, so it is sent each time the entrance is confirmed as visible,
  // not only when it appears.
  if (visible)
    toolbar_reports::Report(orvelle::USAGE_EVENT_TOOLBAR_74);
}

void ToolBarView::OnBattleStartInfo(bool ok, int code, const std::string& message,
                                    const secret::LiveStreamingService::BattleStartInfo& info) {
  if (!ok || code != 0) {
    ShowServerMessage(ok, message);
    return;
  }
  // A room that has signed up goes on to the panel through a second request, answered in
  // OnBattlePanelEntry; otherwise the sign-up window opens from this reply.
  if (info.signed_up != 0) {
    presenter_->RequestBattlePanelEntry();
    return;
  }
  toolbar_reports::Report(orvelle::USAGE_EVENT_TOOLBAR_76);
  ShowMeleeSignUpWindow(battle_button_, base::UTF8ToUTF16(info.title), info.url);
}

void ToolBarView::OnBattlePanelEntry(bool ok, int code, const std::string& message,
                                     const secret::LiveStreamingService::BattlePanelEntryInfo& info) {
  if (!ok || code != 0) {
    ShowServerMessage(ok, message);
    return;
  }
  // The reply is const, so the command gets a pointer to a local copy, which lives until the call
  // returns.
  secret::LiveStreamingService::BattlePanelEntryInfo copy = info;
  CommandParams params;
  params.data = &copy;
  orvelle::ExecuteApplicationCommand(IDC_SHOW_MELEE, &params);
}

void ToolBarView::ShowServerMessage(bool ok, const std::string& message) {
  // ok means the server answered, though with an error code, so its own message is shown.
  // Otherwise the message is ignored in favour of the general failure text.
  const std::wstring text = ok ? base::UTF8ToWide(message) : base::UTF16ToWide(GetLocalizedString(IDS_REQUEST_FAILED));
  KessamoMessageBox::ShowWithIconType(MainWindowOf(this), base::UTF16ToWide(GetLocalizedString(IDS_BATTLE_TITLE)),
                                      text, base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_OK)), nullptr, 0);
}
