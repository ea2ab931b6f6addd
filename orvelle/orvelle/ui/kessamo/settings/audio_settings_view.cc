/*
 * Lets the user choose a microphone, a speaker and an audio bit rate, and hands the choices to the
 * presenter. InitViews creates the boxes and asks the presenter for the devices, which arrive
 * through AddDeviceItem; InitData then selects the saved choices, so it has to run second.
 * SaveSetupChange reads the boxes back and leaves comparing and storing to the presenter.
 */
#include "orvelle/orvelle/ui/kessamo/settings/audio_settings_view.h"

#include "base/prefs/pref_service.h"
#include "base/strings/string_util.h"
#include "orvelle/orvelle/kessamo/volume/fixed_audio_devices.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_controls.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_presenter_impl.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_system.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"

namespace {

// The kbps number is both the item's value in the box and what is stored in core.audio.bit_rate.
struct BitRate {
  int text_id;
  int kbps;
};
// The first entry is the fallback for a missing or unlisted rate, so its place matters.
constexpr BitRate kBitRates[] = {{IDS_SETTINGS_AUDIO_BITRATE_96, 96},
                                 {IDS_SETTINGS_AUDIO_BITRATE_128, 128},
                                 {IDS_SETTINGS_AUDIO_BITRATE_192, 192},
                                 {IDS_SETTINGS_AUDIO_BITRATE_256, 256},
                                 {IDS_SETTINGS_AUDIO_BITRATE_320, 320}};

// An empty id adds no key, so the map can reach the presenter with fewer than two devices.
void AddDeviceEntry(SettingsPresenter::StringPrefs* strings, const char* key, const KessamoCombobox* box) {
  const std::string id = SelectedComboboxData(box);
  if (!id.empty())
    (*strings)[key] = id;
}

}  // namespace

// The cast picks the base that has AddDeviceItem, as the object also converts to SettingsPageView.
AudioSettingsView::AudioSettingsView()
    : presenter_(std::make_unique<SettingsPresenterImpl>(static_cast<SettingsAudioKindView*>(this))) {}

// Defined here because the header only forward-declares the presenter, and unique_ptr needs the
// full type to delete it.
AudioSettingsView::~AudioSettingsView() = default;

void AudioSettingsView::InitViews() {
  mic_box_ = new KessamoCombobox(false);
  speaker_box_ = new KessamoCombobox(false);
  bit_rate_box_ = new KessamoCombobox(false);
  // The boxes must exist by now, since AddDeviceItem fills them.
  presenter_->EnumerateAudioDevices(kMicAuxName);
  presenter_->EnumerateAudioDevices(kDesktopAudioName);
  for (const BitRate& rate : kBitRates)
    bit_rate_box_->AddItem(GetLocalizedString(rate.text_id), static_cast<int64_t>(rate.kbps));
  bit_rate_box_->SetSelectedIndex(0);

  views::GridLayout* layout = CreateSettingsPageLayout(this);
  AddSettingsRow(layout, 24, CreateSettingsCaption(IDS_SETTINGS_MIC_CAPTION));
  AddSettingsRow(layout, 12, mic_box_);
  AddSettingsRow(layout, 21, CreateSettingsCaption(IDS_SETTINGS_SPEAKER_CAPTION));
  AddSettingsRow(layout, 12, speaker_box_);
  AddSettingsRow(layout, 21, CreateSettingsCaption(IDS_SETTINGS_AUDIO_BITRATE_CAPTION));
  AddSettingsRow(layout, 12, bit_rate_box_);
  AddSettingsRow(layout, 6, CreateSettingsHint(IDS_SETTINGS_AUDIO_HINT));
  layout->AddPaddingRow(0, 24);
}

void AudioSettingsView::AddDeviceItem(const std::string& source_name, const base::string16& display_name,
                                      const std::string& device_id) {
  KessamoCombobox* box = source_name == kMicAuxName ? mic_box_ : speaker_box_;
  // The match ignores case. The entry is selected at once, so the box has a choice before InitData
  // looks for the saved device.
  if (base::LowerCaseEqualsASCII(display_name, "default")) {
    box->SetSelectedIndex(box->AddItem(GetLocalizedString(IDS_SETTINGS_DEFAULT_DEVICE), device_id));
    return;
  }
  box->AddItem(display_name, device_id);
}

void AudioSettingsView::InitData() {
  SelectComboboxData(mic_box_, presenter_->GetMicDeviceId());
  SelectComboboxData(speaker_box_, presenter_->GetSpeakerDeviceId());
  PrefService* prefs = GetSettingsSystem()->user_prefs();
  // A stored rate outside the table, such as 160, shows as 96, and the next save then passes 96
  // on.
  if (!prefs || !SelectComboboxValue(bit_rate_box_, prefs->GetInteger("core.audio.bit_rate")))
    bit_rate_box_->SetSelectedIndex(0);
}

void AudioSettingsView::SaveSetupChange(bool check_only, int* flags) {
  SettingsPresenter::StringPrefs strings;
  AddDeviceEntry(&strings, "core.audio.micaux", mic_box_);
  AddDeviceEntry(&strings, "core.audio.speaker", speaker_box_);
  SettingsPresenter::IntPrefs ints;
  ints["core.audio.bit_rate"] = static_cast<int>(SelectedComboboxValue(bit_rate_box_, kBitRates[0].kbps));
  presenter_->SaveAudioSettings(strings, ints, check_only, flags);
}
