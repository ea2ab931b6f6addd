/*
 * Shows a login attempt as either a waiting look or an error look, by hiding and showing the same
 * child views. Both looks pass through ShowText, which finishes the layout before it tells the
 * delegate about the new text. The error look also starts a one-shot timer, and the timer and the
 * return button end in the same OnStatusReturn call. The timer must not outlast the error it was
 * started for, so leaving the error by the button or by a new attempt stops it.
 */
#include "orvelle/orvelle/ui/login/logining_status_view.h"

#include "base/location.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_label_button.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_avatar_view.h"
#include "orvelle/orvelle/ui/login/login_button.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"

namespace {

constexpr int kAvatarSize = 55;
constexpr int kSpace = 12;
constexpr int kLabelMargin = 30;

constexpr int kCentredColumns = 0;
constexpr int kLabelColumns = 1;

}  // namespace

LoginingStatusView::LoginingStatusView(Delegate* delegate) : delegate_(delegate) {
  avatar_ = new KessamoAvatarView;
  avatar_->SetAvatarSize(GetSizeByDPIScale(gfx::Size(kAvatarSize, kAvatarSize)));
  label_ = new OrvelleLabel(base::string16(), kFontPrimary);
  label_->SetMultiLine(true);
  label_->SetAllowCharacterBreak(true);
  label_->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  return_button_ = CreateLoginButton(this, GetLocalizedString(IDS_LOGIN_RETURN));

  auto* layout = new views::GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* centred = layout->AddColumnSet(kCentredColumns);
  // The two padding columns have equal weight and share the spare width, which centres the column
  // between them: of 100 spare pixels, 50 go to each side.
  centred->AddPaddingColumn(1.0f, 0);
  centred->AddColumn(views::GridLayout::CENTER, views::GridLayout::CENTER, 0,
                     views::GridLayout::USE_PREF, 0, 0);
  centred->AddPaddingColumn(1.0f, 0);
  views::ColumnSet* label_columns = layout->AddColumnSet(kLabelColumns);
  label_columns->AddPaddingColumn(0, kLabelMargin);
  label_columns->AddColumn(views::GridLayout::FILL, views::GridLayout::CENTER, 1.0f,
                           views::GridLayout::USE_PREF, 0, 0);
  label_columns->AddPaddingColumn(0, kLabelMargin);

  layout->AddPaddingRow(0, kSpace);
  layout->StartRow(0, kCentredColumns);
  layout->AddView(avatar_);
  layout->AddPaddingRow(0, kSpace);
  layout->StartRow(0, kLabelColumns);
  layout->AddView(label_);
  layout->AddPaddingRow(0, kSpace);
  // The only row with a resize weight: it takes the spare height and so pushes the return button
  // to the bottom.
  layout->AddPaddingRow(1.0f, 0);
  layout->StartRow(0, kCentredColumns);
  layout->AddView(return_button_);
  layout->AddPaddingRow(0, kSpace);
}

LoginingStatusView::~LoginingStatusView() = default;

void LoginingStatusView::ShowLoggingIn() {
  // A timer left running from an earlier error would send the user back to the form in the middle
  // of this attempt.
  StopReturnTimer();
  avatar_->SetVisible(true);
  return_button_->SetVisible(false);
  ShowText(GetLocalizedString(IDS_LOGIN_LOGGING_IN), kLoggingInColor);
}

void LoginingStatusView::ShowError(const base::string16& text) {
  avatar_->SetVisible(false);
  return_button_->SetVisible(true);
  ShowText(text, kErrorColor);
  StartReturnTimer();
}

void LoginingStatusView::StartReturnTimer() {
  // Starting a running timer begins the delay anew, so a second error gets its full 3000 ms. The
  // timer is a member and dies with the view, so its callback cannot reach a deleted view.
  return_timer_.Start(FROM_HERE, base::TimeDelta::FromMilliseconds(kReturnDelayMs), this,
                      &LoginingStatusView::OnReturnTimer);
}

void LoginingStatusView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender != return_button_)
    return;
  // Stopped before the delegate is called, or the timer would later report a second return for the
  // same error.
  StopReturnTimer();
  delegate_->OnStatusReturn();
}

void LoginingStatusView::ShowText(const base::string16& text, SkColor color) {
  label_->SetText(text);
  label_->SetTextColor(color);
  // The label wraps, so a new text can change its height. The layout runs at once because the
  // delegate is told right after it and may measure the view.
  InvalidateLayout();
  Layout();
  SchedulePaint();
  delegate_->OnStatusTextChanged(text);
}

void LoginingStatusView::OnReturnTimer() {
  delegate_->OnStatusReturn();
}
