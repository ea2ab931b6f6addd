/*
 * Fills the popup's page with controls and ties them to the microphone. Entering a window triggers
 * one run of InitViews, which builds the controls, then InitData, which loads the current values
 * and records what RestoreState goes back to. From then on ButtonPressed and SliderValueChanged
 * pass the user's changes to the presenter as they happen. The mono and reverb tables share their
 * index with the buttons and sliders, so a moved row has to move on both sides. SaveChanges and
 * RestoreState rely on what the fill set up, so the view must have been in a window before either
 * is called.
 */
#include "orvelle/orvelle/ui/kessamo/volume/sound_effect_property_view.h"

#include "base/bind.h"
#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"
#include "orvelle/orvelle/kessamo/volume/audio_devices_helper.h"
#include "orvelle/orvelle/kessamo/volume/fixed_audio_devices.h"
#include "orvelle/orvelle/kessamo/volume/sound_effect_property_presenter_impl.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/settings/denoise_slider.h"
#include "orvelle/orvelle/ui/kessamo/volume/orvelle_volume_bar.h"
#include "orvelle/orvelle/ui/toolbar/volume/toolbar_volume_ctrl.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"

namespace {

constexpr SkColor kDarkTextColor = 0xFF536777;
constexpr int kMargin = 21;
constexpr int kRowSpacing = 12;
constexpr int kSectionSpacing = 21;
constexpr int kLastHintSpacing = 6;
constexpr int kMonoButtonGroup = 0;
constexpr int kResetButtonPadding = 8;

// Column sets of the grid.
enum Columns { kSingleColumn, kTwoColumns, kReverbColumns, kTrailingColumn, kMonitorColumns };

struct MonoMode {
  int button_id;
  int text_id;
  const char* mode;
};
// Entry i describes mono_buttons_[i], which has four places, so order and length have to match.
// The mode strings go into the preferences as they stand, which makes them part of the stored
// format.
constexpr MonoMode kMonoModes[] = {
    {kMonoNoTouchId, IDS_VOLUME_MONO_NOTOUCH, "forcemono_notouch"},
    {kMonoLeftOnlyId, IDS_VOLUME_MONO_LEFT_ONLY, "forcemono_leftonly"},
    {kMonoRightOnlyId, IDS_VOLUME_MONO_RIGHT_ONLY, "forcemono_rightonly"},
    {kMonoMixId, IDS_VOLUME_MONO_MIX, "forcemono_mix"},
};

// The reverb rows, top to bottom, with the presenter's value they edit.
struct ReverbParameter {
  int text_id;
  float (SoundEffectPropertyPresenter::*get)();
  void (SoundEffectPropertyPresenter::*set)(float);
};
// Entry i belongs to reverb_rows_[i], and the loops run to kReverbSliderCount, so the table needs
// exactly 6 entries. kReverbSaveOrder holds indexes into it and has to follow if an entry moves.
constexpr ReverbParameter kReverbParameters[] = {
    {IDS_VOLUME_REVERB_ROOM_SIZE, &SoundEffectPropertyPresenter::GetReverbRoomSize,
     &SoundEffectPropertyPresenter::SetReverbRoomSize},
    {IDS_VOLUME_REVERB_WET_LEVEL, &SoundEffectPropertyPresenter::GetReverbWetLevel,
     &SoundEffectPropertyPresenter::SetReverbWetLevel},
    {IDS_VOLUME_REVERB_DRY_LEVEL, &SoundEffectPropertyPresenter::GetReverbDryLevel,
     &SoundEffectPropertyPresenter::SetReverbDryLevel},
    {IDS_VOLUME_REVERB_WIDTH, &SoundEffectPropertyPresenter::GetReverbWidth,
     &SoundEffectPropertyPresenter::SetReverbWidth},
    {IDS_VOLUME_REVERB_DAMPING, &SoundEffectPropertyPresenter::GetReverbDamping,
     &SoundEffectPropertyPresenter::SetReverbDamping},
    {IDS_VOLUME_REVERB_FREEZE_MODE, &SoundEffectPropertyPresenter::GetReverbFreezeMode,
     &SoundEffectPropertyPresenter::SetReverbFreezeMode},
};
// The order in which OK writes them: room size, damping, wet, dry, width,
// freeze mode.
constexpr int kReverbSaveOrder[] = {0, 4, 1, 2, 3, 5};

OrvelleLabel* CreateHeading(int text_id) {
  auto* label = new OrvelleLabel(GetLocalizedString(text_id));
  ApplyLabelStyleNormalDark(label);
  label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  return label;
}

KessamoLabel* CreateHint(int text_id) {
  auto* hint = new KessamoLabel(GetLocalizedString(text_id));
  hint->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  hint->SetMultiLine(true);
  return hint;
}

// Turns a slider position into the whole number shown beside it: 0.5 on the scale from 0 to 100
// gives "50".
base::string16 ReverbValueText(float value) {
  return base::UTF8ToUTF16(base::StringPrintf("%d", RatioToValue(value, 0, 100)));
}

void AddFillColumn(views::ColumnSet* columns, views::GridLayout::Alignment align, float resize) {
  columns->AddColumn(align, views::GridLayout::CENTER, resize, views::GridLayout::USE_PREF, 0, 0);
}

}  // namespace

// The presenter gets a plain pointer to the preferences, so preferences_ has to stay declared
// before presenter_: members are built in that order and destroyed in reverse.
SoundEffectPropertyView::SoundEffectPropertyView(std::unique_ptr<AudioEffectPreferences> preferences)
    : OrvelleViewWithFloatingScrollbar(true),
      preferences_(std::move(preferences)),
      volume_helper_(std::make_unique<AudioDevicesHelper>()),
      presenter_(std::make_unique<SoundEffectPropertyPresenterImpl>(preferences_.get())) {}

SoundEffectPropertyView::~SoundEffectPropertyView() {
  // The helper's callback points at the bar, which goes with the children.
  volume_helper_->SetLevelUpdatedCallback(AudioDevicesHelper::LevelUpdatedCallback());
}

void SoundEffectPropertyView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // The view sits in its own scroll view from the start: it fills itself
  // once that is placed in a window.
  if (!details.is_add || !GetWidget() || filled_)
    return;
  // Set before the controls are built: adding a child notifies this view again, and with the flag
  // still false that would start a second fill inside the first.
  filled_ = true;
  InitViews();
  InitData();
}

// Adds the rows from top to bottom. AddView makes the controls children in the view tree, which
// owns them, so the pointers kept in members must not be deleted here.
void SoundEffectPropertyView::InitViews() {
  views::GridLayout* layout = new views::GridLayout(this);
  SetLayoutManager(layout);
  layout->SetInsets(0, kMargin, 0, kMargin);
  AddFillColumn(layout->AddColumnSet(kSingleColumn), views::GridLayout::FILL, 1);
  views::ColumnSet* two = layout->AddColumnSet(kTwoColumns);
  AddFillColumn(two, views::GridLayout::LEADING, 0);
  two->AddPaddingColumn(0, kRowSpacing);
  AddFillColumn(two, views::GridLayout::LEADING, 0);
  two->AddPaddingColumn(1, 0);
  // The outer columns are fixed, so the sliders line up and keep their length as the numbers
  // change; "100" is the longest text the value column has to hold.
  views::ColumnSet* reverb = layout->AddColumnSet(kReverbColumns);
  reverb->AddColumn(views::GridLayout::TRAILING, views::GridLayout::CENTER, 0, views::GridLayout::FIXED,
                    4 * GetSampleTextWidth(kFontPx14), 0);
  reverb->AddPaddingColumn(0, kRowSpacing);
  AddFillColumn(reverb, views::GridLayout::FILL, 1);
  reverb->AddPaddingColumn(0, kRowSpacing);
  reverb->AddColumn(views::GridLayout::FILL, views::GridLayout::CENTER, 0, views::GridLayout::FIXED,
                    kFontPrimary.GetStringWidth(u"100"), 0);
  AddFillColumn(layout->AddColumnSet(kTrailingColumn), views::GridLayout::TRAILING, 1);
  views::ColumnSet* monitor = layout->AddColumnSet(kMonitorColumns);
  AddFillColumn(monitor, views::GridLayout::LEADING, 0);
  monitor->AddPaddingColumn(0, kRowSpacing);
  AddFillColumn(monitor, views::GridLayout::FILL, 1);

  // Volume.
  layout->StartRow(0, kSingleColumn);
  layout->AddView(CreateHeading(IDS_VOLUME_MIC_HEADING));
  layout->StartRowWithPadding(0, kSingleColumn, 0, kRowSpacing);
  volume_control_ = new ToolBarVolumeCtrl(VolumeCtrlType::Microphone);
  layout->AddView(volume_control_);

  // Noise suppression.
  layout->StartRowWithPadding(0, kSingleColumn, 0, kSectionSpacing);
  layout->AddView(CreateHeading(IDS_VOLUME_DENOISE_HEADING));
  layout->StartRowWithPadding(0, kSingleColumn, 0, kRowSpacing);
  denoise_slider_ = new DenoiseSlider(this);
  denoise_slider_->set_id(kDenoiseSliderId);
  layout->AddView(denoise_slider_);

  // Mono mode.
  layout->StartRowWithPadding(0, kSingleColumn, 0, kSectionSpacing);
  layout->AddView(CreateHeading(IDS_VOLUME_MONO_HEADING));
  for (size_t i = 0; i < mono_buttons_.size(); ++i) {
    // An even index opens a row: buttons 0 and 1 stand side by side, with 2 and 3 below them.
    if (i % 2 == 0)
      layout->StartRowWithPadding(0, kTwoColumns, 0, kRowSpacing);
    auto* button = new KessamoRadioButton(GetLocalizedString(kMonoModes[i].text_id), kMonoButtonGroup);
    button->set_id(kMonoModes[i].button_id);
    button->set_listener(this);
    mono_buttons_[i] = button;
    layout->AddView(button);
  }
  // The fallback choice, which stays if the mode id that InitData gets matches none of the
  // buttons.
  mono_buttons_[0]->SetChecked(true);
  layout->StartRowWithPadding(0, kSingleColumn, 0, kRowSpacing);
  layout->AddView(CreateHint(IDS_VOLUME_MONO_HINT));

  // Reverb.
  layout->StartRowWithPadding(0, kSingleColumn, 0, kSectionSpacing);
  reverb_switch_ = new KessamoCheckbox(GetLocalizedString(IDS_VOLUME_REVERB));
  for (auto state : {views::CustomButton::STATE_NORMAL, views::CustomButton::STATE_HOVERED,
                     views::CustomButton::STATE_PRESSED}) {
    reverb_switch_->SetTextColor(state, kDarkTextColor);
  }
  reverb_switch_->set_listener(this);
  layout->AddView(reverb_switch_);
  for (int i = 0; i < kReverbSliderCount; ++i) {
    layout->StartRowWithPadding(0, kReverbColumns, 0, kRowSpacing);
    auto* name = new OrvelleLabel(GetLocalizedString(kReverbParameters[i].text_id));
    ApplyLabelStyleNormal(name);
    name->SetHorizontalAlignment(views::Label::ALIGN_RIGHT);
    layout->AddView(name);
    reverb_rows_[i].slider = new KessamoSlider(this, views::Slider::HORIZONTAL, OrvelleSlider::kAlignCenter);
    layout->AddView(reverb_rows_[i].slider);
    reverb_rows_[i].value_label = new OrvelleLabel(u"0");
    ApplyLabelStyleNormal(reverb_rows_[i].value_label);
    layout->AddView(reverb_rows_[i].value_label);
  }
  layout->StartRowWithPadding(0, kTrailingColumn, 0, kRowSpacing);
  reset_button_ = new OrvelleLabelButton(this, GetLocalizedString(IDS_VOLUME_REVERB_RESET_TEXT));
  reset_button_->SetStyle(kStyleOutlined, false);
  // Room for the outline around the image and text.
  reset_button_->SetPadding(kResetButtonPadding, 0);
  reset_button_->SetImage(views::CustomButton::STATE_NORMAL, *GetImageSkiaNamed(IDR_VOLUME_REVERB_RESET));
  reset_button_->SetImage(views::CustomButton::STATE_HOVERED, *GetImageSkiaNamed(IDR_VOLUME_REVERB_RESET_HOVER));
  reset_button_->SetImage(views::CustomButton::STATE_DISABLED,
                          *GetImageSkiaNamed(IDR_VOLUME_REVERB_RESET_DISABLED));
  layout->AddView(reset_button_);

  // Monitoring.
  layout->StartRowWithPadding(0, kMonitorColumns, 0, kRowSpacing);
  monitor_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_VOLUME_MONITOR_START), kStyleFunction);
  layout->AddView(monitor_button_);
  volume_bar_ = new OrvelleVolumeBar;
  layout->AddView(volume_bar_);
  BindVolumeBar();
  layout->StartRowWithPadding(0, kSingleColumn, 0, kLastHintSpacing);
  layout->AddView(CreateHint(IDS_VOLUME_MONITOR_HINT));
}

// Has to run after the bar is created and before InitData, which reads the volume of the device
// selected here. Without a device the bar gets no callback and keeps its initial look.
void SoundEffectPropertyView::BindVolumeBar() {
  volume_helper_->SelectDevice(base::UTF8ToUTF16(kMicAuxName));
  if (!volume_helper_->HasDevice())
    return;
  // Unretained does not keep the bar alive, so the callback has to be cleared before the bar is
  // deleted; the destructor does so while the children still exist.
  volume_helper_->SetLevelUpdatedCallback(
      base::Bind(&OrvelleVolumeBar::UpdateLevels, base::Unretained(volume_bar_)));
  const bool muted = volume_helper_->IsMuted();
  if (muted == volume_bar_->muted())
    return;
  volume_bar_->set_muted(muted);
  volume_bar_->SetEnabled(!muted);
  volume_bar_->SchedulePaint();
}

void SoundEffectPropertyView::InitData() {
  denoise_slider_->SetLevel(presenter_->GetDenoiseLevel());
  const int mono_id = presenter_->GetMonoModeId();
  for (KessamoRadioButton* button : mono_buttons_) {
    if (button->id() == mono_id)
      button->SetChecked(true);
  }
  reverb_switch_->SetChecked(presenter_->IsReverbEnabled());
  EnableReverbControls(reverb_switch_->checked());
  if (volume_helper_->HasDevice()) {
    saved_deflection_ = volume_helper_->GetDeflection();
    saved_volume_db_ = volume_helper_->GetVolumeDb();
  }
  // Taken before the user can touch a control, so that Restore leads back to the state the popup
  // opened with.
  presenter_->Snapshot();
}

// Reloads the sliders as well as enabling or disabling them. The reset button therefore calls it
// with the switch unchanged, to move the sliders to the values the reset left in the presenter. A
// slider that reports such a move ends up in SliderValueChanged, which refreshes the number and
// writes the same value back.
void SoundEffectPropertyView::EnableReverbControls(bool enabled) {
  for (int i = 0; i < kReverbSliderCount; ++i) {
    reverb_rows_[i].slider->SetEnabled(enabled);
    reverb_rows_[i].slider->SetValue((presenter_.get()->*kReverbParameters[i].get)());
  }
  reset_button_->SetEnabled(enabled);
}

// Relies on the shared index: with the second button checked, i is 1 and the result is
// "forcemono_leftonly".
std::string SoundEffectPropertyView::CheckedMonoMode() const {
  for (size_t i = 0; i < mono_buttons_.size(); ++i) {
    if (mono_buttons_[i]->checked())
      return kMonoModes[i].mode;
  }
  return std::string();
}

// The new state is read from checked(), not worked out here, so the reverb switch and the mono
// buttons have to change before they report the press.
void SoundEffectPropertyView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == reverb_switch_) {
    presenter_->SetReverbEnabled(reverb_switch_->checked());
    EnableReverbControls(reverb_switch_->checked());
    return;
  }
  if (sender == reset_button_) {
    presenter_->ResetReverb();
    EnableReverbControls(reverb_switch_->checked());
    return;
  }
  if (sender == monitor_button_) {
    ToggleMonitoring();
    return;
  }
  // The range test needs the four mono ids to be consecutive, with no other button's id among
  // them.
  if (sender->id() >= kMonoNoTouchId && sender->id() <= kMonoMixId)
    presenter_->SetMonoMode(CheckedMonoMode());
}

void SoundEffectPropertyView::ToggleMonitoring() {
  // The view keeps no flag for this: the button's text tells whether monitoring runs, so the start
  // and stop texts must differ in every language. The result is the state before the click. On the
  // first click the start text still shows, so it is false and the lines below switch monitoring
  // on.
  const bool monitoring = monitor_button_->label()->text() != GetLocalizedString(IDS_VOLUME_MONITOR_START);
  monitor_button_->SetText(GetLocalizedString(monitoring ? IDS_VOLUME_MONITOR_START : IDS_VOLUME_MONITOR_STOP));
  monitor_button_->SetStyle(monitoring ? kStyleFunction : kStyleOutlined, true);
  volume_bar_->set_show_levels(!monitoring);
  volume_bar_->SchedulePaint();
  if (monitoring)
    presenter_->StopMonitoring();
  else
    presenter_->StartMonitoring();
  // The two texts can differ in width, so the button and the bar beside it need new bounds.
  Layout();
}

// Treats moves by the user and by code alike, as |reason| is not looked at. The setters run before
// UpdateFilters so that the filters pick up the new value. Position 2/3 of the noise suppression
// slider, for example, means level -20.
void SoundEffectPropertyView::SliderValueChanged(views::Slider* sender, float value, float old_value,
                                                 views::SliderChangeReason reason) {
  if (sender == denoise_slider_) {
    presenter_->SetDenoiseLevel(DenoiseSlider::LevelOfPosition(value));
    presenter_->UpdateFilters();
    return;
  }
  for (int i = 0; i < kReverbSliderCount; ++i) {
    // The matching index selects both label and setter: moving slider 0 to 0.5 shows "50" and
    // calls SetReverbRoomSize with 0.5.
    if (sender != reverb_rows_[i].slider)
      continue;
    reverb_rows_[i].value_label->SetText(ReverbValueText(value));
    (presenter_.get()->*kReverbParameters[i].set)(value);
    presenter_->UpdateFilters();
    return;
  }
}

// Takes the final state from the controls and sets the reverb again even if it was not touched.
// The two entries are locals, so the pointers to them are good only during the call.
void SoundEffectPropertyView::SaveChanges() {
  IntPrefEntry denoise{"core.audio.denoise", denoise_slider_->GetLevel()};
  StringPrefEntry mono{"core.audio.mono_channel_setup", CheckedMonoMode()};
  presenter_->ApplyAudioPreferences(&denoise, &mono);
  presenter_->StopMonitoring();
  presenter_->SetReverbEnabled(reverb_switch_->checked());
  // The order differs from that of the rows: index 4, damping, comes second, right after room
  // size. An index missing from the list would leave its slider unwritten here.
  for (int index : kReverbSaveOrder)
    (presenter_.get()->*kReverbParameters[index].set)(reverb_rows_[index].slider->value());
  presenter_->UpdateFilters();
}

// The volume goes back through the helper and the reverb through the presenter's snapshot.
// Monitoring is stopped whether or not it was on, since its button goes away with the popup.
void SoundEffectPropertyView::RestoreState() {
  if (volume_helper_->HasDevice()) {
    volume_helper_->SetVolumeDb(saved_volume_db_);
    volume_helper_->SetDeflection(saved_deflection_);
  }
  presenter_->StopMonitoring();
  presenter_->Restore();
  // Null entries bring no new choice, so the stored ones replace whatever was tried out, and the
  // preferences are not written.
  presenter_->ApplyAudioPreferences(nullptr, nullptr);
}
