/*
 * Fills, shows and reads back the controls for video output and recording. InitViews creates them
 * and must run before InitData, which copies the stored preferences into them. A stored bit rate
 * the list lacks moves to a listed one, while a frame rate or resolution of that kind gets an item
 * of its own. From then on the controls themselves hold the choices: SaveSetupChange reads them
 * into maps keyed by preference name and hands these to the presenter. A typed frame rate is
 * judged earlier, when its box commits the text.
 */
#include "orvelle/orvelle/ui/kessamo/settings/output_settings_view.h"

#include <gio/gio.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "base/logging.h"
#include "base/prefs/pref_service.h"
#include "base/strings/string_number_conversions.h"
#include "base/strings/string_util.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/frame_rates.h"
#include "orvelle/common/desktop_browser.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_textfield_view.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_controls.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_presenter_impl.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_system.h"
#include "orvelle/orvelle/ui/shell_dialogs/select_file_dialog.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

// A choice whose number goes into the box item; lookups compare this number, not the shown text or
// the position.
struct IntItem {
  int text_id;
  int value;
};

// The same for preferences stored as text. The strings are literals, and CreateStringBox copies
// each into its item.
struct StringItem {
  int text_id;
  const char* data;
};

// Must stay in ascending order: BitRateListValue returns the first entry not below the wanted rate
// and takes the last one as the upper limit.
constexpr IntItem kBitRates[] = {{IDS_SETTINGS_BITRATE_800, 800},   {IDS_SETTINGS_BITRATE_1000, 1000},
                                 {IDS_SETTINGS_BITRATE_1500, 1500}, {IDS_SETTINGS_BITRATE_2000, 2000},
                                 {IDS_SETTINGS_BITRATE_3000, 3000}, {IDS_SETTINGS_BITRATE_4000, 4000},
                                 {IDS_SETTINGS_BITRATE_5000, 5000}};
constexpr StringItem kRateControls[] = {{IDS_SETTINGS_RATE_CONTROL_CBR, "CBR"},
                                        {IDS_SETTINGS_RATE_CONTROL_ABR, "ABR"}};
constexpr IntItem kFrameRates[] = {{IDS_SETTINGS_FPS_24, 24}, {IDS_SETTINGS_FPS_30, 30}, {IDS_SETTINGS_FPS_60, 60}};
// Packs a size into one number so that a single item value can stand for it: the height above bit
// 16, the width in the low 16 bits. Resolution(1280, 720) is 720 * 65536 + 1280 = 47187200.
// InitData packs and SaveSetupChange unpacks in the same layout, so the three must change
// together.
constexpr int Resolution(int width, int height) {
  return height * 65536 + width;
}
constexpr IntItem kResolutions[] = {{IDS_SETTINGS_RESOLUTION_400, Resolution(712, 400)},
                                    {IDS_SETTINGS_RESOLUTION_720, Resolution(1280, 720)},
                                    {IDS_SETTINGS_RESOLUTION_1080, Resolution(1920, 1080)}};
// The values are what the preference stores and do not follow the list order, so the rows can be
// moved without changing stored settings.
constexpr IntItem kQualityModes[] = {{IDS_SETTINGS_QUALITY_BALANCED, 2},
                                     {IDS_SETTINGS_QUALITY_SPEED, 1},
                                     {IDS_SETTINGS_QUALITY_QUALITY, 3}};
constexpr StringItem kRecordingFormats[] = {{IDS_SETTINGS_RECORD_FORMAT_FLV, "flv"},
                                            {IDS_SETTINGS_RECORD_FORMAT_MP4, "mp4"}};

// The encoders in list order: the name stored, the text shown, and the
// engine encoder whose presence shows a hardware entry.
struct EncoderEntry {
  const char* name;
  int text_id;
  // Null means that the entry needs no engine encoder and is listed without asking.
  const char* engine_id;
};
// x264 has to stay first: it is listed on every machine, so index 0 is the choice LoadEncoders
// falls back on.
constexpr EncoderEntry kEncoders[] = {{"x264", IDS_SETTINGS_ENCODER_X264, nullptr},
                                      {"nvenc", IDS_SETTINGS_ENCODER_NVENC, "ffmpeg_nvenc"},
                                      {"qsv", IDS_SETTINGS_ENCODER_QSV, "obs_qsv11"},
                                      {"amd", IDS_SETTINGS_ENCODER_AMD, "amd_amf_h264"}};

// The array's length is deduced, so a new table row needs no other change. A |selected_value| that
// is not in |items| selects nothing here, because SelectComboboxValue then leaves the box as it
// is.
template <size_t N>
KessamoCombobox* CreateIntBox(const IntItem (&items)[N], int selected_value, bool editable) {
  auto* box = new KessamoCombobox(editable);
  for (const IntItem& item : items)
    box->AddItem(GetLocalizedString(item.text_id), static_cast<int64_t>(item.value));
  SelectComboboxValue(box, selected_value);
  return box;
}

template <size_t N>
KessamoCombobox* CreateStringBox(const StringItem (&items)[N], const char* selected_data) {
  auto* box = new KessamoCombobox(false);
  for (const StringItem& item : items)
    box->AddItem(GetLocalizedString(item.text_id), std::string(item.data));
  SelectComboboxData(box, selected_data);
  return box;
}

// The digits that lead |text| ("1500 kbps" gives 1500); empty without any.
base::string16 LeadingNumber(const base::string16& text) {
  size_t end = 0;
  while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
    ++end;
  // Without a leading digit the substring is empty and does not parse, and a run of digits too
  // long for 64 bits fails as well; both give the empty result. Writing the parsed number back
  // also drops leading zeros, so "007" becomes "7".
  int64_t value = 0;
  if (!base::StringToInt64(text.substr(0, end), &value))
    return base::string16();
  return base::Int64ToString16(value);
}

// Names the rates the engine runs, so that the message and the engine
// never disagree.
base::string16 FrameRateRefusedText() {
  // The separator goes in front of each rate but the first, so the list neither starts nor ends
  // with one.
  base::string16 rates;
  for (int fps : obs_proxy::kWholeCommonFrameRates)
    rates += (rates.empty() ? u"" : u"、") + base::IntToString16(fps);
  base::string16 text = GetLocalizedString(IDS_SETTINGS_FPS_REFUSED);
  // The rates replace the two characters of the placeholder. A translation without it is shown
  // unchanged, with no rates in it.
  const size_t at = text.find(u"%s");
  if (at != base::string16::npos)
    text.replace(at, 2, rates);
  return text;
}

// Can be null, which InitData checks before it reads anything.
PrefService* UserPrefs() {
  return GetSettingsSystem()->user_prefs();
}

}  // namespace

OutputSettingsView::OutputSettingsView() : presenter_(std::make_unique<SettingsPresenterImpl>(this)) {}

// Defined here because the header only declares SettingsPresenterImpl, and the unique_ptr needs
// the complete type to delete it.
OutputSettingsView::~OutputSettingsView() = default;

// Rounds up to the list: 1200 passes 800 and 1000 and stops at 1500, while 800 or less, even zero,
// gives 800. A rate above the last entry, such as 9000, falls out of the loop and gets 5000.
int OutputSettingsView::BitRateListValue(int kbps) {
  for (const IntItem& item : kBitRates) {
    if (kbps <= item.value)
      return item.value;
  }
  return std::end(kBitRates)[-1].value;
}

// Makes the boxes with a first selection that stays when InitData finds no preferences or a stored
// value that is not in the list. The delegate is set after those selections, so they are made
// without it.
void OutputSettingsView::CreateBoxes() {
  bit_rate_box_ = CreateIntBox(kBitRates, 1500, false);
  rate_control_box_ = CreateStringBox(kRateControls, "CBR");
  // The whole typed text is judged when it is committed: letters dropped
  // while typing would leave a number the streamer never wrote.
  fps_box_ = CreateIntBox(kFrameRates, 24, true);
  resolution_box_ = CreateIntBox(kResolutions, Resolution(1280, 720), false);
  // Left empty because the entries depend on the encoders found on the machine; LoadEncoders fills
  // it.
  encoder_box_ = new KessamoCombobox(false);
  quality_box_ = CreateIntBox(kQualityModes, 2, false);
  format_box_ = CreateStringBox(kRecordingFormats, "flv");
  for (KessamoCombobox* box : {bit_rate_box_, rate_control_box_, fps_box_, resolution_box_, encoder_box_,
                               quality_box_, format_box_})
    box->set_delegate(this);
}

// CreateBoxes comes first because the table of rows below copies the box pointers.
void OutputSettingsView::InitViews() {
  CreateBoxes();
  folder_field_ = new KessamoTextfieldView(nullptr);
  // Read-only, so the folder changes through InitData or the folder dialog and not by typing.
  folder_field_->textfield()->SetReadOnly(true);
  open_folder_button_ = new KessamoTextButton(this, GetLocalizedString(IDS_SETTINGS_FOLDER_OPEN));
  open_folder_button_->set_id(kOpenFolderButtonId);
  choose_folder_button_ =
      new KessamoFunctionLabelButton(this, GetLocalizedString(IDS_SETTINGS_FOLDER_CHOOSE), kStyleFunction);
  choose_folder_button_->set_id(kChooseFolderButtonId);
  recording_sync_box_ = new KessamoCheckbox(GetLocalizedString(IDS_SETTINGS_RECORDING_SYNC));

  views::GridLayout* layout = CreateSettingsPageLayout(this);
  // The folder row needs a column set of its own: the field takes the spare width through its
  // resize weight of 1, and the two buttons keep their preferred size. The 52 px margins match
  // those of column set 0, so the row lines up with the others.
  views::ColumnSet* folder_row = layout->AddColumnSet(1);
  using views::GridLayout;
  folder_row->AddPaddingColumn(0, 52);
  folder_row->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  folder_row->AddPaddingColumn(0, 6);
  folder_row->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  folder_row->AddPaddingColumn(0, 12);
  folder_row->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  folder_row->AddPaddingColumn(0, 52);

  struct Setting {
    int caption;
    views::View* control;
    int hint;
  };
  const Setting settings[] = {
      {IDS_SETTINGS_BITRATE_CAPTION, bit_rate_box_, IDS_SETTINGS_BITRATE_HINT},
      {IDS_SETTINGS_RATE_CONTROL_CAPTION, rate_control_box_, IDS_SETTINGS_RATE_CONTROL_HINT},
      {IDS_SETTINGS_FPS_CAPTION, fps_box_, IDS_SETTINGS_FPS_HINT},
      {IDS_SETTINGS_RESOLUTION_CAPTION, resolution_box_, IDS_SETTINGS_RESOLUTION_HINT},
      {IDS_SETTINGS_ENCODER_CAPTION, encoder_box_, IDS_SETTINGS_ENCODER_HINT},
      {IDS_SETTINGS_QUALITY_CAPTION, quality_box_, IDS_SETTINGS_QUALITY_HINT},
      {IDS_SETTINGS_RECORD_FORMAT_CAPTION, format_box_, IDS_SETTINGS_RECORD_FORMAT_HINT},
  };
  for (const Setting& setting : settings) {
    AddSettingsRow(layout, 21, CreateSettingsCaption(setting.caption));
    AddSettingsRow(layout, 6, setting.control);
    KessamoLabel* hint = CreateSettingsHint(setting.hint);
    // Of the hints this one is kept, since ShowFrameRateHint later swaps its text and colour.
    if (setting.control == fps_box_)
      fps_hint_ = hint;
    AddSettingsRow(layout, 6, hint);
  }
  AddSettingsRow(layout, 21, CreateSettingsCaption(IDS_SETTINGS_FOLDER_CAPTION));
  layout->AddPaddingRow(0, 6);
  // Starts the row in column set 1 by hand, as AddSettingsRow places one view in set 0. The views
  // fill the columns in the order they are added: field, open button, choose button.
  layout->StartRow(0, 1);
  layout->AddView(folder_field_);
  layout->AddView(open_folder_button_);
  layout->AddView(choose_folder_button_);
  AddSettingsRow(layout, 21, recording_sync_box_);
  AddSettingsRow(layout, 6, CreateSettingsHint(IDS_SETTINGS_RECORDING_SYNC_HINT));
  layout->AddPaddingRow(0, 24);
}

// Reads the stored values into the controls. Since the page compares what is shown with what is
// stored, a value replaced on loading counts as a change even if the streamer touches nothing.
void OutputSettingsView::InitData() {
  PrefService* prefs = UserPrefs();
  if (!prefs)
    return;
  const int bit_rate = prefs->GetInteger("core.video.bit_rate");
  // A stored 1200 is not listed and selects 1500, which is then what a save writes.
  if (!SelectComboboxValue(bit_rate_box_, bit_rate))
    SelectComboboxValue(bit_rate_box_, BitRateListValue(bit_rate));
  SelectComboboxData(rate_control_box_, prefs->GetString("core.video.bit_rate_control"));
  // What the engine runs: a stored text it does not take runs at 30.
  int fps = 0;
  if (!base::StringToInt(prefs->GetString("core.video.fps_common"), &fps) || !obs_proxy::IsWholeCommonFrameRate(fps))
    fps = obs_proxy::kFallbackFrameRate;
  // A rate the engine runs but the list lacks, such as 25, gets an item here instead of being
  // replaced.
  SelectFrameRate(fps);

  const int width = prefs->GetInteger("core.video.output_cx");
  const int height = prefs->GetInteger("core.video.output_cy");
  // Packs as Resolution does: 1600x900 becomes 900 * 65536 + 1600 = 58984000. The mask keeps the
  // width out of the height's bits.
  const int64_t resolution = (static_cast<int64_t>(height) << 16) | (width & 0xFFFF);
  // An unlisted size gets an item with the same packed number, so saving writes back the stored
  // width and height and reports no difference.
  if (!SelectComboboxValue(resolution_box_, resolution)) {
    resolution_box_->SetSelectedIndex(resolution_box_->AddItem(
        base::UTF8ToUTF16(std::to_string(width) + "x" + std::to_string(height)), resolution));
  }
  LoadEncoders();
  SelectComboboxValue(quality_box_, prefs->GetInteger("core.output.stream.video_quality_mode"));
  SelectComboboxData(format_box_, prefs->GetString("core.output.recording_format"));
  folder_field_->textfield()->SetText(base::UTF8ToUTF16(prefs->GetString("core.output.folder")));
  recording_sync_box_->SetChecked(prefs->GetBoolean("core.output.recording_sync"));
}

// Called after InitData has checked the preferences, which it uses without a check of its own.
void OutputSettingsView::LoadEncoders() {
  std::string stored = UserPrefs()->GetString("core.output.stream.video_encoder");
  if (stored.empty())
    stored = "x264";
  // Emptied first, so that loading again does not list the encoders twice.
  encoder_box_->ClearItems();
  for (const EncoderEntry& entry : kEncoders) {
    if (entry.engine_id && !GetSettingsSystem()->IsEncoderAvailable(entry.engine_id))
      continue;
    encoder_box_->AddItem(GetLocalizedString(entry.text_id), std::string(entry.name));
  }
  // A stored encoder this machine lacks, say "qsv", gives way to x264 at index 0, and the next
  // save stores "x264" in its place.
  if (!SelectComboboxData(encoder_box_, stored))
    encoder_box_->SetSelectedIndex(0);
}

// Gathers the whole page in both modes; |check_only| and |flags| pass through to the presenter.
// The maps hold each value under its preference name.
void OutputSettingsView::SaveSetupChange(bool check_only, int* flags) {
  SettingsPresenter::IntPrefs ints;
  SettingsPresenter::StringPrefs strings;
  SettingsPresenter::BoolPrefs bools;
  ints["core.video.bit_rate"] = static_cast<int>(SelectedComboboxValue(bit_rate_box_, 0));
  const int64_t resolution = SelectedComboboxValue(resolution_box_, 0);
  // Undoes Resolution: 47187200 & 0xFFFF is 1280, and 47187200 >> 16 is 720.
  ints["core.video.output_cx"] = static_cast<int>(resolution & 0xFFFF);
  ints["core.video.output_cy"] = static_cast<int>(resolution >> 16);
  ints["core.output.stream.video_quality_mode"] = static_cast<int>(SelectedComboboxValue(quality_box_, 0));

  strings["core.video.bit_rate_control"] = SelectedComboboxData(rate_control_box_);
  // Takes the selected item, not the text in the edit field, so a typed rate that was refused is
  // never stored. The preference is a string, hence the conversion.
  strings["core.video.fps_common"] = std::to_string(SelectedComboboxValue(fps_box_, 0));
  // Finds the name to store by the text shown, so two entries must not share a text in any
  // language. If none matches, the map gets no encoder key.
  const base::string16 encoder_text = encoder_box_->GetItemText(encoder_box_->selected_index());
  for (const EncoderEntry& entry : kEncoders) {
    if (encoder_text == GetLocalizedString(entry.text_id)) {
      strings["core.output.stream.video_encoder"] = entry.name;
      break;
    }
  }
  strings["core.output.recording_format"] = SelectedComboboxData(format_box_);
  strings["core.output.folder"] = base::UTF16ToUTF8(folder_field_->textfield()->text());
  bools["core.output.recording_sync"] = recording_sync_box_->checked();
  presenter_->SaveOutputSettings(strings, ints, bools, check_only, flags);
}

void OutputSettingsView::CommitFrameRateText(const base::string16& text) {
  base::string16 trimmed;
  // The number parser refuses surrounding spaces, so " 25 " is taken only after trimming. "29.97"
  // still fails to parse, and "45" parses but is no rate of the engine.
  base::TrimWhitespace(text, base::TRIM_ALL, &trimmed);
  int64_t value = 0;
  const bool taken = base::StringToInt64(trimmed, &value) && obs_proxy::IsWholeCommonFrameRate(value);
  // Called for a good rate as well, to put the normal hint back after an earlier refusal.
  ShowFrameRateHint(!taken);
  if (taken)
    SelectFrameRate(static_cast<int>(value));
}

// Adds an item only when none has this rate, so typing 25 twice leaves a single 25 in the list.
void OutputSettingsView::SelectFrameRate(int fps) {
  if (!SelectComboboxValue(fps_box_, fps))
    fps_box_->SetSelectedIndex(fps_box_->AddItem(base::IntToString16(fps), fps));
}

void OutputSettingsView::ShowFrameRateHint(bool refused) {
  // The hint exists only once InitViews has built the rows.
  if (!fps_hint_)
    return;
  fps_hint_->SetText(refused ? FrameRateRefusedText() : GetLocalizedString(IDS_SETTINGS_FPS_HINT));
  fps_hint_->SetEnabledColor(refused ? kSettingsErrorColor : KessamoLabel::kDefaultColor);
}

void OutputSettingsView::OnEditFocusLost(OrvelleComboboxEx* sender, const base::string16& text, int reason) {
  // When an item was chosen from the list the selection already holds a listed rate, so there is
  // no text to judge.
  if (sender == fps_box_ && reason != kReasonItemChosen)
    CommitFrameRateText(text);
}

// Cuts the unit off a label for the edit field, so that what CommitFrameRateText later receives
// can parse as a bare number.
base::string16 OutputSettingsView::GetTextForEdit(OrvelleComboboxEx* sender, const base::string16& label_text) {
  if (sender == fps_box_ || sender == bit_rate_box_)
    return LeadingNumber(label_text);
  return label_text;
}

void OutputSettingsView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == choose_folder_button_)
    ChooseFolder();
  else if (sender == open_folder_button_)
    OpenFolder();
}

void OutputSettingsView::ChooseFolder() {
  std::unique_ptr<SelectFileDialog> dialog = SelectFileDialog::Create(this);
  dialog->SetInitialPath(base::FilePath(base::UTF16ToUTF8(folder_field_->textfield()->text())));
  // A cancelled dialog leaves the field alone. A chosen folder goes only into the field;
  // SaveSetupChange picks it up from there.
  if (!dialog->RunDialog(SelectFileDialog::SELECT_FOLDER))
    return;
  folder_field_->textfield()->SetText(base::UTF8ToUTF16(dialog->GetSelectedPath().value()));
  // The caret to the start, so that the folder's beginning shows.
  folder_field_->textfield()->SelectAll(true);
  folder_field_->textfield()->ClearSelection();
}

void OutputSettingsView::OpenFolder() {
  const std::string folder = base::UTF16ToUTF8(folder_field_->textfield()->text());
  std::error_code error;
  // The overload with an error code returns false instead of throwing when the path cannot be
  // examined, so such a folder gets the same message as a missing one.
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
    KessamoMessageBox::Show(GetWidget() ? GetWidget()->GetNativeView() : nullptr,
                            base::UTF16ToWide(GetLocalizedString(IDS_SETTINGS_FOLDER_TITLE)),
                            base::UTF16ToWide(GetLocalizedString(IDS_SETTINGS_FOLDER_MISSING)),
                            base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_OK)), nullptr, nullptr, 0);
    return;
  }
  // The string belongs to this function and is freed below; g_free accepts null, so one call
  // serves both outcomes.
  gchar* uri = g_filename_to_uri(folder.c_str(), nullptr, nullptr);
  GError* launch_error = nullptr;
  // GLib fills |launch_error| when the launch returns false, so its message can be read inside the
  // branch, which must also free it.
  if (uri && !g_app_info_launch_default_for_uri(uri, nullptr, &launch_error)) {
    // Without a file manager the streamer gets the folder's path to open by
    // hand, as for every other address the desktop could not open.
    orvelle::ReportDesktopOpenFailed(orvelle::DesktopOpenKind::kFolder, folder, launch_error->message);
    g_error_free(launch_error);
  }
  g_free(uri);
}
