/*
 * Runs the comment overlay's settings page, where a changed control acts on the running overlay at
 * once but reaches the preferences only through SaveNormalSetupChange. InitViews creates the
 * controls and lays them out, and InitData then loads the stored values, so it must come second.
 * Button, slider and voice events go through ToOverlay, which does nothing while no overlay
 * exists. The speech controls are created only with their feature on, so code that uses them
 * checks with_speech() first. Preview walks through the sample messages with a counter that
 * outlives the page.
 */
#include "orvelle/orvelle/ui/kessamo/settings/danmaku_settings_view.h"

#include <string>
#include <utility>

#include "base/strings/string_number_conversions.h"
#include "base/strings/utf_string_conversions.h"
#include "base/values.h"
#include "orvelle/common/orvelle_features.h"
#include "orvelle/orvelle/text_to_speech/tts_helper.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_bridge.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_radio_button.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/settings/fixed_slider.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_controls.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_presenter_impl.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_system.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"

namespace {

constexpr SkColor kHardwareWarningColor = 0xFFFB7299;
// The preview button follows this preference. The observer is added, removed and matched by this
// same key.
constexpr char kOverlayShownPref[] = "danmaku.show";
// Indexed by fluency level, so it needs one text for each position of the 0 to 3 slider.
constexpr int kFluencyTexts[] = {IDS_SETTINGS_DANMAKU_FLUENCY_0, IDS_SETTINGS_DANMAKU_FLUENCY_1,
                                 IDS_SETTINGS_DANMAKU_FLUENCY_2, IDS_SETTINGS_DANMAKU_FLUENCY_3};
// Indexed by the number stored in danmaku.theme. The loops over the theme radios count to 3 on
// their own, so a new theme means changing them too.
constexpr int kThemeTexts[] = {IDS_SETTINGS_DANMAKU_THEME_0, IDS_SETTINGS_DANMAKU_THEME_1,
                               IDS_SETTINGS_DANMAKU_THEME_2};
// The highest kind PreviewSamples answers. A sample added after it is not reached by the preview
// button until this is raised.
constexpr int kLastPreviewKind = 10;
// The kind Preview passes over while system messages are switched off; it must match the case in
// PreviewSamples.
constexpr int kSystemMessageKind = 2;

// Kept outside the view, so a page opened again goes on with the next sample instead of starting
// over.
int g_preview_counter = 0;

// Calls |setter| on the application object's overlay holder; with no
// holder the page's live changes have nothing to show on, and OK still
// saves them for the overlay to read when it opens.
template <typename... Params, typename... Values>
void ToOverlay(void (DmkqinaBridge::*setter)(Params...), Values&&... values) {
  // The overlay is looked up on every call, so the page never holds a pointer to one that has
  // closed. The method's parameters and the call's values are separate packs, so the argument
  // types may differ from the declared ones as long as they convert.
  if (DmkqinaBridge* overlay = DmkqinaBridge::Current())
    (overlay->*setter)(std::forward<Values>(values)...);
}

PrefService* UserPrefs() {
  return GetSettingsSystem()->user_prefs();
}

// The registered defaults, so that restoring them can never drift from
// the registration.
int DefaultInt(const char* key) {
  // Stays 0 when the key has no default or its default is not a number.
  int value = 0;
  if (const base::Value* stored = UserPrefs()->GetDefaultPrefValue(key))
    stored->GetAsInteger(&value);
  return value;
}

bool DefaultBool(const char* key) {
  // Stays false when the key has no default or its default is not a boolean.
  bool value = false;
  if (const base::Value* stored = UserPrefs()->GetDefaultPrefValue(key))
    stored->GetAsBoolean(&value);
  return value;
}

// Slider positions are floats: 0.29 reads back as 0.28999..., so the
// percent shown and stored is rounded, never cut.
int Percent(float position) {
  // Adding a half before the cast rounds correctly only for positions of 0 and above, because the
  // cast cuts toward zero. A stored 29 becomes 0.29 on the slider and comes back as 29.
  return static_cast<int>(position * 100 + 0.5f);
}

base::string16 PercentText(int percent) {
  return base::IntToString16(percent) + u"%";
}

base::string16 FluencyText(int level) {
  // A stored level outside the table, such as 7, gives an empty label instead of a read past the
  // end.
  return level >= 0 && level < static_cast<int>(std::size(kFluencyTexts)) ? GetLocalizedString(kFluencyTexts[level])
                                                                           : base::string16();
}

KessamoSlider* CreatePercentSlider(views::SliderListener* listener) {
  auto* slider = new KessamoSlider(listener, views::Slider::HORIZONTAL, OrvelleSlider::kAlignCenter);
  // One key press moves the slider by one percent, the finest step that is stored.
  slider->set_keyboard_increment(0.01f);
  return slider;
}

OrvelleLabel* CreateValueLabel() {
  auto* label = new OrvelleLabel(base::string16());
  label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  return label;
}

base::string16 Text(int id) {
  return GetLocalizedString(id);
}

}  // namespace

int DanmakuSettingsView::preview_counter() {
  return g_preview_counter;
}

void DanmakuSettingsView::set_preview_counter(int kind) {
  // The value is not checked here. With 20 or -1 the next Preview adds no message and then sets
  // the counter to 0, so the sequence recovers by itself.
  g_preview_counter = kind;
}

// Returns the messages for one step of the preview: two for kind 10, one for kinds 0 to 9 and none
// for other numbers. The kind is only the place in the sequence; the message's own type is set
// separately, so kinds 0, 1, 6, 7 and 9 all have type 0.
std::vector<DanmakuStampData> DanmakuSettingsView::PreviewSamples(int kind) {
  DanmakuStampData s;
  // Built ahead of the switch because kinds 0, 6, 8 and 9 share it.
  const DanmakuFlag vip_flag{5, Text(IDS_DANMAKU_FLAG_MEMBER)};
  switch (kind) {
    case 0:
    case 6:
      // Kinds 0 and 6 differ only in their text.
      s.type = 0;
      s.flags = {vip_flag};
      s.user_name = Text(IDS_SETTINGS_SAMPLE_USER_1);
      s.text = Text(kind == 0 ? IDS_SETTINGS_SAMPLE_TEXT_0 : IDS_SETTINGS_SAMPLE_TEXT_6);
      s.is_vip = true;
      break;
    case 1:
      s.type = 0;
      s.user_name = Text(IDS_SETTINGS_SAMPLE_USER_2);
      s.text = Text(IDS_SETTINGS_SAMPLE_TEXT_1);
      break;
    case 2:
      s.type = 1;
      s.text = Text(IDS_SETTINGS_SAMPLE_SYSMSG);
      break;
    case 3:
      s.type = 2;
      s.user_name = Text(IDS_SETTINGS_SAMPLE_USER_1);
      s.text = Text(IDS_SETTINGS_SAMPLE_GIFT_TEXT);
      s.gift_id = 1;
      s.count = 10;
      s.price = 100;
      // The value is the total, count times price: 10 x 100 = 1000. Keep the three in step when
      // changing one.
      s.value = 1000;
      s.super_gift_count = 10;
      s.gift_name = Text(IDS_SETTINGS_SAMPLE_GIFT_1);
      s.action = Text(IDS_DANMAKU_ACTION_COMBO_END);
      s.is_gold = 0;
      break;
    case 4:
      s.type = 5;
      s.title = Text(IDS_DANMAKU_GUARD_TITLE_3);
      s.user_name = Text(IDS_SETTINGS_SAMPLE_USER_2);
      s.text = Text(IDS_SETTINGS_SAMPLE_GUARD_BUY);
      // The level agrees with the title chosen above, and kind 5 repeats both for the same user,
      // so the preview shows the purchase and then the entrance.
      s.guard_level = 3;
      s.action = Text(IDS_DANMAKU_ACTION_GUARD_BUY);
      s.count = 12;
      s.value = 2376000;
      s.time = 0;
      break;
    case 5:
      s.type = 4;
      s.title = Text(IDS_DANMAKU_GUARD_TITLE_3);
      s.user_name = Text(IDS_SETTINGS_SAMPLE_USER_2);
      s.text = Text(IDS_SETTINGS_SAMPLE_GUARD_ENTER);
      s.action = Text(IDS_DANMAKU_ACTION_WELCOME);
      s.guard_level = 3;
      break;
    case 7:
      s.type = 0;
      s.flags = {{3, Text(IDS_DANMAKU_FLAG_GUARD_3)}};
      s.user_name = Text(IDS_SETTINGS_SAMPLE_USER_2);
      s.text = Text(IDS_SETTINGS_SAMPLE_TEXT_7);
      s.is_vip = false;
      s.guard_level = 3;
      break;
    case 8:
      s.type = 3;
      s.title = Text(IDS_DANMAKU_TITLE_YEARLY_MEMBER);
      s.flags = {vip_flag};
      s.user_name = Text(IDS_SETTINGS_SAMPLE_USER_3);
      s.text = Text(IDS_SETTINGS_SAMPLE_WELCOME);
      s.action = Text(IDS_DANMAKU_ACTION_WELCOME);
      // The samples set at most one of is_vip and is_svip, even where the member flag is shown.
      s.is_vip = false;
      s.is_svip = true;
      break;
    case 9:
      s.type = 0;
      s.flags = {vip_flag, {6, Text(IDS_DANMAKU_FLAG_ADMIN)}};
      s.user_name = Text(IDS_SETTINGS_SAMPLE_USER_3);
      s.text = Text(IDS_SETTINGS_SAMPLE_TEXT_9);
      s.is_vip = false;
      s.is_svip = true;
      break;
    // The braces are needed because combo is declared inside this case; without them the jump to
    // default would cross its initialization and not compile.
    case 10: {
      s.type = 2;
      s.user_name = Text(IDS_SETTINGS_SAMPLE_USER_3);
      s.text = Text(IDS_SETTINGS_SAMPLE_GOLD_GIFT);
      s.is_vip = false;
      s.gift_id = 3;
      s.count = 100;
      s.price = 9900;
      // Again count times price: 100 x 9900 = 990000.
      s.value = 990000;
      s.super_gift_count = 100;
      s.time = 0;
      s.is_gold = 1;
      s.gift_name = Text(IDS_SETTINGS_SAMPLE_GIFT_2);
      s.action = Text(IDS_DANMAKU_ACTION_COMBO_END);
      // The combo message repeats the gift's user, id, name and value, with the count of 100 as
      // combo_count, so that both describe the same gift. It comes second, and Preview adds them
      // in this order.
      DanmakuStampData combo;
      combo.type = 7;
      combo.user_name = Text(IDS_SETTINGS_SAMPLE_USER_3);
      combo.gift_id = 3;
      combo.combo_count = 100;
      combo.value = 990000;
      combo.time = 0;
      combo.gift_name = Text(IDS_SETTINGS_SAMPLE_GIFT_2);
      combo.action = Text(IDS_DANMAKU_ACTION_COMBO_END);
      return {s, combo};
    }
    default:
      // An empty list makes Preview's loop add nothing.
      return {};
  }
  return {s};
}

DanmakuSettingsView::DanmakuSettingsView() : presenter_(std::make_unique<SettingsPresenterImpl>(this)) {}

DanmakuSettingsView::~DanmakuSettingsView() {
  // Set only once InitData has registered the observer. Without the removal the preference service
  // would go on calling a destroyed view.
  if (observed_prefs_)
    observed_prefs_->RemovePrefObserver(kOverlayShownPref, this);
  // The preview ends with the page: its samples leave the overlay.
  if (previewed_)
    ToOverlay(&DmkqinaBridge::RemovePreviewSamples);
}

void DanmakuSettingsView::CreateControls() {
  // Each radio set gets a group id of its own, so choosing a theme does not clear the gift choice
  // made in the second group below.
  const int theme_group = NextGlobalId();
  for (int i = 0; i < 3; ++i) {
    theme_radios_[i] = new KessamoRadioButton(Text(kThemeTexts[i]), theme_group);
    // Themes 0 to 2 get the ids 1001 to 1003.
    theme_radios_[i]->set_id(1001 + i);
  }
  opacity_slider_ = CreatePercentSlider(this);
  opacity_slider_->set_id(1004);
  opacity_label_ = CreateValueLabel();
  // This slider is read as a whole number between 13 and 20 through GetValue, while the percent
  // sliders hold a fraction that has to go through Percent.
  font_size_slider_ = new FixedSlider(13, 20, this);
  font_size_slider_->set_id(1005);
  font_size_label_ = CreateValueLabel();
  fluency_slider_ = new FixedSlider(0, 3, this);
  fluency_slider_->set_id(1006);
  fluency_label_ = CreateValueLabel();
  const int gift_group = NextGlobalId();
  gift_icon_radio_ = new KessamoRadioButton(Text(IDS_SETTINGS_DANMAKU_GIFT_ICON), gift_group);
  gift_icon_radio_->set_id(1007);
  gift_text_radio_ = new KessamoRadioButton(Text(IDS_SETTINGS_DANMAKU_GIFT_TEXT), gift_group);
  gift_text_radio_->set_id(1008);
  struct Box {
    // Points at the view's member, so the loop can create the checkbox and store it in the right
    // field.
    KessamoCheckbox** box;
    int text;
    int id;
  };
  const Box boxes[] = {{&sysmsg_box_, IDS_SETTINGS_DANMAKU_SYSMSG, 1009},
                       {&quality_box_, IDS_SETTINGS_DANMAKU_QUALITY, 1014},
                       {&suspending_box_, IDS_SETTINGS_DANMAKU_SUSPENDING, 1013},
                       {&hwa_box_, IDS_SETTINGS_DANMAKU_HWA, 1015},
                       {&split_box_, IDS_SETTINGS_DANMAKU_SPLIT, 1010},
                       {&no_effects_box_, IDS_SETTINGS_DANMAKU_NO_EFFECTS, 1011},
                       {&gift_filter_box_, IDS_SETTINGS_DANMAKU_GIFT_FILTER, 1012}};
  for (const Box& box : boxes) {
    *box.box = new KessamoCheckbox(Text(box.text));
    (*box.box)->set_id(box.id);
  }
  hwa_warning_ = new KessamoLabel(Text(IDS_SETTINGS_DANMAKU_HWA_WARNING), kHardwareWarningColor);
  hwa_warning_->SetVisible(false);
  // The list type is spelled out because radios and checkboxes are different classes, and the
  // element type could not be deduced from them. The sliders and the two function buttons received
  // their listener when they were constructed.
  for (views::Button* button : std::initializer_list<views::Button*>{
           theme_radios_[0], theme_radios_[1], theme_radios_[2], gift_icon_radio_, gift_text_radio_, sysmsg_box_,
           quality_box_, suspending_box_, hwa_box_, split_box_, no_effects_box_, gift_filter_box_})
    button->set_listener(this);

  if (orvelle::GetFeatures()->Enabled(orvelle::FEATURE_TTS_DANMAKU)) {
    speech_box_ = new KessamoCheckbox(Text(IDS_SETTINGS_DANMAKU_SPEECH_ON));
    speech_box_->set_id(1016);
    speech_box_->set_listener(this);
    voice_box_ = new KessamoCombobox(false);
    voice_box_->set_id(1017);
    voice_box_->set_delegate(this);
    // Voices are listed only if speech was initialized successfully; otherwise the box stays empty
    // and InitData disables it.
    if (orvelle::GetLastInitTextToSpeechResult()) {
      // The id becomes the item's data, which is what gets saved and sent to the overlay; the
      // description is only shown.
      for (const auto& [description, id] : orvelle::GetChineseVoices())
        voice_box_->AddItem(base::UTF8ToUTF16(description), id);
    }
    speed_slider_ = new FixedSlider(0, 10, this);
    speed_slider_->set_id(1018);
    speed_label_ = CreateValueLabel();
    volume_slider_ = CreatePercentSlider(this);
    volume_slider_->set_id(1019);
    volume_label_ = CreateValueLabel();
  }
  restore_button_ = new KessamoFunctionLabelButton(this, Text(IDS_SETTINGS_DANMAKU_RESTORE), kStyleFunction);
  restore_button_->set_id(1024);
  preview_button_ = new KessamoFunctionLabelButton(this, Text(IDS_SETTINGS_DANMAKU_PREVIEW), kStyleFunction);
  preview_button_->set_id(1025);
}

void DanmakuSettingsView::LayOutControls() {
  // The order of the AddSettingsRow calls below is the order of the rows on the page. The rows
  // take the pointers that CreateControls stored, so each control must exist by now.
  views::GridLayout* layout = CreateSettingsPageLayout(this);
  auto caption = [](int id) { return CreateSettingsCaption(id); };
  auto plain = [](int id) {
    auto* label = new OrvelleLabel(Text(id));
    label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
    return label;
  };
  // A plain function pointer keeps the parameter type, which the braced lists in the calls need; a
  // lambda with an auto parameter could not deduce it from them.
  const auto row = &CreateSettingsControlRow;
  AddSettingsRow(layout, 24, caption(IDS_SETTINGS_DANMAKU_LOOK));
  AddSettingsRow(layout, 12, plain(IDS_SETTINGS_DANMAKU_THEME));
  AddSettingsRow(layout, 6, row({theme_radios_[0], theme_radios_[1], theme_radios_[2]}));
  AddSettingsRow(layout, 12, row({plain(IDS_SETTINGS_DANMAKU_OPACITY), opacity_slider_, opacity_label_}));
  AddSettingsRow(layout, 12, row({plain(IDS_SETTINGS_DANMAKU_FONT_SIZE), font_size_slider_, font_size_label_}));
  AddSettingsRow(layout, 12, row({plain(IDS_SETTINGS_DANMAKU_FLUENCY), fluency_slider_, fluency_label_}));
  AddSettingsRow(layout, 6, CreateSettingsHint(IDS_SETTINGS_DANMAKU_LOOK_HINT));

  AddSettingsRow(layout, 21, caption(IDS_SETTINGS_DANMAKU_CONTENT));
  AddSettingsRow(layout, 12, row({plain(IDS_SETTINGS_DANMAKU_GIFT_SHOW), gift_icon_radio_, gift_text_radio_}));
  AddSettingsRow(layout, 12, row({sysmsg_box_, quality_box_}));
  AddSettingsRow(layout, 12, suspending_box_);
  AddSettingsRow(layout, 6, CreateSettingsHint(IDS_SETTINGS_DANMAKU_CONTENT_HINT));
  AddSettingsRow(layout, 12, hwa_box_);
  AddSettingsRow(layout, 6, hwa_warning_);
  AddSettingsRow(layout, 21, caption(IDS_SETTINGS_DANMAKU_GIFT_SECTION));
  AddSettingsRow(layout, 12, row({split_box_, no_effects_box_}));
  AddSettingsRow(layout, 12, gift_filter_box_);

  // Without the feature these controls were never created, so the whole section is left out.
  if (with_speech()) {
    AddSettingsRow(layout, 21, caption(IDS_SETTINGS_DANMAKU_SPEECH));
    AddSettingsRow(layout, 12, speech_box_);
    AddSettingsRow(layout, 12, voice_box_);
    AddSettingsRow(layout, 12, row({plain(IDS_SETTINGS_DANMAKU_SPEED), speed_slider_, speed_label_}));
    AddSettingsRow(layout, 12, row({plain(IDS_SETTINGS_DANMAKU_VOLUME), volume_slider_, volume_label_}));
    AddSettingsRow(layout, 6, CreateSettingsHint(IDS_SETTINGS_DANMAKU_SPEECH_HINT));
  }
  AddSettingsRow(layout, 21, row({restore_button_, preview_button_}));
  AddSettingsRow(layout, 6, CreateSettingsHint(IDS_SETTINGS_DANMAKU_BUTTONS_HINT));
  layout->AddPaddingRow(0, 24);
}

void DanmakuSettingsView::InitViews() {
  // Must come first, because the layout uses the controls made here.
  CreateControls();
  LayOutControls();
}

void DanmakuSettingsView::InitData() {
  PrefService* prefs = UserPrefs();
  // Without preferences the controls keep the state they were created with, and no observer is
  // registered.
  if (!prefs)
    return;
  // A stored number outside 0 to 2 leaves all three radios unchecked, and SaveNormalSetupChange
  // then sends no theme at all.
  const int theme = prefs->GetInteger("danmaku.theme");
  for (int i = 0; i < 3; ++i)
    theme_radios_[i]->SetChecked(theme == i);
  const int opacity = prefs->GetInteger("danmaku.show_trans");
  // The preference holds a whole percent and the slider a fraction, so 80 becomes 0.8. The label
  // takes the stored number directly and needs no rounding.
  opacity_slider_->SetValue(opacity / 100.f);
  opacity_label_->SetText(PercentText(opacity));
  const int font_size = prefs->GetInteger("danmaku.detail_fontsize");
  font_size_slider_->SetValue(font_size);
  font_size_label_->SetText(base::IntToString16(font_size));
  const int fluency = prefs->GetInteger("danmakuqina.fluency");
  fluency_slider_->SetValue(fluency);
  fluency_label_->SetText(FluencyText(fluency));
  const bool gift_icon = prefs->GetBoolean("danmakuqina.show_gift_icon");
  gift_icon_radio_->SetChecked(gift_icon);
  gift_text_radio_->SetChecked(!gift_icon);
  sysmsg_box_->SetChecked(prefs->GetBoolean("danmaku.show_sysmsg"));
  quality_box_->SetChecked(prefs->GetBoolean("danmaku.enable_quality_checking"));
  suspending_box_->SetChecked(prefs->GetBoolean("danmaku.enable_suspending"));
  hwa_box_->SetChecked(prefs->GetBoolean("danmakuqina.enable_hwa"));
  split_box_->SetChecked(prefs->GetBoolean("danmaku.enable_splitting_gift"));
  // The box says "no effects" while the preference says "effects enabled", so the value is turned
  // round here and at every other place that reads or sets this box.
  no_effects_box_->SetChecked(!prefs->GetBoolean("danmakuqina.enable_gift_effects"));
  gift_filter_box_->SetChecked(prefs->GetBoolean("danmaku.enable_gift_filter"));

  if (with_speech()) {
    const bool supported = orvelle::GetLastInitTextToSpeechResult();
    // If speech could not be initialized, the box is cleared and disabled whatever the preference
    // says, and the voice, speed and volume controls are disabled with it.
    speech_box_->SetChecked(supported && prefs->GetBoolean("danmaku.enable_tts"));
    speech_box_->SetEnabled(supported);
    EnableSpeechControls(speech_box_->checked());
    const std::string voice = prefs->GetString("danmaku.tts_source");
    // A saved voice may be absent from the current list; the box then shows no selection rather
    // than some other voice.
    if (voice.empty() || !SelectComboboxData(voice_box_, voice))
      voice_box_->SetSelectedIndex(-1);
    const int speed = prefs->GetInteger("danmaku.tts_speed");
    speed_slider_->SetValue(speed);
    speed_label_->SetText(base::IntToString16(speed));
    const int volume = prefs->GetInteger("danmaku.tts_volume");
    volume_slider_->SetValue(volume / 100.f);
    volume_label_->SetText(base::IntToString16(volume));
  }
  preview_button_->SetEnabled(prefs->GetBoolean(kOverlayShownPref));
  // Registers only once, even if InitData runs again, and remembers the service so that the
  // destructor removes the observer from the same one.
  if (!observed_prefs_) {
    observed_prefs_ = prefs;
    prefs->AddPrefObserver(kOverlayShownPref, this);
  }
}

void DanmakuSettingsView::EnableSpeechControls(bool enabled) {
  // Covers only the controls that depend on the speech checkbox; the checkbox itself stays usable,
  // so speech can be switched on again.
  voice_box_->SetEnabled(enabled);
  speed_slider_->SetEnabled(enabled);
  volume_slider_->SetEnabled(enabled);
}

void DanmakuSettingsView::OnPreferenceChanged(PrefService* service, const std::string& pref_name) {
  // Keeps the preview button right when the overlay is shown or hidden while the page is open.
  if (pref_name == kOverlayShownPref)
    preview_button_->SetEnabled(service->GetBoolean(kOverlayShownPref));
}

void DanmakuSettingsView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  for (int i = 0; i < 3; ++i) {
    if (sender == theme_radios_[i]) {
      // The radio's index is the theme number, the same one that SaveNormalSetupChange stores in
      // danmaku.theme.
      ToOverlay(&DmkqinaBridge::ApplyTheme, i, false);
      ToOverlay(&DmkqinaBridge::SchedulePaint);
      return;
    }
  }
  if (sender == gift_icon_radio_ || sender == gift_text_radio_) {
    // One call serves both radios: pressing the icon radio sends true, pressing the text radio
    // sends false.
    ToOverlay(&DmkqinaBridge::SetShowGiftIcon, sender == gift_icon_radio_);
  } else if (sender == sysmsg_box_) {
    ToOverlay(&DmkqinaBridge::SetShowSysMsg, sysmsg_box_->checked());
  } else if (sender == quality_box_) {
    ToOverlay(&DmkqinaBridge::SetQualityChecking, quality_box_->checked());
  } else if (sender == suspending_box_) {
    ToOverlay(&DmkqinaBridge::SetSuspending, suspending_box_->checked());
  } else if (sender == gift_filter_box_) {
    ToOverlay(&DmkqinaBridge::SetGiftFilter, gift_filter_box_->checked());
  } else if (sender == split_box_) {
    ToOverlay(&DmkqinaBridge::SetSplittingGift, split_box_->checked(), true);
  } else if (sender == no_effects_box_) {
    // Turned round, because a checked box means that effects are off.
    ToOverlay(&DmkqinaBridge::SetGiftEffectsEnabled, !no_effects_box_->checked());
  } else if (sender == hwa_box_) {
    // The warning belongs to two old systems this platform never is.
    ToOverlay(&DmkqinaBridge::SetHardwareAcceleration, hwa_box_->checked());
  } else if (sender == speech_box_) {
    ToOverlay(&DmkqinaBridge::SetTTSEnabled, speech_box_->checked());
    // The page's own speech controls have to follow the box as well, not just the overlay.
    EnableSpeechControls(speech_box_->checked());
  } else if (sender == restore_button_) {
    RestoreDefaults();
  } else if (sender == preview_button_) {
    Preview();
  }
}

void DanmakuSettingsView::SliderValueChanged(views::Slider* sender, float value, float old_value,
                                             views::SliderChangeReason reason) {
  if (sender == opacity_slider_) {
    // Keeps the overlay from becoming fully invisible. A position of 0.004 is moved to 0.01 and
    // this call ends before the label or overlay sees it. The test is strictly less than, so 0.01
    // itself passes and the correction cannot repeat.
    if (value < 0.01f) {
      opacity_slider_->SetValue(0.01f);
      return;
    }
    opacity_label_->SetText(PercentText(Percent(value)));
    // The percent shown is rounded but the alpha is cut: 0.5 shows 50% and sends 127, and the
    // lowest position, 0.01, sends 2.
    ToOverlay(&DmkqinaBridge::SetTransparency, static_cast<int>(value * 255));
    ToOverlay(&DmkqinaBridge::SchedulePaint);
  } else if (sender == font_size_slider_) {
    // The whole number comes from the slider's own GetValue, not from the float passed in, so that
    // the label, the overlay and the saved value agree.
    const int size = font_size_slider_->GetValue();
    font_size_label_->SetText(base::IntToString16(size));
    ToOverlay(&DmkqinaBridge::SetFontSize, size);
    ToOverlay(&DmkqinaBridge::SchedulePaint);
  } else if (sender == fluency_slider_) {
    const int level = fluency_slider_->GetValue();
    fluency_label_->SetText(FluencyText(level));
    ToOverlay(&DmkqinaBridge::SetFluency, level);
  } else if (sender == speed_slider_) {
    const int speed = speed_slider_->GetValue();
    speed_label_->SetText(base::IntToString16(speed));
    ToOverlay(&DmkqinaBridge::SetTTSSpeed, speed);
  } else if (sender == volume_slider_) {
    // The same rounding as when saving, so the overlay hears the volume that OK would store.
    const int volume = Percent(value);
    volume_label_->SetText(base::IntToString16(volume));
    ToOverlay(&DmkqinaBridge::SetTTSVolume, volume);
  }
}

void DanmakuSettingsView::OnSelectedIndexChanged(OrvelleComboboxEx* sender) {
  if (sender == voice_box_)
    ToOverlay(&DmkqinaBridge::SetTTSSource, base::UTF8ToUTF16(SelectedComboboxData(voice_box_)));
}

void DanmakuSettingsView::RestoreDefaults() {
  // Puts the defaults into the controls and the running overlay but writes no preference; they are
  // stored only when the page is saved. Each setting is sent to the overlay explicitly, so the
  // result does not depend on controls reporting changes made from code.
  const int theme = DefaultInt("danmaku.theme");
  for (int i = 0; i < 3; ++i)
    theme_radios_[i]->SetChecked(theme == i);
  ToOverlay(&DmkqinaBridge::SetTheme, theme, false);
  const int opacity = DefaultInt("danmaku.show_trans");
  opacity_slider_->SetValue(opacity / 100.f);
  // The same conversion as in SliderValueChanged, so a default of 50 gives alpha 127 in both
  // places.
  ToOverlay(&DmkqinaBridge::SetTransparency, static_cast<int>(opacity / 100.f * 255));
  const int font_size = DefaultInt("danmaku.detail_fontsize");
  font_size_slider_->SetValue(font_size);
  ToOverlay(&DmkqinaBridge::SetFontSize, font_size);
  const int fluency = DefaultInt("danmakuqina.fluency");
  fluency_slider_->SetValue(fluency);
  ToOverlay(&DmkqinaBridge::SetFluency, fluency);
  // A fixed value, not the registered default; the same holds for hardware acceleration below.
  gift_icon_radio_->SetChecked(true);
  ToOverlay(&DmkqinaBridge::SetShowGiftIcon, true);

  sysmsg_box_->SetChecked(DefaultBool("danmaku.show_sysmsg"));
  // Sends what the box now shows, so the control and the overlay cannot end up with different
  // values.
  ToOverlay(&DmkqinaBridge::SetShowSysMsg, sysmsg_box_->checked());
  split_box_->SetChecked(DefaultBool("danmaku.enable_splitting_gift"));
  ToOverlay(&DmkqinaBridge::SetSplittingGift, split_box_->checked(), true);
  no_effects_box_->SetChecked(!DefaultBool("danmakuqina.enable_gift_effects"));
  ToOverlay(&DmkqinaBridge::SetGiftEffectsEnabled, !no_effects_box_->checked());
  gift_filter_box_->SetChecked(DefaultBool("danmaku.enable_gift_filter"));
  ToOverlay(&DmkqinaBridge::SetGiftFilter, gift_filter_box_->checked());
  suspending_box_->SetChecked(DefaultBool("danmaku.enable_suspending"));
  ToOverlay(&DmkqinaBridge::SetSuspending, suspending_box_->checked());
  quality_box_->SetChecked(DefaultBool("danmaku.enable_quality_checking"));
  ToOverlay(&DmkqinaBridge::SetQualityChecking, quality_box_->checked());
  hwa_box_->SetChecked(false);
  ToOverlay(&DmkqinaBridge::SetHardwareAcceleration, false);

  if (with_speech()) {
    speech_box_->SetChecked(DefaultBool("danmaku.enable_tts"));
    ToOverlay(&DmkqinaBridge::SetTTSEnabled, speech_box_->checked());
    EnableSpeechControls(speech_box_->checked());
    // No voice is selected, and the overlay is told so with an empty source.
    voice_box_->SetSelectedIndex(-1);
    ToOverlay(&DmkqinaBridge::SetTTSSource, base::string16());
    const int speed = DefaultInt("danmaku.tts_speed");
    const int volume = DefaultInt("danmaku.tts_volume");
    speed_slider_->SetValue(speed);
    volume_slider_->SetValue(volume / 100.f);
    ToOverlay(&DmkqinaBridge::SetTTSSpeed, speed);
    ToOverlay(&DmkqinaBridge::SetTTSVolume, volume);
  }
  // A single repaint after all the changes is enough.
  ToOverlay(&DmkqinaBridge::SchedulePaint);
}

void DanmakuSettingsView::Preview() {
  // With system messages off, a counter of 2 moves on to 3, so the press shows the gift sample
  // instead of a message of a kind the user has hidden.
  if (!sysmsg_box_->checked() && g_preview_counter == kSystemMessageKind)
    g_preview_counter = kSystemMessageKind + 1;
  for (DanmakuStampData sample : PreviewSamples(g_preview_counter)) {
    // The loop variable is a copy, marked before it is handed over. The mark tells samples apart
    // from real messages.
    sample.is_sample = true;
    ToOverlay(&DmkqinaBridge::AddDanmaku, sample);
  }
  // Makes the destructor ask the overlay to drop the samples. It is set even if no overlay
  // received them, since ToOverlay then simply does nothing.
  previewed_ = true;
  // Kind 10 is followed by 0 again. Comparing with >= also brings back a counter that was set too
  // high.
  g_preview_counter = g_preview_counter >= kLastPreviewKind ? 0 : g_preview_counter + 1;
}

bool DanmakuSettingsView::SaveNormalSetupChange() {
  // The values are read from the controls, not from the overlay or the preferences, so this saves
  // exactly what the page shows. The opacity goes through Percent to be stored as a whole number,
  // as InitData expects.
  SettingsPresenter::IntPrefList ints = {
      {"danmaku.show_trans", Percent(opacity_slider_->value())},
      {"danmaku.detail_fontsize", font_size_slider_->GetValue()},
      {"danmakuqina.fluency", fluency_slider_->GetValue()},
  };
  // Without the speech controls their keys are left out, so this page passes on no values for
  // them.
  if (with_speech()) {
    ints.push_back({"danmaku.tts_speed", speed_slider_->GetValue()});
    ints.push_back({"danmaku.tts_volume", Percent(volume_slider_->value())});
  }
  // Only the checked radio adds an entry; with none checked the theme key is missing from the
  // list.
  for (int i = 0; i < 3; ++i) {
    if (theme_radios_[i]->checked())
      ints.push_back({"danmaku.theme", i});
  }
  SettingsPresenter::BoolPrefList bools = {
      {"danmakuqina.show_gift_icon", gift_icon_radio_->checked()},
      {"danmaku.show_sysmsg", sysmsg_box_->checked()},
      {"danmaku.enable_splitting_gift", split_box_->checked()},
      {"danmaku.enable_gift_filter", gift_filter_box_->checked()},
      {"danmaku.enable_suspending", suspending_box_->checked()},
      {"danmaku.enable_quality_checking", quality_box_->checked()},
      {"danmakuqina.enable_hwa", hwa_box_->checked()},
      {"danmakuqina.enable_gift_effects", !no_effects_box_->checked()},
  };
  SettingsPresenter::StringPrefList strings;
  // The voice is saved by the id kept as the item's data, which InitData looks up again.
  if (with_speech()) {
    bools.push_back({"danmaku.enable_tts", speech_box_->checked()});
    strings.push_back({"danmaku.tts_source", SelectedComboboxData(voice_box_)});
  }
  // All three lists go to the presenter in one call, after every control has been read.
  presenter_->SaveDanmakuSettings(ints, bools, strings);
  // The result is fixed and says nothing about what the presenter did with the values.
  return true;
}
