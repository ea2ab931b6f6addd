/*
 * Shows one row per active hotkey, each with a label, an edit field and a clear button, and checks
 * and saves what was entered. The row number ties everything together: it indexes the active
 * preference list, the labels, edits_ and clear_buttons_. The list is fetched anew in several
 * methods, so its order and length must stay the same from InitViews on. A hotkey travels to and
 * from the presenter as one integer.
 */
#include "orvelle/orvelle/ui/kessamo/settings/hotkey_settings_view.h"

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/display_backend.h"
#include "orvelle/orvelle/global_hotkeys.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_textfield_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_controls.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_message_box.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_presenter_impl.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr int kPageMargin = 52;

// The row labels in row order, and the section title before a row.
constexpr int kRowLabels[] = {IDS_SETTINGS_HOTKEY_MIC,     IDS_SETTINGS_HOTKEY_SYSVOL, IDS_SETTINGS_HOTKEY_SCENE_1,
                              IDS_SETTINGS_HOTKEY_SCENE_2, IDS_SETTINGS_HOTKEY_SCENE_3, IDS_SETTINGS_HOTKEY_LIVE,
                              IDS_SETTINGS_HOTKEY_RECORD,  IDS_SETTINGS_HOTKEY_SPEECH_CLEAR};

// Row numbers are fixed here and in kRowLabels, so a change in the order of the active hotkeys
// needs both adjusted. 0 means that no section starts at this row.
int SectionBefore(int row) {
  switch (row) {
    case 0:
      return IDS_SETTINGS_HOTKEY_SOUND_SECTION;
    case 2:
      return IDS_SETTINGS_HOTKEY_SCENE_SECTION;
    case 5:
      return IDS_SETTINGS_HOTKEY_LIVE_SECTION;
    case 7:
      return IDS_SETTINGS_HOTKEY_SPEECH_SECTION;
  }
  return 0;
}

int ValueOf(const OrvelleHotkeyTextfield* edit) {
  int modifiers = 0;
  int key = 0;
  edit->GetHotkey(&modifiers, &key);
  // Packs the modifiers into the high 16 bits and the key into the low 16: modifiers 2 and key
  // 0x70 give 0x20070. The key is not masked, so it must fit into 16 bits. SetHotkeys unpacks the
  // same form.
  return (modifiers & 0xFFFF) << 16 | key;
}

}  // namespace

HotkeySettingsView::HotkeySettingsView()
    : presenter_(std::make_unique<SettingsPresenterImpl>(static_cast<SettingsHotkeyKindView*>(this))) {}

HotkeySettingsView::~HotkeySettingsView() = default;

void HotkeySettingsView::InitViews() {
  using views::GridLayout;
  GridLayout* layout = CreateSettingsPageLayout(this);
  views::ColumnSet* rows = layout->AddColumnSet(1);
  rows->AddPaddingColumn(0, kPageMargin);
  rows->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  rows->AddPaddingColumn(0, 12);
  rows->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  rows->AddPaddingColumn(0, 12);
  rows->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  rows->AddPaddingColumn(0, kPageMargin);

  // The note stands first, where the streamer reads before setting a key.
  if (orvelle::CurrentDisplayBackend().wayland_session) {
    wayland_note_ = CreateSettingsHint(IDS_SETTINGS_HOTKEY_WAYLAND_NOTE);
    AddSettingsRow(layout, 24, wayland_note_);
  }
  const std::vector<orvelle::HotkeyPref> prefs = orvelle::GetActiveHotkeyPrefs();
  // kRowLabels has eight entries, which is the most rows this loop can label.
  for (size_t row = 0; row < prefs.size(); ++row) {
    if (const int section = SectionBefore(static_cast<int>(row)))
      AddSettingsRow(layout, row == 0 && !wayland_note_ ? 24 : 21, CreateSettingsCaption(section));
    auto* label = new OrvelleLabel(GetLocalizedString(kRowLabels[row]));
    ApplyLabelStyleNormal(label);
    auto* edit = new OrvelleHotkeyTextfield;
    edit->set_listener(this);
    edit->set_placeholder_text(GetLocalizedString(IDS_SETTINGS_HOTKEY_NONE));
    auto* frame = new KessamoTextfieldView(nullptr);
    frame->SetTextfield(edit);
    auto* clear = new KessamoFunctionLabelButton(this, GetLocalizedString(IDS_SETTINGS_HOTKEY_CLEAR), kStyleFunction);
    clear->set_id(kFirstClearButtonId + static_cast<int>(row));
    edits_.push_back(edit);
    clear_buttons_.push_back(clear);
    layout->AddPaddingRow(0, 12);
    layout->StartRow(0, 1);
    layout->AddView(label);
    layout->AddView(frame);
    layout->AddView(clear);
  }
  layout->AddPaddingRow(0, 24);
}

void HotkeySettingsView::InitData() {
  presenter_->LoadHotkeys();
}

void HotkeySettingsView::SetHotkeys(const std::vector<int>& hotkeys) {
  for (size_t i = 0; i < hotkeys.size() && i < edits_.size(); ++i) {
    // Unsigned, so that the shift brings in zeros even when the top modifier bit is set.
    const unsigned value = static_cast<unsigned>(hotkeys[i]);
    // 0 is the packed form of no hotkey and empties the field.
    if (value == 0)
      edits_[i]->Clear();
    else
      edits_[i]->SetHotkey(static_cast<int>(value >> 16), static_cast<int>(value & 0xFFFF));
  }
}

void HotkeySettingsView::OnHotkeyChanged(OrvelleHotkeyTextfield* sender, int modifiers, int key) {
  for (OrvelleHotkeyTextfield* edit : edits_) {
    // The sender holds the very combination being looked for and would otherwise clear itself.
    if (edit == sender)
      continue;
    int other_modifiers = 0;
    int other_key = 0;
    edit->GetHotkey(&other_modifiers, &other_key);
    // The latest entry wins: a combination typed into one row is taken away from another row that
    // had it, so two rows do not keep the same one.
    if (other_modifiers == modifiers && other_key == key)
      edit->Clear();
  }
}

void HotkeySettingsView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  for (size_t row = 0; row < clear_buttons_.size(); ++row) {
    if (sender != clear_buttons_[row])
      continue;
    edits_[row]->Clear();
    // Takes effect at once, without waiting for the page to be saved.
    presenter_->UnregisterHotkey(orvelle::GetActiveHotkeyPrefs()[row].command_id);
    return;
  }
}

bool HotkeySettingsView::CheckSetupValid() {
  bool valid = true;
  base::string16 message = GetLocalizedString(IDS_SETTINGS_HOTKEY_TAKEN);
  const std::vector<orvelle::HotkeyPref> prefs = orvelle::GetActiveHotkeyPrefs();
  for (size_t row = 0; row < edits_.size(); ++row) {
    int modifiers = 0;
    int key = 0;
    edits_[row]->GetHotkey(&modifiers, &key);
    // Each combination is tried out by actually registering it, since a refusal is how a conflict
    // shows. Refused rows are gathered by label so that one question can cover them all.
    if (orvelle::UpdateGlobalHotkey(prefs[row].command_id, modifiers, key))
      continue;
    message += u"\r\n    " + GetLocalizedString(kRowLabels[row]);
    valid = false;
  }
  // Runs after the whole trial whether or not a row was refused, and before the question, so the
  // trial registrations do not stay in force while the user decides.
  presenter_->RestoreHotkeys();
  if (valid)
    return true;
  message += u"\r\n\r\n" + GetLocalizedString(IDS_SETTINGS_HOTKEY_TAKEN_ASK);
  const std::wstring answer =
      AskSettingsQuestion(GetWidget(), IDS_MESSAGEBOX_TITLE_NOTICE, message, {IDS_MESSAGEBOX_OK, IDS_MESSAGEBOX_CANCEL});
  // The answer comes back as the chosen button's text, hence the comparison with the localized
  // caption. OK accepts the page despite the refused hotkeys; a different answer makes the check
  // fail.
  return answer == base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_OK));
}

bool HotkeySettingsView::SaveNormalSetupChange() {
  SettingsPresenter::IntPrefs hotkeys;
  const std::vector<orvelle::HotkeyPref> prefs = orvelle::GetActiveHotkeyPrefs();
  // Empty rows are included with the value ValueOf gives them, so a cleared hotkey overwrites the
  // stored one instead of leaving it in place.
  for (size_t row = 0; row < edits_.size(); ++row)
    hotkeys[prefs[row].name] = ValueOf(edits_[row]);
  presenter_->SaveHotkeys(hotkeys);
  return true;
}
