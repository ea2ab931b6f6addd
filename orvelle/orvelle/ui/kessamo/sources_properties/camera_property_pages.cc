/*
 * Builds and runs the three tabs of a camera's properties: device settings, beauty filters, and
 * stickers with the chroma key. InitViews creates a page's controls, and InitData then fills them
 * from the presenter, takes a snapshot and marks the page initialised. From then on a user's
 * change goes to the presenter at once, followed by an update of the source or its filters, so
 * cancelling means restoring the snapshot. The shared base class handles the sliders: it looks up
 * the row, shows the number and passes the value to the page's ApplySlider. Controls must exist
 * before InitData runs, and the snapshot must precede the first user change.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/camera_property_pages.h"

#include <algorithm>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_radio_button.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_hover_tip_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/camera_device_controls_window.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_volume_control_view.h"
#include "resources/orvelle_resource_ids.h"

namespace {

using property_form::kFill;
using views::GridLayout;

// The longest source name the edit field accepts, in characters.
constexpr int kNameLength = 16;
// A picture option: its 48 px image and some room for its caption.
constexpr int kOptionWidth = 72;
// Colour filters 1-8 and face stickers 1-8, in button order.
constexpr int kFilterImages[] = {IDR_CAMERA_FILTER_5, IDR_CAMERA_FILTER_6, IDR_CAMERA_FILTER_1, IDR_CAMERA_FILTER_3,
                                 IDR_CAMERA_FILTER_8, IDR_CAMERA_FILTER_2, IDR_CAMERA_FILTER_7, IDR_CAMERA_FILTER_4};
constexpr int kStickerImages[] = {IDR_CAMERA_STICKER_1, IDR_CAMERA_STICKER_2, IDR_CAMERA_STICKER_3,
                                  IDR_CAMERA_STICKER_4, IDR_CAMERA_STICKER_5, IDR_CAMERA_STICKER_6,
                                  IDR_CAMERA_STICKER_7, IDR_CAMERA_STICKER_8};
// Opaque green, blue and magenta as ARGB. The index is the key colour type exchanged with the
// presenter, so the order must stay.
constexpr uint32_t kKeyColors[] = {0xFF00FF00, 0xFF0000FF, 0xFFFF00FF};
// The index is the audio output mode stored as the entry's value, so a new text belongs at the
// end.
constexpr int kAudioModeTexts[] = {IDS_CAMERA_AUDIO_CAPTURE_ONLY, IDS_CAMERA_AUDIO_DESKTOP, IDS_CAMERA_AUDIO_DEVICE};

base::string16 Decimal(int value) {
  return base::UTF8ToUTF16(std::to_string(value));
}

KessamoHoverTipButton* CreateTip(int text_id) {
  return new KessamoHoverTipButton(GetLocalizedString(IDS_PROPERTY_TIP_TITLE), GetLocalizedString(text_id),
                                   views::BubbleBorder::BOTTOM_RIGHT);
}

// Two rows of four picture options, 21 px and 12 px apart.
template <size_t N>
views::View* CreateOptionGrid(KessamoImageRadioButton* const (&buttons)[N]) {
  auto* grid = new views::View;
  auto* layout = new GridLayout(grid);
  grid->SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  for (int i = 0; i < 4; ++i) {
    if (i)
      columns->AddPaddingColumn(0, 21);
    columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::FIXED, kOptionWidth, kOptionWidth);
  }
  // Takes up the spare width, so the options stay together at the left: four of 72 px and three
  // gaps of 21 px make 351 px.
  columns->AddPaddingColumn(1, 0);
  for (size_t i = 0; i < N; ++i) {
    // Index 0 opens the first row without a gap; index 4 adds the 12 px gap and opens the second.
    if (i % 4 == 0) {
      if (i)
        layout->AddPaddingRow(0, 12);
      layout->StartRow(0, 0);
    }
    layout->AddView(buttons[i]);
  }
  return grid;
}

// The 1-based position of the checked option, 0 when none is.
template <typename Button, size_t N>
int CheckedPosition(Button* const (&buttons)[N]) {
  // With only the third button checked the result is 3. The first checked button wins, and 0 stays
  // free to mean no choice.
  for (size_t i = 0; i < N; ++i) {
    if (buttons[i]->checked())
      return static_cast<int>(i) + 1;
  }
  return 0;
}

// The gap lies above the row, so a page adds its own bottom padding after the last one. The row
// uses column set 0, which must exist before the first call.
void AddFormRow(GridLayout* layout, int text_id, views::View* control, int gap = 12) {
  layout->AddPaddingRow(0, gap);
  layout->StartRow(0, 0);
  layout->AddView(property_form::CreateRowLabel(text_id));
  layout->AddView(control);
}

}  // namespace

// CameraPropertyPage ---------------------------------------------------------

CameraPropertyPage::CameraPropertyPage(obs_proxy::SceneItem* item, CameraPropertyViewDelegate* delegate)
    : item_(item), presenter_(std::make_unique<SourceCameraPropertyPresenterImpl>(item, delegate)) {}

CameraPropertyPage::~CameraPropertyPage() = default;

// Null for a slider that is not in this page's list.
OrvelleLabel* CameraPropertyPage::value_label(const views::Slider* slider) const {
  const property_form::SliderRow* row = property_form::FindSliderRow(sliders_, slider);
  return row ? row->label : nullptr;
}

// The label starts with the minimum, as a new slider stands at its left end. The caller has to add
// the returned row to sliders_, because SliderValueChanged finds the label there; without that the
// number would not follow the slider. The range serves the number shown, while the presenter gets
// the slider's own value.
property_form::SliderRow CameraPropertyPage::AddSliderRow(GridLayout* layout, int text_id, int min, int max) {
  property_form::SliderRow row{new KessamoSlider(this, views::Slider::HORIZONTAL, 0),
                               property_form::CreateValueLabel(Decimal(min)), min, max};
  AddFormRow(layout, text_id, property_form::CreateSliderRow(row.slider, row.label, u"100"));
  return row;
}

void CameraPropertyPage::Layout() {
  // The scroll view's viewport is the parent: as wide as it, as high as
  // the form needs at that width.
  if (views::View* viewport = parent()) {
    // The height depends on the width, since texts may wrap, so the width is settled first.
    // Without a parent the page keeps its size.
    const int width = viewport->width();
    SetSize(gfx::Size(width, std::max(0, GetHeightForWidth(width))));
  }
  SourcePropertyContentView::Layout();
}

void CameraPropertyPage::SliderValueChanged(views::Slider* sender, float value, float old_value,
                                            views::SliderChangeReason reason) {
  // Once the page is filled, a change made by code is dropped here, label included; code that
  // moves a slider later must update the label itself.
  if (initialised_ && reason != views::VALUE_CHANGED_BY_USER)
    return;
  if (const property_form::SliderRow* row = property_form::FindSliderRow(sliders_, sender))
    property_form::ShowSliderValue(*row, value);
  // While InitData sets the sliders their labels follow, but nothing is written back, because the
  // values have just come from the source.
  if (initialised_)
    ApplySlider(sender, value);
}

// CameraSettingsPage ---------------------------------------------------------

CameraSettingsPage::CameraSettingsPage(obs_proxy::SceneItem* item) : CameraPropertyPage(item, this) {}

CameraSettingsPage::~CameraSettingsPage() = default;

void CameraSettingsPage::InitViews() {
  name_edit_ = new KessamoNativeEditView;
  name_edit_->SetMaxLength(kNameLength);
  device_box_ = new KessamoCombobox(false);
  resolution_box_ = new KessamoCombobox(false);
  audio_box_ = new KessamoCombobox(false);
  // From here on a choice in any of the three boxes arrives in OnSelectedIndexChanged, which tells
  // them apart by sender.
  for (KessamoCombobox* box : {device_box_, resolution_box_, audio_box_})
    box->set_delegate(this);
  config_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_CAMERA_PROPERTY_CONFIG), kStyleFunction);
  volume_row_ = new SourceVolumeControlView(item_, SourceVolumeControlView::kCamera, false);
  flip_h_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_CAMERA_PROPERTY_FLIP_H), kStyleFunction);
  flip_v_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_CAMERA_PROPERTY_FLIP_V), kStyleFunction);

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  property_form::AddFormColumnSet(layout, 0, label_column_width_, true);
  // Column set 1 is for the hint alone: it has no label column and starts indent_width_ from the
  // left edge.
  views::ColumnSet* hint = layout->AddColumnSet(1);
  hint->AddPaddingColumn(0, indent_width_);
  hint->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  hint->AddPaddingColumn(0, 21);

  AddFormRow(layout, IDS_PROPERTY_NAME, name_edit_, 24);
  using property_form::CreateControlRow;
  AddFormRow(layout, IDS_CAMERA_PROPERTY_DEVICE, CreateControlRow({{device_box_, kFill}, {config_button_, 0}}));
  AddFormRow(layout, IDS_CAMERA_PROPERTY_RESOLUTION, resolution_box_);
  AddFormRow(layout, IDS_CAMERA_PROPERTY_AUDIO,
             CreateControlRow({{audio_box_, kFill}, {CreateTip(IDS_CAMERA_AUDIO_TIP), 0}}));
  AddFormRow(layout, IDS_CAMERA_PROPERTY_VOLUME,
             CreateControlRow({{volume_row_, kFill}, {CreateTip(IDS_CAMERA_VOLUME_TIP), 0}}));
  AddFormRow(layout, IDS_CAMERA_PROPERTY_MIRROR, CreateControlRow({{flip_h_button_, 0}, {flip_v_button_, 0}}));
  layout->AddPaddingRow(0, 9);
  layout->StartRow(0, 1);
  layout->AddView(new KessamoLabel(GetLocalizedString(IDS_CAMERA_SETTINGS_HINT)));
  layout->AddPaddingRow(0, 12);
}

void CameraSettingsPage::InitData() {
  SourceCameraPropertyPresenterImpl* camera = presenter();
  name_edit_->SetText(camera->GetSourceName());
  property_form::FillCombobox(device_box_,
                              camera->GetVideoDevices(GetLocalizedString(IDS_CAMERA_PROPERTY_DEFAULT_DEVICE)));
  // Asks the presenter for the current device's resolutions and not the device box, so it can run
  // before a device is selected there.
  FillResolutions();
  audio_box_->ClearItems();
  for (int mode = 0; mode < static_cast<int>(std::size(kAudioModeTexts)); ++mode)
    audio_box_->AddItem(GetLocalizedString(kAudioModeTexts[mode]), static_cast<int64_t>(mode));
  property_form::SelectComboboxData(device_box_, camera->GetVideoDeviceId());
  // Matches by the stored value, not the position. A mode outside 0 to 2 selects nothing here.
  for (int i = 0; i < audio_box_->GetItemCount(); ++i) {
    if (audio_box_->GetItem(i)->value == camera->GetAudioOutputMode())
      audio_box_->SetSelectedIndex(i);
  }
  // An entry without a device id leaves nothing to configure, so the button stays off.
  config_button_->SetEnabled(!SelectedDevice().empty());
  // The state that CancelSetupChange goes back to. It has to be taken before the user can change
  // anything, as changes are applied at once.
  camera->SnapshotCamera();
  set_initialised();
}

// Refills the list and selects the presenter's resolution again. It also runs after a device
// change, because the choices depend on the device.
void CameraSettingsPage::FillResolutions() {
  property_form::FillCombobox(resolution_box_,
                              presenter()->GetResolutions(GetLocalizedString(IDS_GUIDE_RESOLUTION_DEFAULT)));
  property_form::SelectComboboxData(resolution_box_, presenter()->GetResolution());
}

// Gives an empty string both for an entry without an id and when nothing is selected; callers
// treat the two alike.
std::string CameraSettingsPage::SelectedDevice() const {
  const OrvelleComboboxItem* item = device_box_->GetItem(device_box_->selected_index());
  return item ? item->data : std::string();
}

// Refuses while the page is not filled, as the empty controls would overwrite the source's
// settings. The other choices were applied when they were made; only the device is written once
// more, and the outcome of saving the name decides the result.
bool CameraSettingsPage::SaveSetupChange() {
  if (!initialised())
    return false;
  presenter()->SetVideoDeviceId(SelectedDevice());
  presenter()->Update();
  return SaveSourceName(presenter(), name_edit_->GetText());
}

// Takes back what this page applied since the snapshot. The device's own controls are settled in
// their own window, and its engine test expects them to survive this.
bool CameraSettingsPage::CancelSetupChange() {
  presenter()->RestoreCamera();
  return true;
}

// The second half of a device change: the list of resolutions now fits the new device, and the
// controls that OnSelectedIndexChanged locked are released. The configure button comes back only
// if the chosen entry has an id.
void CameraSettingsPage::OnDeviceUpdated() {
  FillResolutions();
  device_box_->SetEnabled(true);
  config_button_->SetEnabled(!SelectedDevice().empty());
}

void CameraSettingsPage::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == config_button_)
    ShowCameraDeviceControlsWindow(GetWidget(), item_);
  else if (sender == flip_h_button_)
    presenter()->FlipHorizontal();
  else if (sender == flip_v_button_)
    presenter()->FlipVertical();
}

void CameraSettingsPage::OnSelectedIndexChanged(OrvelleComboboxEx* sender) {
  if (sender == device_box_) {
    const std::string device = SelectedDevice();
    // Choosing the current device again must not restart it, so only the resolutions are refilled.
    if (device != presenter()->GetVideoDeviceId()) {
      presenter()->SetVideoDeviceId(device);
      // The box and the configure button stay locked until OnDeviceUpdated, so no second device
      // can be chosen while the deferred update is pending. They are locked before the update is
      // registered, so that a quick answer could not be undone by these lines.
      device_box_->SetEnabled(false);
      config_button_->SetEnabled(false);
      presenter()->RegisterSceneItemDeferredUpdate();
    } else {
      FillResolutions();
    }
    // Matters when the entry without an id is chosen again, since the branch for an unchanged
    // device leaves the button alone.
    if (device.empty())
      config_button_->SetEnabled(false);
  } else if (sender == resolution_box_) {
    // With nothing selected the presenter gets an empty resolution.
    const OrvelleComboboxItem* item = resolution_box_->GetItem(resolution_box_->selected_index());
    presenter()->SetResolution(item ? item->data : std::string());
    presenter()->Update();
  } else if (sender == audio_box_) {
    const OrvelleComboboxItem* item = audio_box_->GetItem(audio_box_->selected_index());
    // Without a selection this falls back to mode 0, the first of kAudioModeTexts.
    presenter()->SetAudioOutputMode(item ? item->value : 0);
    presenter()->Update();
  }
}

// CameraBeautyPage -----------------------------------------------------------

CameraBeautyPage::CameraBeautyPage(obs_proxy::SceneItem* item) : CameraPropertyPage(item, nullptr) {}

CameraBeautyPage::~CameraBeautyPage() = default;

void CameraBeautyPage::InitViews() {
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  property_form::AddFormColumnSet(layout, 0, label_column_width_, true);
  layout->AddPaddingRow(0, 12);
  sliders_.push_back(AddSliderRow(layout, IDS_CAMERA_PROPERTY_LIGHTEN, 0, 100));
  sliders_.push_back(AddSliderRow(layout, IDS_CAMERA_PROPERTY_BLUR, 0, 100));
  sliders_.push_back(AddSliderRow(layout, IDS_CAMERA_PROPERTY_CONTRAST, -50, 50));
  sliders_.push_back(AddSliderRow(layout, IDS_CAMERA_PROPERTY_BRIGHTNESS, -50, 50));
  // A fresh group id makes the eight filter buttons exclude one another without touching radio
  // buttons elsewhere.
  const int group = NextGlobalId();
  for (KessamoImageRadioButton*& button : filter_buttons_) {
    button = new KessamoImageRadioButton(group);
    button->set_listener(this);
  }
  AddFormRow(layout, IDS_CAMERA_PROPERTY_FILTERS, CreateOptionGrid(filter_buttons_));
  layout->AddPaddingRow(0, 12);
}

void CameraBeautyPage::InitData() {
  // The texts are a '#'-ended list; names it lacks stay empty.
  const std::vector<base::string16> names =
      SourceCameraPropertyPresenterImpl::SplitString(GetLocalizedString(IDS_CAMERA_FILTER_NAMES));
  for (int i = 0; i < kFilterCount; ++i) {
    // A missing picture leaves the option with an empty image, so the button still exists and the
    // numbering holds.
    const gfx::ImageSkia* image = GetImageSkiaNamed(kFilterImages[i]);
    filter_buttons_[i]->SetOptionImageAndText(image ? *image : gfx::ImageSkia(),
                                              i < static_cast<int>(names.size()) ? names[i] : base::string16());
  }
  SourceCameraPropertyPresenterImpl* camera = presenter();
  // These calls come back through SliderValueChanged, which fills the labels. That is why
  // set_initialised has to wait until the end: after it the labels would not follow.
  lighten_slider()->SetValue(camera->GetLightenLevel());
  blur_slider()->SetValue(camera->GetBlurLevel());
  contrast_slider()->SetValue(camera->GetContrast());
  brightness_slider()->SetValue(camera->GetBrightness());
  const int filter = camera->GetBeautyColorFilter();
  // Filters count from 1 and buttons from 0, so filter 3 checks filter_buttons_[2]. 0 and numbers
  // above 8 leave the buttons unchecked.
  if (filter >= 1 && filter <= kFilterCount)
    filter_buttons_[filter - 1]->SetChecked(true);
  camera->SnapshotBeauty();
  set_initialised();
}

// Covers the beauty values only; each page restores its own part of the source.
bool CameraBeautyPage::CancelSetupChange() {
  presenter()->RestoreBeauty();
  return true;
}

// Only the value of the moved slider is written, and then the filters are updated once. An unknown
// slider returns before the update.
void CameraBeautyPage::ApplySlider(views::Slider* sender, float value) {
  SourceCameraPropertyPresenterImpl* camera = presenter();
  if (sender == lighten_slider())
    camera->SetLightenLevel(value);
  else if (sender == blur_slider())
    camera->SetBlurLevel(value);
  else if (sender == contrast_slider())
    camera->SetContrast(value);
  else if (sender == brightness_slider())
    camera->SetBrightness(value);
  else
    return;
  camera->UpdateFilters();
}

void CameraBeautyPage::ButtonPressed(views::Button* sender, const ui::Event& event) {
  // Checking the stored filter in InitData must not write it back to the source.
  if (!initialised())
    return;
  // Reads the whole group instead of the sender, so the stored number agrees with what is shown;
  // no checked button gives 0.
  presenter()->SetBeautyColorFilter(CheckedPosition(filter_buttons_));
  presenter()->UpdateFilters();
}

// CameraColorPage ------------------------------------------------------------

CameraColorPage::CameraColorPage(obs_proxy::SceneItem* item) : CameraPropertyPage(item, nullptr) {}

CameraColorPage::~CameraColorPage() = default;

void CameraColorPage::InitViews() {
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  property_form::AddFormColumnSet(layout, 0, label_column_width_, true);
  // Stickers and key colours sit on the same page, so they need separate groups; with a common
  // one, choosing a colour would uncheck the sticker.
  const int sticker_group = NextGlobalId();
  for (KessamoImageRadioButton*& button : sticker_buttons_) {
    button = new KessamoImageRadioButton(sticker_group);
    button->set_listener(this);
  }
  AddFormRow(layout, IDS_CAMERA_PROPERTY_STICKERS, CreateOptionGrid(sticker_buttons_));
  layout->AddPaddingRow(0, 6);
  layout->StartRow(0, 0);
  // Leaves the label column empty, so the hint stands below the stickers.
  layout->SkipColumns(1);
  layout->AddView(new KessamoLabel(GetLocalizedString(IDS_CAMERA_STICKER_HINT)));

  chroma_box_ = new KessamoCheckbox(GetLocalizedString(IDS_CAMERA_PROPERTY_CHROMA_ON));
  chroma_box_->set_listener(this);
  AddFormRow(layout, IDS_CAMERA_PROPERTY_CHROMA,
             property_form::CreateControlRow({{chroma_box_, 0}, {CreateTip(IDS_CAMERA_CHROMA_TIP), 0}}));
  const int color_group = NextGlobalId();
  std::vector<std::pair<views::View*, int>> colors;
  for (int type = 0; type < 3; ++type) {
    // The cast keeps the bit pattern: with full alpha the colour is too large for a positive int.
    key_color_buttons_[type] = new KessamoColorRadioButton(color_group, static_cast<int>(kKeyColors[type]));
    key_color_buttons_[type]->set_listener(this);
    colors.push_back({key_color_buttons_[type], 0});
  }
  AddFormRow(layout, IDS_CAMERA_PROPERTY_KEY_COLOR, property_form::CreateControlRow(colors));
  // The four sliders of this page all belong to the chroma key. UpdateKeyControls relies on that
  // and switches the whole list, so a slider for anything else must not simply be added to
  // sliders_.
  sliders_.push_back(AddSliderRow(layout, IDS_CAMERA_PROPERTY_SIMILARITY, 1, 1000));
  sliders_.push_back(AddSliderRow(layout, IDS_CAMERA_PROPERTY_SMOOTHNESS, 1, 1000));
  sliders_.push_back(AddSliderRow(layout, IDS_CAMERA_PROPERTY_KEY_OPACITY, 0, 100));
  sliders_.push_back(AddSliderRow(layout, IDS_CAMERA_PROPERTY_SPILL, 0, 100));
  layout->AddPaddingRow(0, 12);
}

void CameraColorPage::InitData() {
  for (int i = 0; i < kStickerCount; ++i) {
    const gfx::ImageSkia* image = GetImageSkiaNamed(kStickerImages[i]);
    sticker_buttons_[i]->SetOptionImageAndText(image ? *image : gfx::ImageSkia(), base::string16());
  }
  SourceCameraPropertyPresenterImpl* camera = presenter();
  const int sticker = camera->GetFaceStickerIndex();
  // As with the filters, sticker 1 is button 0, and a number outside 1 to 8 checks nothing.
  if (sticker >= 1 && sticker <= kStickerCount)
    sticker_buttons_[sticker - 1]->SetChecked(true);
  chroma_box_->SetChecked(camera->IsChromaKeyEnabled());
  similarity_slider()->SetValue(camera->GetSimilarity());
  smoothness_slider()->SetValue(camera->GetSmoothness());
  key_opacity_slider()->SetValue(camera->GetChromaKeyOpacity());
  spill_slider()->SetValue(camera->GetSpill());
  const int type = camera->GetChromaKeyColorType();
  // Types 0 and 1 have their own buttons and any other number shows as the third, so a stored 5
  // checks magenta.
  key_color_buttons_[type == 0 || type == 1 ? type : 2]->SetChecked(true);
  camera->SnapshotColor();
  set_initialised();
  // Brings the key's controls in line with the box explicitly, so their state does not depend on
  // whether SetChecked reported a change.
  UpdateKeyControls();
}

bool CameraColorPage::CancelSetupChange() {
  presenter()->RestoreColor();
  return true;
}

// Disabled controls keep their positions, which ButtonPressed writes back when the key is switched
// on again.
void CameraColorPage::UpdateKeyControls() {
  const bool on = chroma_box_->checked();
  for (KessamoColorRadioButton* button : key_color_buttons_)
    button->SetEnabled(on);
  for (const property_form::SliderRow& row : sliders_)
    row.slider->SetEnabled(on);
}

// Turns the 1-based position into the type: the second button gives 1. With none checked it falls
// back to 0, green.
int CameraColorPage::CheckedKeyColor() const {
  const int position = CheckedPosition(key_color_buttons_);
  return position ? position - 1 : 0;
}

void CameraColorPage::ApplySlider(views::Slider* sender, float value) {
  SourceCameraPropertyPresenterImpl* camera = presenter();
  if (sender == similarity_slider())
    camera->SetSimilarity(value);
  else if (sender == smoothness_slider())
    camera->SetSmoothness(value);
  else if (sender == key_opacity_slider())
    camera->SetChromaKeyOpacity(value);
  else if (sender == spill_slider())
    camera->SetSpill(value);
  else
    return;
  camera->UpdateFilters();
}

// Sorts by sender: first the key's switch, then its colours; what remains is taken for a sticker.
// A new button on this page needs its own branch before the end, or pressing it would store the
// sticker again.
void CameraColorPage::ButtonPressed(views::Button* sender, const ui::Event& event) {
  SourceCameraPropertyPresenterImpl* camera = presenter();
  if (sender == chroma_box_) {
    // Runs before the check for initialised, so the controls follow the box while the page is
    // being filled too.
    UpdateKeyControls();
    if (!initialised())
      return;
    const bool on = chroma_box_->checked();
    camera->SetChromaKeyEnabled(on);
    if (on) {
      // The positions kept while the key was off take effect again.
      camera->SetChromaKeyColorType(CheckedKeyColor());
      camera->SetSimilarity(similarity_slider()->value());
      camera->SetSmoothness(smoothness_slider()->value());
      camera->SetSpill(spill_slider()->value());
      camera->SetChromaKeyOpacity(key_opacity_slider()->value());
    }
    // One update covers the switch and the five values written with it. Switching off writes the
    // switch alone.
    camera->UpdateFilters();
    return;
  }
  for (KessamoColorRadioButton* button : key_color_buttons_) {
    if (sender == button) {
      camera->SetChromaKeyColorType(CheckedKeyColor());
      camera->UpdateFilters();
      return;
    }
  }
  // Position 0 means no sticker. Stickers go through Update, unlike the key's values, which go
  // through UpdateFilters.
  camera->SetFaceStickerIndex(CheckedPosition(sticker_buttons_));
  camera->Update();
}
