/*
 * Shows and changes the volume and mute state of one scene item. The volume controller holds the
 * real state: slider moves and button presses are written to it, and the row is then redrawn from
 * what it reports. Controls are built when the view is first added to a parent, and that is also
 * when it registers with the UI proxy for activation notices. Until then, setting an item or a
 * value leaves the display alone, and the build reads the controller itself.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_volume_control_view.h"

#include <cmath>
#include <string>

#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_collection_access.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"

namespace {

// Normal, hot, pressed, disabled.
constexpr int kSpeakerImages[2][4] = {
    {IDR_VOLUME_SPEAKER, IDR_VOLUME_SPEAKER_HOVER, IDR_VOLUME_SPEAKER_HOVER, IDR_VOLUME_SPEAKER_DISABLED},
    {IDR_VOLUME_SPEAKER_MUTED, IDR_VOLUME_SPEAKER_MUTED_HOVER, IDR_VOLUME_SPEAKER_MUTED_HOVER,
     IDR_VOLUME_SPEAKER_DISABLED}};
// The first index is 1 when muted, the second the button state. Both rows share one disabled
// picture.
constexpr int kMicImages[2][4] = {
    {IDR_VOLUME_MIC, IDR_VOLUME_MIC_HOVER, IDR_VOLUME_MIC_HOVER, IDR_VOLUME_MIC_DISABLED},
    {IDR_VOLUME_MIC_MUTED, IDR_VOLUME_MIC_MUTED_HOVER, IDR_VOLUME_MIC_MUTED_HOVER, IDR_VOLUME_MIC_DISABLED}};

// Asks the base class first, so the implementation is fetched only while a proxy exists; otherwise
// callers get null and skip the registration.
obs_proxy_ui::UIProxyImpl* ExistingUIProxy() {
  return obs_proxy_ui::UIProxy::GetInstance() ? obs_proxy_ui::UIProxyImpl::GetInstance() : nullptr;
}

// Rounds instead of cutting off: 0.678 gives 68, not 67.
int Percent(float deflection) {
  return static_cast<int>(std::lround(deflection * 100));
}

}  // namespace

SourceVolumeControlView::SourceVolumeControlView(obs_proxy::SceneItem* item, int type, bool follow_activation)
    : type_(type), item_(item), follow_activation_(follow_activation) {}

SourceVolumeControlView::SourceVolumeControlView(int type, bool follow_activation)
    : SourceVolumeControlView(nullptr, type, follow_activation) {}

// Covers a view destroyed while still registered, which would leave the proxy with a dangling
// observer.
SourceVolumeControlView::~SourceVolumeControlView() {
  if (observing_) {
    if (obs_proxy_ui::UIProxyImpl* proxy = ExistingUIProxy())
      proxy->RemoveObserver(this);
  }
}

// With no controller for the new item, the row keeps showing its previous values.
void SourceVolumeControlView::SetSceneItem(obs_proxy::SceneItem* item) {
  item_ = item;
  if (obs_proxy::VolumeController* controller = GetController())
    ShowControllerState(controller);
}

// The label is set before the slider, because moving the slider can call back into
// SliderValueChanged, which may redraw both.
void SourceVolumeControlView::SetSliderValue(float ratio) {
  if (!slider_)
    return;
  percent_label_->SetText(base::UTF8ToUTF16(std::to_string(RatioToValue(ratio, 0, 100))));
  slider_->SetValue(ratio);
}

void SourceVolumeControlView::UpdateMuteButton(bool muted) {
  if (!mute_button_)
    return;
  // Media and receivers get the speaker pictures; a camera, like any other value, gets the
  // microphone.
  const auto& images = type_ == kMedia || type_ == kReceiver ? kSpeakerImages : kMicImages;
  for (int state = 0; state < 4; ++state) {
    // A picture that cannot be loaded is skipped, so the button keeps what it had for that state.
    if (gfx::ImageSkia* image = GetImageSkiaNamed(images[muted ? 1 : 0][state]))
      mute_button_->SetImage(static_cast<views::CustomButton::ButtonState>(state), image);
  }
  mute_button_->SetTooltipText(GetLocalizedString(muted ? IDS_PROPERTY_VOLUME_UNMUTE : IDS_PROPERTY_VOLUME_MUTE));
  mute_button_->SchedulePaint();
}

void SourceVolumeControlView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::View::ViewHierarchyChanged(details);
  // Notices about other views, such as the children InitViews adds, must not build or register
  // anything.
  if (details.child != this)
    return;
  obs_proxy_ui::UIProxyImpl* proxy = ExistingUIProxy();
  if (details.is_add) {
    if (!mute_button_)
      InitViews();
    // The flag pairs each registration with one removal. Without a proxy it stays false, and a
    // later add tries again.
    if (proxy && !observing_) {
      proxy->AddObserver(this);
      observing_ = true;
    }
  } else if (observing_) {
    if (proxy)
      proxy->RemoveObserver(this);
    // Cleared even when the proxy is gone, so the destructor does not try to remove the view
    // again.
    observing_ = false;
  }
}

void SourceVolumeControlView::InitViews() {
  using views::GridLayout;
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  // The label column is fixed at the width of the longest value, so the slider does not change
  // size between 5 and 100.
  const int label_width = GetPrimaryFont().GetStringWidth(u"100");
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddPaddingColumn(0, 6);
  columns->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, 6);
  columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, 6);
  columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::FIXED, label_width, label_width);

  mute_button_ = new OrvelleImageButton(this);
  slider_ = new KessamoSlider(this, views::Slider::HORIZONTAL, 0);
  // One key press moves the volume by one percent.
  slider_->set_keyboard_increment(0.01f);
  percent_label_ = property_form::CreateValueLabel(u"0");
  layout->StartRow(0, 0);
  layout->AddView(mute_button_);
  layout->AddView(slider_);
  layout->AddView(percent_label_);

  percent_label_->SetText(u"100");
  // This must come before the controller's state is shown. Its notification is the one
  // SliderValueChanged drops; passed on, it would set a source at 40 % to full volume.
  slider_->SetValue(1.f);
  UpdateMuteButton(false);
  if (obs_proxy::VolumeController* controller = GetController())
    ShowControllerState(controller);
}

obs_proxy::VolumeController* SourceVolumeControlView::GetController() const {
  obs_proxy::SceneCollection* collection = item_ ? GetCurrentSceneCollection() : nullptr;
  return collection ? collection->GetVolumeController(item_, obs_proxy::AudioSourceKind::SceneItem) : nullptr;
}

void SourceVolumeControlView::ShowControllerState(obs_proxy::VolumeController* controller) {
  SetSliderValue(ValueToRatio(Percent(controller->GetDeflection()), 0, 100));
  UpdateMuteButton(controller->IsMuted());
}

void SourceVolumeControlView::SliderValueChanged(views::Slider* sender, float value, float old_value,
                                                 views::SliderChangeReason reason) {
  if (sender != slider_)
    return;
  // The first one comes from setting up the controls.
  if (!first_notification_swallowed_) {
    first_notification_swallowed_ = true;
    return;
  }
  obs_proxy::VolumeController* controller = GetController();
  if (!controller)
    return;
  // Only a user's move unmutes. Slider changes made by code, as when the row is redrawn, leave a
  // muted source muted.
  if (reason == views::VALUE_CHANGED_BY_USER && controller->IsMuted())
    controller->SetMuted(false);
  // Converted through the label's scale of 0 to 100, so 0.25 becomes 25 and is stored as 0.25.
  controller->SetDeflection(RatioToValue(value, 0, 100) / 100.f);
  // Redrawn from the controller, so the button also shows an unmute done above.
  ShowControllerState(controller);
}

void SourceVolumeControlView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  // A press from another button is treated like a missing controller and changes nothing.
  obs_proxy::VolumeController* controller = sender == mute_button_ ? GetController() : nullptr;
  if (!controller)
    return;
  controller->SetMuted(!controller->IsMuted());
  UpdateMuteButton(controller->IsMuted());
}

void SourceVolumeControlView::OnAudioSourceActivated(obs_proxy::VolumeController* controller) {
  // The controller is compared with this item's own, so the activation of another source does not
  // touch the row.
  if (!follow_activation_ || !item_ || !controller || controller != GetController())
    return;
  if (type_ == kReceiver) {
    // A receiver that becomes active is muted and set to zero before the redraw, so the row shows
    // 0 % and muted. The redraw is not a user's move and so does not unmute it.
    controller->SetMuted(true);
    controller->SetDeflection(0.f);
  }
  ShowControllerState(controller);
}
