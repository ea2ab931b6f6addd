/*
 * Turns string resource ids into a modal question and returns the answer as text; an installed
 * testing answerer replies in place of the message box.
 */
#include "orvelle/orvelle/ui/kessamo/settings/settings_message_box.h"

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "ui/views/widget/widget.h"

namespace {

// Created on first use and empty until a test sets it, so the real box is the default.
SettingsQuestionAnswerer& TestingAnswerer() {
  static SettingsQuestionAnswerer answerer;
  return answerer;
}

}  // namespace

std::wstring AskSettingsQuestion(views::Widget* parent, int title_id, const base::string16& message,
                                 const std::vector<int>& button_ids) {
  std::wstring buttons;
  for (int id : button_ids) {
    // Joins labels with commas and none at the ends: "OK" and "Cancel" become "OK,Cancel".
    if (!buttons.empty())
      buttons += L",";
    buttons += base::UTF16ToWide(GetLocalizedString(id));
  }
  const std::wstring title = base::UTF16ToWide(GetLocalizedString(title_id));
  const std::wstring text = base::UTF16ToWide(message);
  if (TestingAnswerer())
    return TestingAnswerer()(title, text, buttons);
  return KessamoMessageBox::ShowModal(parent ? parent->GetNativeView() : nullptr, title, text, buttons, nullptr, 0);
}

// Stays in force for later questions until replaced; an empty answerer brings the real box back.
void SetSettingsQuestionAnswererForTesting(SettingsQuestionAnswerer answerer) {
  TestingAnswerer() = std::move(answerer);
}
