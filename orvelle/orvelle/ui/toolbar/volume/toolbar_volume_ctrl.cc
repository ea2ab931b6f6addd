/*
 * Keeps a mute button, a slider and a value label in step with one fixed audio device, in both
 * directions. Entering the view tree builds the layout, subscribes to engine events and tries to
 * bind; until the helper finds the device, the strip stays disabled and later events try again. A
 * user's slider move is written to the device, while changes made elsewhere come back through the
 * helper's callbacks, filtered by device name. A mute click goes out as an application command,
 * and its result returns as a mute event. Two flags carry the state: bound_ limits callback
 * registration to once per stay in the tree, and updating_ marks the strip's own writes.
 */
#include "orvelle/orvelle/ui/toolbar/volume/toolbar_volume_ctrl.h"

#include "base/bind.h"
#include "base/logging.h"
#include "base/notification/notification_service.h"
#include "base/strings/utf_string_conversions.h"
#include "base/thread_task_runner_handle.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/volume/audio_devices_helper.h"
#include "orvelle/orvelle/kessamo/volume/fixed_audio_devices.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/toolbar/volume/toolbar_volume_slider.h"
#include "orvelle/orvelle/ui/toolbar/volume/volume_slider_position.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"

namespace {

// Resource ids for one device's mute button. The tooltip names what a click will do, so the muted
// state carries the unmute text. Rows are indexed by the value of VolumeCtrlType, so a new type
// needs its row at the same position.
struct MuteButtonLook {
  int normal;
  int hot;
  int muted_normal;
  int muted_hot;
  int disabled;
  int tooltip;
  int muted_tooltip;
};

// By VolumeCtrlType.
constexpr MuteButtonLook kMuteButtonLooks[] = {
    {IDR_VOLUME_SPEAKER, IDR_VOLUME_SPEAKER_HOVER, IDR_VOLUME_SPEAKER_MUTED, IDR_VOLUME_SPEAKER_MUTED_HOVER,
     IDR_VOLUME_SPEAKER_DISABLED, IDS_VOLUME_SPEAKER_MUTE, IDS_VOLUME_SPEAKER_UNMUTE},
    {IDR_VOLUME_MIC, IDR_VOLUME_MIC_HOVER, IDR_VOLUME_MIC_MUTED, IDR_VOLUME_MIC_MUTED_HOVER, IDR_VOLUME_MIC_DISABLED,
     IDS_VOLUME_MIC_MUTE, IDS_VOLUME_MIC_UNMUTE},
};

constexpr int kPadding = 6;

const char* DeviceNameOf(VolumeCtrlType type) {
  return type == VolumeCtrlType::DesktopAudio ? kDesktopAudioName : kMicAuxName;
}

// Reserves room for the longer of the two text forms, so the slider does not change width when the
// value goes from "60%" to "+6.0dB". Measured once, on the first call.
gfx::Size ValueLabelMinimumSize() {
  static const gfx::Size size = [] {
    const int width = std::max(kFontPrimary.GetStringWidth(u"+10.0dB"), kFontPrimary.GetStringWidth(u"100%"));
    return gfx::Size(width, kFontPrimary.GetHeight());
  }();
  return size;
}

}  // namespace

ToolBarVolumeCtrl::ToolBarVolumeCtrl(VolumeCtrlType type)
    : type_(type),
      device_name_(DeviceNameOf(type)),
      helper_(std::make_unique<AudioDevicesHelper>()) {
  // The type indexes kMuteButtonLooks, and Count would read past its end.
  DCHECK(type < VolumeCtrlType::Count);
  // The children exist from here on, so the accessors and OnEnabledChanged can use them before the
  // strip is in a view tree.
  mute_button_ = new OrvelleImageButton(this);
  slider_ = new ToolBarVolumeSlider(this);
}

ToolBarVolumeCtrl::~ToolBarVolumeCtrl() {
  // Children not yet in the tree are still ours.
  if (!views_built_) {
    delete mute_button_;
    delete slider_;
  }
  // Needed besides the removal in ViewHierarchyChanged: if the strip is deleted while still in the
  // tree, the base destructor can no longer reach that override. The proxy may already be gone,
  // hence the null check.
  if (obs_proxy_ui::UIProxyImpl* proxy = obs_proxy_ui::UIProxyImpl::GetInstance())
    proxy->RemoveObserver(this);
}

void ToolBarVolumeCtrl::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // Views are also told about changes to their ancestors and descendants; only the strip's own
  // insertion or removal counts here.
  if (details.child != this)
    return;
  if (!details.is_add) {
    if (obs_proxy_ui::UIProxyImpl* proxy = obs_proxy_ui::UIProxyImpl::GetInstance())
      proxy->RemoveObserver(this);
    registrar_.RemoveAll();
    return;
  }
  if (!views_built_)
    InitViews();
  ShowMuteState(false);
  SetEnabled(false);
  // Reset before BindDevice: with the flag left over from an earlier stay in the tree, BindDevice
  // would merely refresh and the strip would remain disabled.
  bound_ = false;
  obs_proxy_ui::UIProxyImpl* proxy = obs_proxy_ui::UIProxyImpl::GetInstance();
  // If the collection was ready before the strip was added, OnSceneCollectionReady has already
  // passed, so bind at once.
  if (proxy && proxy->IsSceneCollectionReady())
    BindDevice();
  if (proxy)
    proxy->AddObserver(this);
  if (type_ == VolumeCtrlType::DesktopAudio) {
    registrar_.Add(this, orvelle::NOTIFICATION_COLIVE_WINDOW_SHOWN, NotificationService::AllSources());
    registrar_.Add(this, orvelle::NOTIFICATION_COLIVE_WINDOW_CLOSED, NotificationService::AllSources());
  }
}

void ToolBarVolumeCtrl::InitViews() {
  // From here the view tree owns the button and the slider, and the destructor must not delete
  // them.
  views_built_ = true;
  OrvelleLabel* value_label = new OrvelleLabel(VolumeSliderText(0.f));
  ApplyLabelStyleNormalDark(value_label);
  value_label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  const gfx::Size label_size = ValueLabelMinimumSize();
  value_label->SetMinimumSize(label_size.width(), label_size.height());
  // SliderValueChanged writes through this pointer, so it has to be set before the first SetValue,
  // which binding can trigger right after the layout is built.
  slider_->set_value_label(value_label);

  views::GridLayout* layout = new views::GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddColumn(views::GridLayout::FILL, views::GridLayout::FILL, 0, views::GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, kPadding);
  // The one column with a resize weight: extra width goes to the slider, while button and label
  // keep their preferred size.
  columns->AddColumn(views::GridLayout::FILL, views::GridLayout::FILL, 1, views::GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, kPadding);
  columns->AddColumn(views::GridLayout::FILL, views::GridLayout::FILL, 0, views::GridLayout::USE_PREF, 0, 0);
  // This padding row and the one at the end share the spare height equally, which centres the
  // controls vertically.
  layout->AddPaddingRow(1, 0);
  layout->StartRow(0, 0);
  layout->AddView(mute_button_);
  layout->AddView(slider_);
  layout->AddView(value_label);
  layout->AddPaddingRow(1, 0);
}

void ToolBarVolumeCtrl::OnEnabledChanged() {
  views::View::OnEnabledChanged();
  mute_button_->SetEnabled(enabled());
  slider_->SetEnabled(enabled());
}

void ToolBarVolumeCtrl::BindDevice() {
  // The helper finds its controller afresh on every call, so it turns
  // valid by itself once the device comes up: whether the control has
  // bound is its own state, not the helper's.
  if (!bound_) {
    helper_->SelectDevice(base::UTF8ToUTF16(device_name_));
    // Stays unbound and disabled; OnAudioSourceActivated tries again when the controller comes up.
    if (!helper_->HasDevice())
      return;
    bound_ = true;
    // Done at the first bind only, so a later refresh does not release a strip that the
    // co-streaming window holds disabled.
    SetEnabled(true);
    // The weak pointer turns the callbacks into no-ops once the strip is destroyed.
    base::WeakPtr<ToolBarVolumeCtrl> weak = weak_factory_.GetWeakPtr();
    helper_->SetLevelUpdatedCallback(base::Bind(&ToolBarVolumeCtrl::OnLevelUpdated, weak));
    helper_->SetMuteChangedCallback(base::Bind(&ToolBarVolumeCtrl::OnMuteChanged, weak));
    helper_->SetVolumeChangedCallback(base::Bind(&ToolBarVolumeCtrl::OnVolumeChanged, weak));
  }
  // Also runs when already bound, which is how a new collection's values reach the strip.
  ShowDeviceState();
}

void ToolBarVolumeCtrl::ShowDeviceState() {
  if (!helper_->HasDevice())
    return;
  ShowMuteState(helper_->IsMuted());
  SyncSliderWithDevice();
}

void ToolBarVolumeCtrl::SyncSliderWithDevice() {
  // Checked again because this also runs as a posted task, and the device may have gone since.
  if (!helper_->HasDevice())
    return;
  // A fader at 0.6 with 0 dB gain gives position 0.3. SetValue calls SliderValueChanged with the
  // API reason, which updates the text to "60%" and writes nothing back.
  slider_->SetValue(VolumeSliderPosition(helper_->GetVolumeDb(), helper_->GetDeflection()));
}

void ToolBarVolumeCtrl::SliderValueChanged(views::Slider* sender, float value, float old_value,
                                           views::SliderChangeReason reason) {
  slider_->value_label()->SetText(VolumeSliderText(value));
  if (reason == views::VALUE_CHANGED_BY_API)
    return;
  // Negative is the fader half, positive the boost half, 0 the 100 % mark. A click from 0.25 to
  // 0.8 changes sign and stops at 0.5; a second click on 0.8 starts from 0, passes the test and
  // gives +6 dB.
  const int old_side = VolumeSliderTicks(old_value) - 100;
  const int new_side = VolumeSliderTicks(value) - 100;
  if ((old_side < 0 && new_side > 0) || (old_side > 0 && new_side < 0)) {
    // A move across the 100 % mark stops there first.
    slider_->SetValue(0.5f);
    value = 0.5f;
  }
  if (value == old_value)
    return;
  const VolumeSetting setting = VolumeSettingFromPosition(value);
  // A move by the user unmutes: the look changes first, then the device.
  ShowMuteState(false);
  if (!helper_->HasDevice())
    return;
  // Change events that arrive during these writes are dropped, so the slider is not moved by a
  // half-written pair of fader and gain.
  updating_ = true;
  helper_->SetMuted(false);
  helper_->SetDeflection(setting.deflection);
  helper_->SetVolumeDb(setting.gain_db);
  updating_ = false;
}

// Changes the look alone and leaves the device untouched, so it can also run with no device bound.
void ToolBarVolumeCtrl::ShowMuteState(bool muted) {
  const MuteButtonLook& look = kMuteButtonLooks[static_cast<int>(type_)];
  const int normal = muted ? look.muted_normal : look.normal;
  const int hot = muted ? look.muted_hot : look.hot;
  mute_button_->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(normal));
  mute_button_->SetImage(views::CustomButton::STATE_HOVERED, GetImageSkiaNamed(hot));
  mute_button_->SetImage(views::CustomButton::STATE_PRESSED, GetImageSkiaNamed(hot));
  mute_button_->SetImage(views::CustomButton::STATE_DISABLED, GetImageSkiaNamed(look.disabled));
  mute_button_->SetTooltipText(GetLocalizedString(muted ? look.muted_tooltip : look.tooltip));
  slider_->SetMutedLook(muted);
  SchedulePaint();
}

void ToolBarVolumeCtrl::OnVolumeChanged(const std::string& name, float volume) {
  if (updating_ || name != device_name_ || !helper_->HasDevice())
    return;
  // The task reads fader and gain when it runs, which is why the volume argument is not used and a
  // burst of events ends on the latest state. It is dropped if the strip is gone by then.
  base::ThreadTaskRunnerHandle::Get()->PostTask(
      FROM_HERE, base::Bind(&ToolBarVolumeCtrl::SyncSliderWithDevice, weak_factory_.GetWeakPtr()));
}

void ToolBarVolumeCtrl::OnMuteChanged(const std::string& name, bool muted) {
  if (name == device_name_)
    ShowMuteState(muted);
}

void ToolBarVolumeCtrl::OnLevelUpdated(const std::string& name, const std::vector<float>& magnitudes,
                                       const std::vector<float>& peaks, const std::vector<float>& input_peaks) {
  if (name == device_name_)
    slider_->SetLevels(peaks);
}

void ToolBarVolumeCtrl::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender != mute_button_ || !helper_->HasDevice())
    return;
  // The look is not changed here: it follows through OnMuteChanged once the device reports its new
  // state.
  ExecuteSilentCommand(type_ == VolumeCtrlType::DesktopAudio ? IDC_TOGGLE_SYSVOL_MUTE : IDC_TOGGLE_MIC_MUTE, true);
}

void ToolBarVolumeCtrl::ExecuteSilentCommand(int id, bool value) {
  CommandParams params;
  // Points at this call's own parameter, so the pointer is valid only until
  // ExecuteApplicationCommand returns.
  params.data = &value;
  if (!orvelle::ExecuteApplicationCommand(id, &params))
    LOG(WARNING) << "Volume control: command " << id << " not run (no application object or not enabled)";
}

void ToolBarVolumeCtrl::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  // The microphone strip registers for none of these notifications and is not held during
  // co-streaming.
  if (type_ != VolumeCtrlType::DesktopAudio)
    return;
  if (type == orvelle::NOTIFICATION_COLIVE_WINDOW_SHOWN)
    SetColiveWindowOpen(true);
  else if (type == orvelle::NOTIFICATION_COLIVE_WINDOW_CLOSED)
    SetColiveWindowOpen(false);
}

// The co-streaming window mutes the device for the session and gives its
// state back; muting it here as well would take the already muted state for
// the streamer's own and keep the device muted after every session.
void ToolBarVolumeCtrl::SetColiveWindowOpen(bool open) {
  const bool enabled = !open;
  SetEnabled(enabled);
  ExecuteSilentCommand(IDC_SET_SYSVOL_TOGGLE_ALLOWED, enabled);
}

void ToolBarVolumeCtrl::OnSceneCollectionReady() {
  // A newly loaded collection brings new controllers under the same names;
  // those that come up later arrive through OnAudioSourceActivated.
  BindDevice();
}

void ToolBarVolumeCtrl::OnAudioSourceActivated(obs_proxy::VolumeController* controller) {
  // Sources of other names arrive here too. The match retries a bind that found no device, or
  // refreshes a strip already bound.
  if (controller && controller->name() == device_name_)
    BindDevice();
}
