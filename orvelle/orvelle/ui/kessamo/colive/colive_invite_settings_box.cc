// Kind 4 of the co-streaming boxes: whether and how other hosts may invite
// the streamer (from hosts above a level, or mutual follows only).
#include <cmath>

#include "base/strings/string_number_conversions.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_radio_button.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_message_box.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_view_util.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/controls/slider.h"
#include "ui/views/layout/grid_layout.h"

namespace {

// Shows a small form with two exclusive choices, a level slider and Save and Cancel buttons. Build
// fills it from the message param the box was created with, and after that the widgets hold the
// state. Save reads them back and sends a request, and the reply decides whether the box closes.
// The slider works in fractions while the param and the request use whole levels, so values are
// scaled on the way in and out.
constexpr int kMaxValue = 40;
constexpr int kTagSave = 1;
constexpr int kTagCancel = 2;
constexpr int kTagLevel = 3;
constexpr int kTagFollows = 4;
// These two values are both read from msg_.third and sent by Save, so they must stay the same in
// both directions.
constexpr int kModeLevel = 0;
constexpr int kModeFollows = 2;

class InviteSettingsBox : public ColiveMessageBox,
                          public views::SliderListener,
                          public orvelle::ColiveInviteConfigRequests::Delegate {
 public:
  // With no process object the requests get a null core.
  InviteSettingsBox(intptr_t param, ColiveMessageBoxHandler* handler, const ColiveMessageParam& msg)
      : ColiveMessageBox(4, GetLocalizedString(IDS_COLIVE_BOX_TITLE), handler, param),
        msg_(msg),
        requests_(GetOrvelleProcess() ? GetOrvelleProcess()->secret_core() : nullptr, this) {}

  void ButtonPressed(views::Button* sender, const ui::Event& event) override {
    switch (sender->tag()) {
      case kTagSave:
        // The box stays open until the reply arrives. The slider's level is sent in both modes,
        // even while the slider is disabled.
        requests_.SetInviteConfig(SliderValue(), level_->checked() ? kModeLevel : kModeFollows);
        break;
      case kTagCancel:
        Close();
        break;
      case kTagLevel:
      case kTagFollows:
        // Reads level_ instead of the sender's tag, so one line serves both radio buttons.
        slider_->SetEnabled(level_->checked());
        break;
      default:
        LOG(ERROR) << "Check failed: false. ";
    }
  }

  void SliderValueChanged(views::Slider* sender, float value, float old_value,
                          views::SliderChangeReason reason) override {
    value_label_->SetText(base::IntToString16(SliderValue()));
  }

  // Closes only when the call succeeded and the code is 0; otherwise the box stays open with the
  // choices as they were.
  void OnSRSetInviteConfig(bool success, int code, const std::string& msg) override {
    if (success && code == 0) {
      Close();
      return;
    }
    ShowColiveErrorMessage(success, code, msg);
  }
  // Nothing to do: the starting values come from msg_, and this box never asks for the config.
  void OnSRGetInviteConfig(bool, int, const std::string&, const orvelle::ColiveInviteConfigRequests::InviteConfigInfo&, bool) override {}

 private:
  // Rounds because a float fraction times 40 can land just under the whole level, and a plain cast
  // would then lose one.
  int SliderValue() const { return static_cast<int>(std::lround(slider_->value() * kMaxValue)); }

  void Build() override {
    using views::GridLayout;
    level_ = new OrvelleRadioButton(GetLocalizedString(IDS_COLIVE_SETTINGS_LEVEL), 1);
    level_->set_tag(kTagLevel);
    level_->set_listener(this);
    follows_ = new OrvelleRadioButton(GetLocalizedString(IDS_COLIVE_SETTINGS_FOLLOWS), 1);
    follows_->set_tag(kTagFollows);
    follows_->set_listener(this);
    slider_ = new KessamoSlider(this, views::Slider::HORIZONTAL, 1);
    // The column is as wide as the label needs for two digits, its insets
    // included: the bare text's width cut the second digit.
    value_label_ = new OrvelleLabel(base::ASCIIToUTF16("99"), kFontPrimary);
    value_label_->SetTextColor(0xFF8D9AA4);
    // Measure while the label still holds "99"; after the SetText below, a one-digit level would
    // give a narrower column.
    const int value_width = value_label_->GetPreferredSize().width();
    auto* suffix = new OrvelleLabel(GetLocalizedString(IDS_COLIVE_SETTINGS_LEVEL_SUFFIX), kFontPrimary);
    // When first is 0 the other two fields are ignored: first 0, second 15, third 2 still shows
    // the level choice with the slider at 0.
    const bool enabled = msg_.first != 0;
    level_->SetChecked(!enabled || msg_.third == kModeLevel);
    follows_->SetChecked(enabled && msg_.third == kModeFollows);
    // The cast avoids integer division: level 12 gives 0.3, where 12 / 40 would give 0. SetValue
    // may call SliderValueChanged, so value_label_ must already exist.
    slider_->SetValue(enabled ? static_cast<float>(msg_.second) / kMaxValue : 0.f);
    value_label_->SetText(base::IntToString16(enabled ? msg_.second : 0));
    slider_->SetEnabled(level_->checked());

    auto* layout = new GridLayout(this);
    SetLayoutManager(layout);
    views::ColumnSet* first = layout->AddColumnSet(0);
    first->AddPaddingColumn(0, 21);
    first->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
    first->AddPaddingColumn(0, 12);
    // The slider's column alone has a resize weight in this row, so it takes the spare width.
    first->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
    first->AddPaddingColumn(0, 12);
    first->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0, GridLayout::FIXED, value_width, 0);
    first->AddPaddingColumn(0, 12);
    first->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
    first->AddPaddingColumn(0, 21);
    views::ColumnSet* second = layout->AddColumnSet(1);
    second->AddPaddingColumn(0, 21);
    second->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
    second->AddPaddingColumn(0, 21);
    // Column set 2 must exist before the StartRow(0, 2) below uses it.
    AddColiveButtonColumns(layout, 2, 2);
    layout->AddPaddingRow(0, 24);
    layout->StartRow(0, 0);
    // Views fill the columns in the order they are added, so this order must match the first
    // column set.
    layout->AddView(level_);
    layout->AddView(slider_);
    layout->AddView(value_label_);
    layout->AddView(suffix);
    layout->AddPaddingRow(0, 12);
    layout->StartRow(0, 1);
    layout->AddView(follows_);
    layout->AddPaddingRow(0, 24);
    layout->StartRow(0, 2);
    layout->AddView(MakeButton(GetLocalizedString(IDS_SETTINGS_OK), kTagSave, kStyleDefault));
    layout->AddView(MakeButton(GetLocalizedString(IDS_SETTINGS_CANCEL), kTagCancel, kStyleOutlined));
    layout->AddPaddingRow(0, 24);
  }

  // Held by value because Build reads it after the constructor; first is the on flag, second the
  // level, third the mode.
  const ColiveMessageParam msg_;
  orvelle::ColiveInviteConfigRequests requests_;
  // Null until Build runs, and the handlers use these unchecked. The view tree owns the views once
  // they are added.
  OrvelleRadioButton* level_ = nullptr;
  OrvelleRadioButton* follows_ = nullptr;
  KessamoSlider* slider_ = nullptr;
  OrvelleLabel* value_label_ = nullptr;
};

}  // namespace

ColiveMessageBox* CreateColiveInviteSettingsBox(intptr_t param, ColiveMessageBoxHandler* handler,
                                                const ColiveMessageParam& msg) {
  return new InviteSettingsBox(param, handler, msg);
}
